/*
 * Looks for ROM files by trying several names in a list of folders, and decides between the files
 * and the built-in images. RomSearchFolders builds the list, FindRomImages searches it without
 * touching the machine, and UseRomImages passes the result to the front end's ROM sources and
 * status text. The drive's DOS ROM goes its own way over the same kind of list: FindDosRom gives a
 * path, which UseDosRom reads again and inserts.
 */
#include "app/rom_search.h"

#include <algorithm>
#include <cstdlib>

#include "app/builtin_roms.h"
#include "host/host_services.h"
#include "app/emulator.h"
#include "core/board.h"

namespace {

// Folders and file names are joined by plain concatenation, so a folder needs its slash. An empty
// one stays empty, as a slash alone would mean the root.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// getenv returns null for an unset variable, and a std::string can't be built from that. Unset and
// empty look the same to the callers.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The user's data folder: $XDG_DATA_HOME when it is an absolute path (the
// XDG rule: a relative one is ignored), else ~/.local/share; "" without HOME.
std::string DataHome() {
    const std::string xdg = Environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return WithSlash(xdg);
    const std::string home = Environment("HOME");
    return home.empty() ? std::string() : WithSlash(home) + ".local/share/";
}

constexpr const char* kImageNames[kRomImageCount] = {"BASIC", "CHARGEN", "KERNAL"};

}  // namespace

std::vector<RomFolder> RomSearchFolders(const std::string& romsOption, const std::string& systemRoot) {
    std::vector<RomFolder> folders;
    if (!romsOption.empty()) folders.push_back({WithSlash(romsOption)});
    folders.push_back({"rom/"});
    const std::string dataHome = DataHome();
    if (!dataHome.empty()) folders.push_back({dataHome + "tovik/rom/"});
    const std::string home = Environment("HOME");
    if (!home.empty()) folders.push_back({WithSlash(home) + ".local/share/vice/C64/"});
    for (const char* system : {"/usr/share/vice/C64/", "/usr/lib/vice/C64/", "/usr/local/share/vice/C64/"}) {
        // The system folders begin with a slash, so systemRoot is given without one at its end:
        // "/tmp/x" makes "/tmp/x/usr/share/vice/C64/".
        folders.push_back({systemRoot + system});
    }
    return folders;
}

std::vector<std::string> RomFileNames(RomImage image) {
    switch (image) {
        case kRomBasic: return {kRomFileNames[image], "basic-901226-01.bin", "basic"};
        case kRomCharacters: return {kRomFileNames[image], "chargen-901225-01.bin", "chargen"};
        case kRomKernal: return {kRomFileNames[image], "kernal-901227-03.bin", "kernal"};
        default: return {};
    }
}

std::string FindDosRom(HostServices& host, const std::vector<RomFolder>& folders) {
    for (const RomFolder& folder : folders) {
        for (const char* name : {"dos1541-325302-01+901229-05.bin", "dos1541ii-251968-03.bin", "dos1541"}) {
            // One byte more than the ROM's size is asked for, so that a longer file shows up as
            // too long instead of being cut to fit. A file of the wrong size doesn't end the
            // search.
            const auto bytes = host.ReadFile(folder.path + name, kDriveRomSize + 1);
            if (bytes && bytes->size() == kDriveRomSize) return folder.path + name;
        }
    }
    return {};
}

bool UseDosRom(Emulator& e, HostServices& host, const std::string& path) {
    const auto bytes = host.ReadFile(path, kDriveRomSize + 1);
    return bytes && InsertDosRom(e.machine, bytes->data(), bytes->size());
}

RomSearchResult FindRomImages(HostServices& host, const std::vector<RomFolder>& folders) {
    RomSearchResult result;
    for (int i = 0; i < kRomImageCount; ++i) {
        const auto image = static_cast<RomImage>(i);
        for (const RomFolder& folder : folders) {
            for (const std::string& name : RomFileNames(image)) {
                // An empty file is no image: the search goes on past it.
                const auto first = host.ReadFile(folder.path + name, 1);
                if (first && !first->empty()) {
                    result.found[i] = folder.path + name;
                    break;
                }
            }
            // The break above leaves only the list of names; this one leaves the folders. Folder
            // order thus outranks name order: "basic" in the first folder wins over the preferred
            // name in the second.
            if (!result.found[i].empty()) break;
        }
    }
    // All three originals, or the built-in set whole. Without a built-in
    // set (a build without the free images) whatever was found is used.
    bool allFound = true, builtInSet = true;
    for (int i = 0; i < kRomImageCount; ++i) {
        allFound &= !result.found[i].empty();
        builtInSet &= !BuiltInRomImage(static_cast<RomImage>(i)).empty();
    }
    for (int i = 0; i < kRomImageCount; ++i) {
        // With BASIC and KERNAL found, CHARGEN not, and a complete built-in set, all three paths
        // become empty and all three builtIn flags are set. The found array keeps the two files
        // for RomNote to name.
        result.path[i] = allFound || !builtInSet ? result.found[i] : std::string();
        if (result.path[i].empty()) {
            result.builtIn[i] = !BuiltInRomImage(static_cast<RomImage>(i)).empty();
            result.missing[i] = !result.builtIn[i];
        }
    }
    return result;
}

// Follows the same rule as DataHome, but keeps "~" unexpanded, so it has an answer without HOME
// too.
std::string UserRomFolderForMessages() {
    const std::string xdg = Environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return WithSlash(xdg) + "tovik/rom/";
    return "~/.local/share/tovik/rom/";
}

std::string RomNote(const RomSearchResult& found) {
    std::string foundNames, missingNames, zeroNames;
    bool builtIn = false;
    auto add = [](std::string& list, const std::string& name) { list += (list.empty() ? "" : ", ") + name; };
    for (int i = 0; i < kRomImageCount; ++i) {
        if (!found.found[i].empty()) {
            add(foundNames, found.found[i]);
        } else {
            add(missingNames, kRomFileNames[i]);
        }
        if (found.missing[i]) add(zeroNames, kImageNames[i]);
        builtIn |= found.builtIn[i];
    }
    const std::string folder = UserRomFolderForMessages();
    // An image that stays zero comes first, even if others are built in. After this test, no
    // built-in image means that every image comes from a file, and there is nothing to say.
    if (!zeroNames.empty()) {
        return "no " + zeroNames + " ROM found: put " + missingNames + " in " + folder;
    }
    if (!builtIn) return "";
    if (foundNames.empty()) return "free built-in ROMs; for the originals put " + missingNames + " in " + folder;
    return "free built-in ROMs: found " + foundNames + "; missing " + missingNames + " (all three belong in " +
           folder + ")";
}

void UseRomImages(Emulator& e, const RomSearchResult& found) {
    for (int i = 0; i < kRomImageCount; ++i) {
        e.front.romSources[i].path = found.path[i];
        // A file that disappears later falls back on the built-in image too.
        e.front.romSources[i].builtIn = BuiltInRomImage(static_cast<RomImage>(i));
    }
    // Never a silent black screen: the status bar says what is missing or
    // stands in, and where the originals belong.
    const std::string note = RomNote(found);
    e.front.readyText = note.empty() ? "*ready*" : "*ready* - " + note;
}
