// The twenty-entry recent list kept in the settings file (group "Quickload",
// keys "Recent0" to "Recent19", the most recent first) and the "Load..."
// command that fills it. Entries are stored relative to the program folder,
// and opened relative to it too: the program may be started from anywhere.
#include "app/recent_files.h"

#include <algorithm>
#include <filesystem>

#include "app/app.h"
#include "app/autostart.h"
#include "app/settings_file.h"
#include "app/settings_location.h"
#include "core/driver.h"
#include "core/machine.h"
#include "files/crt.h"
#include "files/status_message.h"
#include "files/program_loader.h"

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

// A stored entry as a path to open: a relative one lies below the folder it
// was made relative to, not the current directory.
std::string PathToOpen(const Machine& m, const std::string& entry) {
    if (entry.empty() || IsAbsolute(entry)) return entry;
    return m.front.programFolder + entry;
}

}  // namespace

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

    // The longest run of whole folders the two share from the start.
    std::size_t shared = 0;
    const std::size_t limit = std::min(b.size(), t.size());
    for (std::size_t i = 0; i < limit; ++i) {
        if (FoldCase(b[i], ignoreCase) != FoldCase(t[i], ignoreCase)) break;
        if (IsSeparator(b[i])) shared = i + 1;
    }
    if (shared == 0) return target;  // another drive, or already relative

    std::string result;
    for (std::size_t i = shared; i < b.size(); ++i) {
        if (b[i] == separator) {
            result += "..";
            result += separator;
        }
    }
    return result + t.substr(shared) + file;
}

void LoadCommand(Machine& m) {
    LoadAndRemember(m, m.host.OpenFileDialog("", "", "*.prg *.d64 *.t64 *.p00 *.crt|*.prg *.d64 *.t64 *.p00 *.crt"));
}

void AttachCartridgeCommand(Machine& m) {
    LoadAndRemember(m, m.host.OpenFileDialog("Attach cartridge image", "", "*.crt|*.crt"));
}

void DetachCartridgeCommand(Machine& m) {
    if (m.cartImage.roml.empty()) {
        SetStatusMessage(m, "No cartridge attached");
        return;
    }
    const std::string failure = DetachCartridge(m);
    if (!failure.empty()) m.host.MessageBox("Detach cartridge", failure, true, MessageButtons::Ok);
    SetStatusMessage(m, "Cartridge detached");
}

void AttachCommand(Machine& m) {
    const std::string path = m.host.OpenFileDialog("Attach disk image", "", "*.d64|*.d64");
    if (!path.empty() && AttachImage(m, path)) Remember(m, path);
}

bool LoadAndRemember(Machine& m, const std::string& chosen) {
    // A program of an image is kept with its name, to load the same again.
    std::string path;
    if (!StartProgram(m, chosen, m.host.MenuItemChecked(kMenuAutostart) != 0, &path)) return false;
    Remember(m, path);
    return true;
}

void Remember(Machine& m, std::string path) {
    // A path the dialog gave relative to the current directory is stored
    // relative to the program folder like any other.
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    if (!failed) path = absolute.lexically_normal().string();
    path = RelativePath(m.front.programFolder, path, '/');

    SettingsFile file;
    if (!OpenSettingsToWrite(m, file)) return;  // the program stays loaded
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
            m.host.SetMenuItemText(i, FileNamePart(file.ReadString(RecentKey(i), "-")));
        }
    }
    CloseSettings(m, file);
}

void RecentEntryCommand(Machine& m, int id) {
    if (id < 0 || id >= kRecentEntries) return;
    SettingsFile file;
    if (!file.Open(m.host, m.front.settingsPath)) return;
    file.SelectGroup("Quickload");
    const std::string stored = file.ReadString(RecentKey(id), "");
    const std::string path = RelativePath(m.front.programFolder, stored, '/');
    if (StartProgram(m, PathToOpen(m, path), m.host.MenuItemChecked(kMenuAutostart) != 0)) {
        // The chosen entry moves to the top; the ones above it move down one.
        for (int i = id; i >= 1; --i) file.WriteString(RecentKey(i), file.ReadString(RecentKey(i - 1), ""));
        file.WriteString(RecentKey(0), path);
        // Until the next Load... or start-up the menu shows the stored paths whole.
        for (int i = 0; i < kRecentEntries; ++i) m.host.SetMenuItemText(i, file.ReadString(RecentKey(i), "-"));
    }
    CloseSettings(m, file);
}
