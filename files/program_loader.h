// Program files: a 2-byte little-endian load address, then the bytes that
// belong there. Loading with autostart starts BASIC programs by typing RUN
// and machine code by jumping to the load address. Also the twenty-entry
// recent list kept in the settings file (group "Quickload", keys "Recent0"
// to "Recent19", the most recent first).
//
// Disk and tape images and .p00 files load one of their programs the same
// way (files/image_loading.h); a disk image also goes into drive 8.
//
// Not emulated: no real KERNAL load, no secondary address, no device number.
// RAM ends at $FFFF: bytes of a file that would lie beyond it are dropped, and
// a file too short to hold a load address is not loadable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Machine;

constexpr int kRecentEntries = 20;

// Nonzero when the file could be opened and was loaded. loadedAs, when
// given, receives the path as the recent list keeps it: "dir/game.d64:NAME"
// for a program of a disk or tape image.
int LoadProgram(Machine& m, const std::string& path, bool autostart, std::string* loadedAs = nullptr);
// A program file's bytes (load address, data) into RAM, started when
// autostart is set; fileName gives the state dialog's default and the
// status text shows shownName.
void PlaceProgram(Machine& m, const std::vector<uint8_t>& bytes, const std::string& fileName,
                  const std::string& shownName, bool autostart);
// target relative to base's folder where the two share a folder, else target
// unchanged; separator is the path separator of the result.
std::string RelativePath(const std::string& base, const std::string& target, char separator);
// The file part of a path: everything after its last '/' or '\'.
std::string FileNamePart(const std::string& path);
// "Recent" followed by the index in decimal.
std::string RecentKey(int index);

void LoadCommand(Machine& m);                 // menu "Load..."
void RecentEntryCommand(Machine& m, int id);  // menu items 0-19
