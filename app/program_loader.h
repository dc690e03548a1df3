// Program files: a 2-byte little-endian load address, then the bytes that
// belong there. A program is put into memory as the KERNAL's LOAD from
// device 8 leaves it: the bytes at their own address, the current device
// $BA 8, the end pointer $AE/$AF the address after the last byte, status
// $90 $40 (end of file), and BASIC's ends of program, variables and arrays
// ($2D-$32) when the bytes cover the start of BASIC ($0801). Started, it
// runs with RUN when it holds a BASIC line at $0801, and otherwise from its
// load address.
//
// Disk and tape images and .p00 files give one of their programs the same
// way (app/image_loading.h); a program of a disk image is loaded by the
// machine itself, through its own LOAD on drive 8, when the front end
// starts it (app/autostart.h).
// A .crt file is attached as a cartridge instead, and the machine reset.
//
// RAM ends at $FFFF: bytes of a file that would lie beyond it are dropped,
// and a file too short to hold a load address is not loadable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_names.h"

struct D64Disk;
struct GcrDisk;
struct Emulator;

// A program ready to be loaded: read, chosen and checked, nothing changed
// in the machine yet.
struct ProgramToLoad {
    std::vector<uint8_t> bytes;     // the program file: load address, then data
    std::shared_ptr<D64Disk> disk;  // for a program of a disk image: the disk for drive 8
    std::shared_ptr<const GcrDisk> tracks;  // and for a .g64, its tracks for the real drive
    std::vector<uint8_t> name;      // its name on the disk, PETSCII
    bool writeProtected = false;    // the image file can't be written
    std::string fileName;           // the image's or program's file part
    std::string shownName;          // how the status text names it: "game.d64:GAME"
    std::string loadedAs;           // the path as the recent list keeps it
    std::string note;               // for the status bar once it is loaded: how the file was read
};

// Reads the file a path names ("dir/game.d64:NAME" for a program of an
// image) and picks the program. When it can't (unreadable, a folder, too
// short for a load address) the status bar says why and `error`, when given,
// gets the same text; a refused image says why in a message box; a
// cancelled choice or an empty path (a cancelled dialog) fails silently.
std::optional<ProgramToLoad> OpenProgram(Emulator& e, const std::string& path, std::string* error = nullptr);

// Nonzero when the file could be opened and was loaded at once into the
// machine as it stands, its disk (if any) into drive 8, and started when
// autostart is set (a machine at its READY prompt is assumed). loadedAs,
// when given, receives the path as the recent list keeps it.
int LoadProgram(Emulator& e, const std::string& path, bool autostart, std::string* loadedAs = nullptr,
                std::string* error = nullptr);
// A .crt file: attached, and the machine reset (files/crt.h). Like
// LoadProgram; a refused image says why in a message box.
int LoadCartridge(Emulator& e, const std::string& path, std::string* loadedAs = nullptr, std::string* error = nullptr);
struct PlacedProgram {
    unsigned load = 0;  // the first byte's address
    unsigned end = 0;   // the address after the last byte (0 after $FFFF)
};
// A program file's bytes (load address, data) into RAM as LOAD leaves them
// (see above); fileName gives the state dialog's default and the status text
// shows shownName.
PlacedProgram PlaceProgram(Emulator& e, const std::vector<uint8_t>& bytes, const std::string& fileName,
                           const std::string& shownName);
// True when the program's bytes cover the start of BASIC ($0801) with a
// BASIC line there: a link to the next line and a line number.
bool StartsWithBasicLine(const Emulator& e, const PlacedProgram& placed);
// Starts a placed program as the user would: types RUN when it starts with
// a BASIC line, else goes on at its load address with the next instruction.
void StartPlacedProgram(Emulator& e, const PlacedProgram& placed);
// The status text of a loaded program: "NAME loaded (801 - 1201)".
std::string LoadedText(const std::string& shownName, unsigned load, unsigned end);
