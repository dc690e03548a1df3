#include "files/program_loader.h"

#include <algorithm>
#include <cstring>

#include "cia/input.h"
#include "core/driver.h"
#include "core/machine.h"
#include "core/memory.h"
#include "files/image_loader.h"
#include "files/image_loading.h"
#include "frontend/frontend.h"
#include "frontend/settings_file.h"

namespace {

constexpr uint16_t kBasicStart = 0x0801;
constexpr const char* kProgramFilter = "*.prg *.d64 *.t64 *.p00|*.prg *.d64 *.t64 *.p00";

// Upper-case hexadecimal without leading zeros: 801, 1201, C000, 0.
std::string Hex(unsigned value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[value & 15]);
        value >>= 4;
    } while (value != 0);
    return text;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Everything up to and including the last separator; "" when there is none.
std::string FolderPart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

char FoldCase(char c, bool ignoreCase) {
    return ignoreCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The settings file opened for the recent list; Load... creates it when
// there is none yet.
bool OpenSettings(Machine& m, SettingsFile& file, bool create) {
    if (file.Open(m.host, m.front.settingsPath)) return true;
    if (!create) return false;
    SettingsFile empty;
    empty.Create(m.front.settingsPath);
    empty.Close(m.host);
    return file.Open(m.host, m.front.settingsPath);
}

}  // namespace

std::string FileNamePart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RecentKey(int index) { return "Recent" + std::to_string(index); }

int LoadProgram(Machine& m, const std::string& path, bool autostart, std::string* loadedAs) {
    const ImagePath image = SplitImagePath(path);
    if (image.named || ImageKindOf(path) != ImageKind::Program) return LoadImageProgram(m, image, autostart, loadedAs);

    // The load address and at most 64 KB of data: nothing beyond can land in RAM.
    const auto bytes = m.host.ReadFile(path, 2 + 65536);
    if (!bytes || bytes->size() < 2) return 0;  // no complete load address: not loadable
    PlaceProgram(m, *bytes, FileNamePart(path), FileNamePart(path), autostart);
    if (loadedAs) *loadedAs = path;
    return 1;
}

void PlaceProgram(Machine& m, const std::vector<uint8_t>& bytes, const std::string& fileName,
                  const std::string& shownName, bool autostart) {
    const unsigned load = bytes[0] | (bytes[1] << 8);
    // Straight into RAM, whatever is banked in; what would lie beyond $FFFF
    // is dropped.
    const std::size_t count = std::min<std::size_t>(bytes.size() - 2, 65536 - load);
    if (count != 0) std::memcpy(m.memory.ram + load, bytes.data() + 2, count);
    const unsigned end = (load + count) & 0xFFFF;  // the address after the last byte

    const auto dot = fileName.find_last_of('.');
    m.front.stateDialogPath =
        "state/" + (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ".bin";

    if (autostart) {
        if (load == kBasicStart) {
            // BASIC text: set its start and the ends of variables and arrays as
            // LOAD would, then type RUN and RETURN over the next frames.
            PokeRamWord(m, 0x002B, kBasicStart);
            PokeRamWord(m, 0x002D, static_cast<uint16_t>(end));
            PokeRamWord(m, 0x002F, static_cast<uint16_t>(end));
            PokeRamWord(m, 0x0031, static_cast<uint16_t>(end));
            ResetInput(m);
            QueueKey(m.input, 0x21);  // R
            QueueKey(m.input, 0x36);  // U
            QueueKey(m.input, 0x47);  // N
            QueueKey(m.input, 0x01);  // RETURN
        } else {
            // Machine code goes on at its load address with the next
            // instruction; the other registers are left alone.
            m.cpu.PC = static_cast<uint16_t>(load);
        }
    }

    SetStatusMessage(m, shownName + " loaded (" + Hex(load) + " - " + Hex(end) + ")");
}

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
    const std::string chosen = m.host.OpenFileDialog("", "", kProgramFilter);
    // A program of an image is kept with its name, to load the same again.
    std::string path;
    if (LoadProgram(m, chosen, m.host.MenuItemChecked(kMenuAutostart) != 0, &path) == 0) return;
    path = RelativePath(m.front.programFolder, path, '/');

    SettingsFile file;
    if (!OpenSettings(m, file, true)) return;  // the program stays loaded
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
    file.Close(m.host);
}

void RecentEntryCommand(Machine& m, int id) {
    if (id < 0 || id >= kRecentEntries) return;
    SettingsFile file;
    if (!OpenSettings(m, file, false)) return;
    file.SelectGroup("Quickload");
    const std::string stored = file.ReadString(RecentKey(id), "");
    std::string path = RelativePath(m.front.programFolder, stored, '/');
    std::string loaded;
    if (LoadProgram(m, path, m.host.MenuItemChecked(kMenuAutostart) != 0, &loaded) != 0) {
        path = loaded;
        // The chosen entry moves to the top; the ones above it move down one.
        for (int i = id; i >= 1; --i) file.WriteString(RecentKey(i), file.ReadString(RecentKey(i - 1), ""));
        file.WriteString(RecentKey(0), path);
        // Until the next Load... or start-up the menu shows the stored paths whole.
        for (int i = 0; i < kRecentEntries; ++i) m.host.SetMenuItemText(i, file.ReadString(RecentKey(i), "-"));
    }
    file.Close(m.host);
}
