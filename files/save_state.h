// Save states: the six state blocks back to back, no header:
//   CIA1 (38) | CIA2 (38) | CPU (24) | VIC-II (2869) | SID (2207) | memory (106,506)
// 111,682 bytes. With a cartridge in, its record follows (cart/cart_state.h,
// 2,336 bytes): 114,018 bytes. A file of any other size is no state: loading
// refuses it and leaves the machine as it was; so does a cartridge state when
// that cartridge type is not attached. A state without a cartridge takes an
// attached one out.
#pragma once

#include <cstddef>
#include <string>

struct Machine;

constexpr std::size_t kStateFileSize = 111682;
constexpr std::size_t kCartStateFileSize = 114018;

// Both return the bytes written or read, 0 on failure with a message for the
// status bar in `error` (the file's name and the system's reason). A failed
// save leaves an older file of that name whole.
std::size_t SaveState(Machine& m, const std::string& path, std::string* error = nullptr);
std::size_t LoadState(Machine& m, const std::string& path, std::string* error = nullptr);
