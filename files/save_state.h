// Save states: the six state blocks back to back, no header:
//   CIA1 (38) | CIA2 (38) | CPU (24) | VIC-II (2869) | SID (2207) | memory (106,506)
// 111,682 bytes. Loading takes whatever the file holds, block by block, up to
// its end.
#pragma once

#include <cstddef>
#include <string>

struct Machine;

constexpr std::size_t kStateFileSize = 111682;

std::size_t SaveState(Machine& m, const std::string& path);
std::size_t LoadState(Machine& m, const std::string& path);
