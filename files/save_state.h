// Save states: the six state blocks back to back, no header:
//   CIA1 (38) | CIA2 (38) | CPU (24) | VIC-II (2869) | SID (2207) | memory (106,506)
// 111,682 bytes. A file of any other size is no state: loading refuses it and
// leaves the machine as it was.
#pragma once

#include <cstddef>
#include <string>

struct Machine;

constexpr std::size_t kStateFileSize = 111682;

// Both return the bytes written or read, 0 on failure with a message for the
// status bar in `error` (the file's name and the system's reason). A failed
// save leaves an older file of that name whole.
std::size_t SaveState(Machine& m, const std::string& path, std::string* error = nullptr);
std::size_t LoadState(Machine& m, const std::string& path, std::string* error = nullptr);
