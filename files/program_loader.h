// Program files: a 2-byte little-endian load address, then the bytes that
// belong there. Loading with autostart starts BASIC programs by typing RUN
// and machine code by jumping to the load address. Also the twenty-entry
// recent list kept in the settings file.
#pragma once

#include <string>

struct Machine;

// Nonzero when the file could be opened and was loaded.
int LoadProgram(Machine& m, const std::string& path, bool autostart);
std::string RelativePath(const std::string& base, const std::string& target, char separator);
// The file part of a path: everything after its last '/' or '\'.
std::string FileNamePart(const std::string& path);

void LoadCommand(Machine& m);                 // menu "Load..."
void RecentEntryCommand(Machine& m, int id);  // menu items 0-19
