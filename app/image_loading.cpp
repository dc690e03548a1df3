/*
 * Reads an image file through the host and turns it into either one program ready to load or a
 * whole disk ready to attach. Both paths read at most kMaxImageBytes, let OpenImage parse the
 * bytes, and return an empty optional at the first step that fails. Nothing here puts a program or
 * a disk into the machine: the result carries all that the caller needs for that.
 */
#include "app/image_loading.h"

#include "app/emulator.h"
#include "core/board.h"
#include "files/cbm_name.h"
#include "media/drive_trap.h"
#include "app/program_loader.h"
#include "app/status_message.h"

namespace {

// Returning nullopt lets a caller show the box and leave in one statement, whichever optional type
// it returns.
std::nullopt_t Refuse(Emulator& e, const std::string& title, const std::string& message) {
    e.host.MessageBox(title, message, true, MessageButtons::Ok);
    return std::nullopt;
}

}  // namespace

std::optional<ProgramToLoad> OpenImageProgram(Emulator& e, const ImagePath& path, std::string* failure) {
    std::string reason;
    auto bytes = e.host.ReadFile(path.image, kMaxImageBytes, reason);
    if (!bytes) {
        // As for a program file: the status bar says why.
        const std::string message = NameInMessages(path.image) + " could not be loaded: " + reason;
        SetStatusMessage(e, message);
        // Only a failed read fills failure; after a refusal or a cancelled choice the caller's
        // string is as it was.
        if (failure) *failure = message;
        return std::nullopt;
    }
    const std::string fileName = FileNamePart(path.image);
    const ImageKind kind = ImageKindOf(path.image);
    std::string error;
    auto image = OpenImage(kind, std::move(*bytes), fileName, error);
    if (!image) return Refuse(e, "Load", error);

    // Entry 0 stands when no name was given and there is no choice to offer.
    int which = 0;
    if (path.named) {
        which = FindImageProgram(*image, path.name);
        if (which < 0) return Refuse(e, "Load", fileName + " holds no program \"" + path.name + "\"");
    } else if (image->programs.size() > 1) {
        std::vector<std::string> lines;
        for (const ImageProgram& program : image->programs) lines.push_back(program.line);
        which = e.host.ChooseFromCbmList(fileName, image->heading, lines, 0, CharacterRom(e.machine));
        // The answer is checked at both ends, since it becomes an index into programs below.
        if (which < 0 || static_cast<std::size_t>(which) >= lines.size()) return std::nullopt;  // cancelled
    }
    auto file = ImageProgramFile(*image, static_cast<std::size_t>(which), fileName, error);
    if (!file) return Refuse(e, "Load", error);

    const ImageProgram& chosen = image->programs[static_cast<std::size_t>(which)];
    const std::string name = CbmToHostText(chosen.name);
    const bool keepsNames = kind == ImageKind::Disk || kind == ImageKind::Tape;
    ProgramToLoad program;
    program.bytes = std::move(*file);
    if (kind == ImageKind::Disk) {
        program.disk = image->disk;
        program.tracks = image->tracks;
        // The disk keeps the name in its own character codes, as LOAD must match it there; the
        // converted text serves only for display.
        program.name = chosen.name;
        // A file the host can't write to gives a write-protected disk.
        program.writeProtected = !e.host.FileWritable(path.image);
    }
    // An archive read differently from what its directory says.
    if (kind == ImageKind::Tape && !image->tape.note.empty()) program.note = fileName + ": " + image->tape.note;
    program.fileName = fileName;
    // A program DEMO in games.d64 shows as "games.d64:DEMO"; for other kinds the file name alone
    // is shown.
    program.shownName = keepsNames ? fileName + ":" + name : fileName;
    program.loadedAs = keepsNames ? path.image + ":" + name : path.image;
    return program;
}

std::optional<OpenedImage> OpenDiskImage(Emulator& e, const std::string& path) {
    if (path.empty()) return std::nullopt;
    const std::string fileName = FileNamePart(path);
    // Checked before reading, so a file of another kind is refused without being opened.
    if (ImageKindOf(path) != ImageKind::Disk) {
        return Refuse(e, "Attach", "Not a disk image: " + fileName + " (only .d64 and .g64 files go into drive 8)");
    }
    std::string reason;
    auto bytes = e.host.ReadFile(path, kMaxImageBytes, reason);
    // Unlike OpenImageProgram, a failed read is reported in a box here, not on the status bar.
    if (!bytes) return Refuse(e, "Attach", fileName + " could not be read: " + reason);
    std::string error;
    auto image = OpenImage(ImageKind::Disk, std::move(*bytes), fileName, error);
    if (!image) return Refuse(e, "Attach", error);
    return image;
}
