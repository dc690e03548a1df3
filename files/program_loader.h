// Program files: a 2-byte little-endian load address, then the bytes that
// belong there. Loading with autostart starts BASIC programs by typing RUN
// and machine code by jumping to the load address.
//
// Disk and tape images and .p00 files load one of their programs the same
// way (files/image_loading.h); a disk image also goes into drive 8. A .crt
// file is attached as a cartridge instead, and the machine reset.
//
// Not emulated: no real KERNAL load, no secondary address, no device number.
// RAM ends at $FFFF: bytes of a file that would lie beyond it are dropped, and
// a file too short to hold a load address is not loadable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Machine;

// Nonzero when the file could be opened and was loaded. When it could not
// (unreadable, a folder, too short for a load address) nothing changes but
// the status bar, which says why; `error`, when given, gets the same text (a
// refused image says why in a message box). An empty path (a cancelled
// dialog) fails silently. loadedAs, when given, receives the path as the
// recent list keeps it: "dir/game.d64:NAME" for a program of a disk or tape
// image.
int LoadProgram(Machine& m, const std::string& path, bool autostart, std::string* loadedAs = nullptr,
                std::string* error = nullptr);
// A .crt file: attached, and the machine reset (files/crt.h). Like
// LoadProgram; a refused image says why in a message box.
int LoadCartridge(Machine& m, const std::string& path, std::string* loadedAs = nullptr, std::string* error = nullptr);
// A program file's bytes (load address, data) into RAM, started when
// autostart is set; fileName gives the state dialog's default and the
// status text shows shownName.
void PlaceProgram(Machine& m, const std::vector<uint8_t>& bytes, const std::string& fileName,
                  const std::string& shownName, bool autostart);
// The file part of a path: everything after its last '/' or '\'.
std::string FileNamePart(const std::string& path);
// How messages name a file: its file part, or the whole path when that is
// empty (a folder's path ending in its separator).
std::string NameInMessages(const std::string& path);
