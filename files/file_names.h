// How the emulator names a host file in its messages and titles.
#pragma once

#include <string>

// The file part of a path: everything after its last '/' or '\'.
std::string FileNamePart(const std::string& path);
// How messages name a file: its file part, or the whole path when that is
// empty (a folder's path ending in its separator).
std::string NameInMessages(const std::string& path);
// The path made absolute (from the current folder) and lexically normal, so
// that one file has one name whichever folder the program was started from;
// the path as given when the system can't make it absolute.
std::string AbsolutePath(const std::string& path);
