// The twenty-entry recent list kept in the settings file (group "Quickload",
// keys "Recent0" to "Recent19", the most recent first) and the "Load..."
// command that fills it. Entries inside the program folder are stored
// relative to it, and opened relative to it too (a portable installation
// moves with its files); all others are stored whole. The folder the
// "Load..." dialog showed last is kept too (group "Dialogs", key "Folder").
#include "app/recent_files.h"

#include <algorithm>
#include <filesystem>

#include "app/app.h"
#include "app/autostart.h"
#include "app/cartridge_files.h"
#include "app/emulator.h"
#include "app/flip_list.h"
#include "app/program_loader.h"
#include "app/settings_file.h"
#include "app/settings_location.h"
#include "app/status_message.h"
#include "app/machine_choice.h"
#include "core/board.h"
#include "files/crt.h"
#include "files/image_loader.h"
#include "media/cartridge_slot.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Everything up to and including the last separator; "" when there is none.
std::string FolderPart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

char FoldCase(char c, bool ignoreCase) {
    return ignoreCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAbsolute(const std::string& path) {
    if (!path.empty() && IsSeparator(path[0])) return true;
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::string RecentPathToOpen(const Emulator& e, const std::string& entry) {
    // A relative entry lies below the folder it was made relative to, not
    // the current directory.
    if (entry.empty() || IsAbsolute(entry)) return entry;
    return e.front.programFolder + entry;
}

std::string RecentStoredPath(const Emulator& e, std::string path) {
    // A path the dialog gave relative to the current directory is stored
    // by the rule for any other.
    return RelativePath(e.front.programFolder, AbsolutePath(path), '/');
}

std::string RecentKey(int index) { return "Recent" + std::to_string(index); }

std::string RelativePath(const std::string& base, const std::string& target, char separator) {
    // Folder names are compared ignoring case on the backslash (Windows)
    // convention and exactly on the slash one, where case tells folders apart.
    const bool ignoreCase = separator == '\\';
    std::string b = FolderPart(base);
    if (b.empty() || b.back() != separator) b += separator;
    std::string t = FolderPart(target);
    // A bare file name has no folder to share: it is kept as it is (an empty
    // folder made "/" would read as the root).
    if (!t.empty() && t.back() != separator) t += separator;
    const std::string file = FileNamePart(target);

    // Only a file inside the base folder (or below it) is made relative: one
    // elsewhere keeps its whole path, which stays right wherever the
    // program is moved.
    if (t.size() < b.size()) return target;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (FoldCase(b[i], ignoreCase) != FoldCase(t[i], ignoreCase)) return target;
    }
    return t.substr(b.size()) + file;
}

namespace {

constexpr const char* kDialogGroup = "Dialogs";

// The folder the file dialog showed last, remembered across starts; "" the
// first time (the current directory).
std::string DialogFolder(Emulator& e) {
    SettingsFile file;
    if (!file.Open(e.host, e.front.settingsPath)) return "";
    file.SelectGroup(kDialogGroup);
    return file.ReadString("Folder", "");
}

void RememberDialogFolder(Emulator& e, const std::string& chosen) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(chosen, failed);
    if (failed) return;
    const std::string folder = absolute.lexically_normal().parent_path().string();
    if (folder.empty() || folder == DialogFolder(e)) return;
    SettingsFile file;
    if (!OpenSettingsToWrite(e, file)) return;
    file.SelectGroup(kDialogGroup);
    file.WriteString("Folder", folder);
    CloseSettings(e, file);
}

}  // namespace

std::string RecentDialogFolder(Emulator& e) { return DialogFolder(e); }

void LoadCommand(Emulator& e) {
    const std::string chosen = e.host.OpenFileDialog(
        "Load", DialogFolder(e),
        "C64 files|*.prg *.d64 *.g64 *.t64 *.p00 *.crt *.PRG *.D64 *.G64 *.T64 *.P00 *.CRT|All files|*");
    if (chosen.empty()) return;
    if (LoadAndRemember(e, chosen)) RememberDialogFolder(e, chosen);
}

void AttachCartridgeCommand(Emulator& e) {
    const std::string chosen =
        e.host.OpenFileDialog("Attach cartridge image", DialogFolder(e), "Cartridges|*.crt *.CRT|All files|*");
    if (chosen.empty()) return;
    if (LoadAndRemember(e, chosen)) RememberDialogFolder(e, chosen);
}

void DetachCartridgeCommand(Emulator& e) {
    if (!CartridgeIn(e.machine)) {
        SetStatusMessage(e, "No cartridge attached");
        return;
    }
    const std::string failure = DetachCartridge(e);
    if (!failure.empty()) e.host.MessageBox("Detach cartridge", failure, true, MessageButtons::Ok);
    SetStatusMessage(e, "Cartridge detached");
}

void AttachCommand(Emulator& e) {
    const std::vector<std::string> chosen = e.host.OpenFilesDialog(
        "Attach disk image", DialogFolder(e), "Disk images|*.d64 *.g64 *.D64 *.G64|All files|*");
    if (chosen.empty() || !AttachImage(e, chosen.front())) return;
    ShowWindowName(e, FileNamePart(chosen.front()));
    Remember(e, chosen.front());
    RememberDialogFolder(e, chosen.front());
    // Several images are the flip list in the order chosen, the first in
    // the drive; one alone brings its numbered set.
    if (chosen.size() > 1) {
        SetFlipList(e, chosen, 0);
        SaveFlipList(e);
        ShowDrive(e);
        SetStatusMessage(e, DriveDiskText(e));
    } else {
        FollowDriveIntoFlipList(e);
    }
}

namespace {

// A disk image loaded as a program (its first or a named program) joins
// the flip list as an attached one does.
void FollowLoadedDisk(Emulator& e, const std::string& path) {
    if (ImageKindOf(SplitImagePath(path).image) == ImageKind::Disk) FollowDriveIntoFlipList(e);
}

}  // namespace

bool LoadAndRemember(Emulator& e, const std::string& chosen) {
    // A program of an image is kept with its name, to load the same again.
    std::string path;
    if (!StartProgram(e, chosen, e.host.MenuItemChecked(kMenuAutostart) != 0, &path)) return false;
    ShowWindowName(e, FileNamePart(path));
    Remember(e, path);
    FollowLoadedDisk(e, path);
    return true;
}

void Remember(Emulator& e, std::string path) {
    path = RecentStoredPath(e, path);

    SettingsFile file;
    if (!OpenSettingsToWrite(e, file)) return;  // the program stays loaded
    file.SelectGroup("Quickload");
    bool present = false;
    for (int i = 0; i < kRecentEntries && !present; ++i) present = file.ReadString(RecentKey(i), "") == path;
    if (!present) {
        // Shift down, dropping entry 19; an empty slot absorbs the shift.
        for (int i = kRecentEntries - 1; i >= 1; --i) {
            const std::string previous = file.ReadString(RecentKey(i - 1), "");
            if (!previous.empty()) file.WriteString(RecentKey(i), previous);
        }
        file.WriteString(RecentKey(0), path);
        for (int i = 0; i < kRecentEntries; ++i) {
            e.host.SetMenuItemText(i, FileNamePart(file.ReadString(RecentKey(i), "-")));
        }
    }
    CloseSettings(e, file);
}

void RecentEntryCommand(Emulator& e, int id) {
    if (id < 0 || id >= kRecentEntries) return;
    SettingsFile file;
    if (!file.Open(e.host, e.front.settingsPath)) return;
    file.SelectGroup("Quickload");
    const std::string stored = file.ReadString(RecentKey(id), "");
    // An entry stored relative to the program folder by an earlier version
    // may lie outside it ("../"): it is stored whole from now on.
    const std::string whole = std::filesystem::path(RecentPathToOpen(e, stored)).lexically_normal().string();
    const std::string path = RelativePath(e.front.programFolder, whole, '/');
    bool started = false;
    if (StartProgram(e, RecentPathToOpen(e, path), e.host.MenuItemChecked(kMenuAutostart) != 0)) {
        ShowWindowName(e, FileNamePart(path));
        started = true;
        // The chosen entry moves to the top; the ones above it move down one.
        for (int i = id; i >= 1; --i) file.WriteString(RecentKey(i), file.ReadString(RecentKey(i - 1), ""));
        file.WriteString(RecentKey(0), path);
        // Until the next Load... or start-up the menu shows the stored paths whole.
        for (int i = 0; i < kRecentEntries; ++i) e.host.SetMenuItemText(i, file.ReadString(RecentKey(i), "-"));
    }
    CloseSettings(e, file);
    // After the recent list is written back, which would write over the
    // flip list's part of the file.
    if (started) FollowLoadedDisk(e, RecentPathToOpen(e, path));
}
