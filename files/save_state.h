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
//
// The formats with a cartridge's or the drive's record end in the media
// record (files/state_media.h): the disk image and the cartridge that were
// in, by path and digest. Loading such a state puts them back first (a
// medium already in its slot stays as it is, so the drive sees no disk
// change) or refuses, naming the file that is missing or has changed; the
// formats saved without it load as before and leave the media alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "files/state_media.h"

struct Machine;

constexpr std::size_t kStateFileSize = 111682;
constexpr std::size_t kCartStateFileSize = 114018;
constexpr std::size_t kDriveStateFileSize = 113866;
constexpr std::size_t kCartDriveStateFileSize = 116202;
// The longest state file: both records and the longest media record.
constexpr std::size_t kMaxStateFileSize = kCartDriveStateFileSize + kMediaRecordMax;

// Whether the bytes have the shape of a state file: one of the four sizes,
// or one of the longer formats followed by a media record.
bool LooksLikeStateFile(std::span<const uint8_t> bytes);

// Both return the bytes written or read, 0 on failure with a message for the
// status bar in `error` (the file's name and the system's reason). A failed
// save leaves an older file of that name whole.
std::size_t SaveState(Machine& m, const std::string& path, std::string* error = nullptr);
std::size_t LoadState(Machine& m, const std::string& path, std::string* error = nullptr);
