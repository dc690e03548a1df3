// Program files: a 2-byte little-endian load address, then the bytes that
// belong there. Loading with autostart starts BASIC programs by typing RUN
// and machine code by jumping to the load address.
//
// Not emulated: no real KERNAL load, no secondary address, no device number.
// RAM ends at $FFFF: bytes of a file that would lie beyond it are dropped, and
// a file too short to hold a load address is not loadable.
#pragma once

#include <string>

struct Machine;

// Nonzero when the file could be opened and was loaded. When it could not
// (unreadable, a folder, too short for a load address) nothing changes but
// the status bar, which says why; `error`, when given, gets the same text.
// An empty path (a cancelled dialog) fails silently.
int LoadProgram(Machine& m, const std::string& path, bool autostart, std::string* error = nullptr);
// The file part of a path: everything after its last '/' or '\'.
std::string FileNamePart(const std::string& path);
// How messages name a file: its file part, or the whole path when that is
// empty (a folder's path ending in its separator).
std::string NameInMessages(const std::string& path);
