#include "app/open_file.h"

#include <cstdio>

#include "app/autostart.h"
#include "app/emulator.h"
#include "app/menu_ids.h"
#include "app/program_loader.h"
#include "app/recent_files.h"
#include "app/state_files.h"
#include "app/status_message.h"
#include "app/machine_choice.h"
#include "core/board.h"
#include "files/crt.h"
#include "files/exact_save_state.h"
#include "files/image_loader.h"
#include "files/save_state.h"

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `extension` is a dot and three lower-case letters.
bool HasExtension(const std::string& path, const char* extension) {
    const std::string name = FileNamePart(path);
    if (name.size() < 5) return false;  // ".bin" alone is a hidden file's name, not an extension
    std::string end = name.substr(name.size() - 4);
    for (char& c : end) c = LowerAscii(c);
    return end == extension;
}

}  // namespace

bool IsStateFile(const std::string& path, std::size_t size) {
    // A program or image that happens to have a state's size is still taken
    // by its extension.
    if (ImageKindOf(path) != ImageKind::Program || HasExtension(path, ".prg")) return false;
    return size == kStateFileSize || size == kCartStateFileSize || size == kDriveStateFileSize ||
           size == kCartDriveStateFileSize || HasExtension(path, ".bin");
}

bool IsStateFile(const std::string& path, std::span<const uint8_t> bytes) {
    if (IsStateFile(path, bytes.size())) return true;
    return ImageKindOf(path) == ImageKind::Program && !HasExtension(path, ".prg") && LooksLikeStateFile(bytes);
}

bool OpenFile(Emulator& e, const std::string& path) {
    // One byte more than the largest state tells a state's size from a longer
    // file.
    // "game.d64:NAME" names a program of the image file.
    const auto bytes = e.host.ReadFile(SplitImagePath(path).image, kMaxAnyStateFileSize + 1);
    if (!bytes) {
        SetStatusMessage(e, "Can't open " + FileNamePart(path));
        return false;
    }
    if (!IsCrtPath(path) && IsStateFile(path, *bytes)) {
        std::string error;
        bool mediaRefused = false;
        if (LoadStateFrom(e, path, *bytes, &error, &mediaRefused) == 0) {
            // A state refused for its media names the file at fault.
            SetStatusMessage(e, mediaRefused ? error : "Can't open " + FileNamePart(path));
            return false;
        }
        SetStatusMessage(e, "State loaded");
        ShowWindowName(e, FileNamePart(path));
        ShowDrive(e);  // the state may have brought its disk
        return true;
    }
    if (!LoadAndRemember(e, path)) {
        SetStatusMessage(e, "Can't open " + FileNamePart(path));
        return false;
    }
    return true;
}

void QueueOpen(Emulator& e, const std::string& path) {
    e.front.pendingOpen = path;
    std::string error;
    const auto bytes = e.host.ReadFile(SplitImagePath(path).image, kMaxAnyStateFileSize + 1, error);
    // Named on the command line: said where the command was typed too (the
    // status bar says it once the machine is up).
    if (!bytes) std::fprintf(stderr, "tovik: can't open %s: %s\n", path.c_str(), error.c_str());
    // A state replaces the whole machine and can come at once; so does a
    // cartridge, which starts the machine again, and a program that is
    // autostarted (it resets the machine itself); one only loaded waits for
    // the machine to be up.
    const bool state = IsCrtPath(path) || (bytes && IsStateFile(path, *bytes));
    const bool now = state || e.host.MenuItemChecked(kMenuAutostart) != 0;
    e.front.openAtFrame = e.front.framesEnded + (now ? 0 : kStartupFrames);
}

void OpenPendingFile(Emulator& e) {
    if (e.front.pendingOpen.empty() || e.front.framesEnded < e.front.openAtFrame) return;
    const std::string path = std::move(e.front.pendingOpen);
    e.front.pendingOpen.clear();
    OpenFile(e, path);
}
