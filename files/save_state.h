// Save states: the six state blocks back to back, no header:
//   CIA1 (38) | CIA2 (38) | CPU (24) | VIC-II (2869) | SID (2207) | memory (106,506)
// 111,682 bytes. With a cartridge in, its record follows (cart/cart_state.h,
// 2,336 bytes): 114,018 bytes. A file of any other size is no state: loading
// refuses it and leaves the machine as it was; so does a cartridge state when
// that cartridge type is not attached. A state without a cartridge takes an
// attached one out. With the real 1541 on the bus its record follows last
// (drive/drive_state.h, 2,184 bytes): 113,866 bytes, or 116,202 with a
// cartridge too. Such a state needs the DOS ROM and a record whose fields
// are in range; it puts the real drive on the bus. A state without a drive
// record loaded while the real drive is on resets the drive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Machine;

constexpr std::size_t kStateFileSize = 111682;
constexpr std::size_t kCartStateFileSize = 114018;
constexpr std::size_t kDriveStateFileSize = 113866;
constexpr std::size_t kCartDriveStateFileSize = 116202;

// The state file of the machine as it is now (the SID and the real drive
// caught up first).
std::vector<uint8_t> StateFileBytes(Machine& m);
// Loads a state file's bytes into the machine: the bytes used, or 0 when
// they are no state the machine can take, with a message for the status bar
// in `error` (naming the file by `path`); the machine is then left as it
// was. `takeCartridgeOut` is set when the state's machine had no cartridge
// but one is attached: the caller takes it out (saving what it wrote) once
// this returns.
std::size_t LoadStateImage(Machine& m, const std::vector<uint8_t>& file, const std::string& path, std::string* error,
                           bool& takeCartridgeOut);
