// Where the three ROM images come from. Each image is looked for on its own,
// in these folders in order, and the first readable file wins:
//   1. the folder given with --roms,
//   2. rom/ in the current directory,
//   3. $XDG_DATA_HOME/tovik/rom (default ~/.local/share/tovik/rom),
//   4. the folders where another emulator's installation keeps them
//      (~/.local/share/vice/C64, /usr/share/vice/C64, /usr/lib/vice/C64,
//      /usr/local/share/vice/C64);
// in every folder under the emulator's own names (basic.901226-01.bin,
// characters.901225-01.bin, kernal.901227-03.bin), then the other names in
// use (basic-901226-01.bin, chargen-901225-01.bin, kernal-901227-03.bin, and
// the older basic, chargen, kernal).
// The originals are used as a set: a KERNAL with a BASIC it wasn't made for
// doesn't start. Unless all three are found, the free replacement set built
// into the program is used whole, and the status text names the originals
// found and the ones missing.
// The search runs once at start-up; the machine then re-reads the files it
// found at every power-on.
#pragma once

#include <string>
#include <vector>

#include "app/emulator.h"
#include "core/memory.h"

class HostServices;
struct Emulator;

struct RomFolder {
    std::string path;  // ends in '/'
};

// The folders of steps 1-4 in search order. romsOption "" skips step 1;
// systemRoot is put in front of the absolute system folders (tests point it
// into a temporary folder). Reads XDG_DATA_HOME and HOME.
std::vector<RomFolder> RomSearchFolders(const std::string& romsOption, const std::string& systemRoot = "");
// The file names an image is looked for under in a folder, in order.
std::vector<std::string> RomFileNames(RomImage image);

struct RomSearchResult {
    std::string found[kRomImageCount];  // the original found, "" for none
    std::string path[kRomImageCount];   // the file used, "" for the built-in image
    bool builtIn[kRomImageCount] = {};  // no file found: the built-in image (if any) is used
    bool missing[kRomImageCount] = {};  // no file and no built-in image: the image stays zero
};

RomSearchResult FindRomImages(HostServices& host, const std::vector<RomFolder>& folders);

// Points the machine's ROM sources at what the search found, with the
// built-in images as fallback, and sets the power-on status text: "*ready*",
// or, when built-in images are used or images are missing, a note saying so,
// which originals were found and which are missing, and where they belong.
void UseRomImages(Emulator& e, const RomSearchResult& found);
// That note alone ("" when the originals are used).
std::string RomNote(const RomSearchResult& found);

// The 1541's DOS ROM, looked for in the same folders, in order, under the
// names dos1541-325302-01+901229-05.bin (1541), dos1541ii-251968-03.bin
// (1541-II) and dos1541: the first file of exactly 16 KB. "" when none.
std::string FindDosRom(HostServices& host, const std::vector<RomFolder>& folders);
// Loads the DOS ROM at path into the machine's real drive; false (and the
// drive's ROM untouched) when it can't be read or is not 16 KB.
bool UseDosRom(Emulator& e, HostServices& host, const std::string& path);

// The folder where the originals belong: $XDG_DATA_HOME/tovik/rom/ or
// ~/.local/share/tovik/rom/ (with "~" for the home folder), for messages.
std::string UserRomFolderForMessages();
