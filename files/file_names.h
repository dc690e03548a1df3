// How the emulator names a host file in its messages and titles.
#pragma once

#include <string>

// The file part of a path: everything after its last '/' or '\'.
std::string FileNamePart(const std::string& path);
// How messages name a file: its file part, or the whole path when that is
// empty (a folder's path ending in its separator).
std::string NameInMessages(const std::string& path);
