/*
 * Takes one program out of an image and puts it into the machine: the file is read and opened, an
 * entry is picked by name, from a list or as the only one, and its bytes go to PlaceProgram. The
 * steps that can refuse or be cancelled come before that call, so until then RAM and the drive
 * stay as they were.
 */
#include "files/image_loading.h"

#include "core/driver.h"
#include "core/machine.h"
#include "files/cbm_name.h"
#include "files/drive_trap.h"
#include "files/program_loader.h"

namespace {

int Refuse(Machine& m, const std::string& message) {
    m.host.MessageBox("Load", message, true, MessageButtons::Ok);
    return 0;
}

}  // namespace

int LoadImageProgram(Machine& m, const ImagePath& path, bool autostart, std::string* loadedAs) {
    auto bytes = m.host.ReadFile(path.image, kMaxImageBytes);
    if (!bytes) return 0;  // can't be opened: nothing happens, as for a program file
    const std::string fileName = FileNamePart(path.image);
    const ImageKind kind = ImageKindOf(path.image);
    std::string error;
    auto image = OpenImage(kind, std::move(*bytes), fileName, error);
    if (!image) return Refuse(m, error);

    // Stays 0 when no name was given and there is no choice to make: the entry is taken without
    // asking.
    int which = 0;
    if (path.named) {
        which = FindImageProgram(*image, path.name);
        if (which < 0) return Refuse(m, fileName + " holds no program \"" + path.name + "\"");
    } else if (image->programs.size() > 1) {
        std::vector<std::string> lines;
        for (const ImageProgram& program : image->programs) lines.push_back(program.line);
        which = m.host.ChooseFromList(fileName, image->heading, lines, 0);
        if (which < 0 || static_cast<std::size_t>(which) >= lines.size()) return 0;  // cancelled
    }
    const auto program = ImageProgramFile(*image, static_cast<std::size_t>(which), fileName, error);
    if (!program) return Refuse(m, error);

    // Taken from the directory entry, not from path.name, so a program picked from the list gets
    // its name too.
    const std::string name = CbmToHostText(image->programs[static_cast<std::size_t>(which)].name);
    const bool keepsNames = kind == ImageKind::Disk || kind == ImageKind::Tape;
    // Sets a status text itself, so the tape note below has to come after it.
    PlaceProgram(m, *program, fileName, keepsNames ? fileName + ":" + name : fileName, autostart);
    if (kind == ImageKind::Disk) AttachDisk(m, image->disk);
    // An archive read differently from what its directory says.
    if (kind == ImageKind::Tape && !image->tape.note.empty()) SetStatusMessage(m, fileName + ": " + image->tape.note);
    if (loadedAs) *loadedAs = keepsNames ? path.image + ":" + name : path.image;
    return 1;
}
