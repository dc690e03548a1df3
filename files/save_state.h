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
// formats saved without it load and leave the media alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/state_media.h"

struct Machine;

constexpr std::size_t kStateFileSize = 111682;
constexpr std::size_t kCartStateFileSize = 114018;
constexpr std::size_t kDriveStateFileSize = 113866;
constexpr std::size_t kCartDriveStateFileSize = 116202;
// The longest state file: both records and the longest media record.
constexpr std::size_t kMaxStateFileSize = kCartDriveStateFileSize + kMediaRecordMax;

// Whether the bytes have the shape of a state file: one of the four sizes,
// or one of the longer formats followed by a media record, or the exact
// board's format (files/exact_save_state.h).
bool LooksLikeStateFile(std::span<const uint8_t> bytes);

// The machine's records as a state file holds them, without a media record
// (the SID and the real drive caught up first), in the format of the board
// running. Whether the file is one of the formats that go on to the media
// record: StateFileTakesMedia.
std::vector<uint8_t> StateFileBytes(Machine& m);
// Every format but the line machine's plain 111,682 bytes ends in one.
bool StateFileTakesMedia(const Machine& m, std::size_t recordsSize);

// What a state file holds, as CheckStateFile found it.
struct StateFileContents {
    uint8_t boardModel = 0;       // the board it was saved on (BoardModel, core/board.h)
    std::size_t records = 0;      // the machine's records, without the media record
    std::size_t mediaLength = 0;  // the media record's (0: none)
    bool withCartridge = false;
    bool withDrive = false;
    uint16_t cartridgeType = 0;  // the cartridge record's type
    StateMedia media;
};
// Checks a state file's bytes against the machine they would load into:
// false, with a message for the status bar (naming the file by `path`) in
// `error`, when they are no state the machine can take. Nothing changes.
// Either board's state is taken on either board: the load makes the
// machine the state's board.
bool CheckStateFile(const Machine& m, std::span<const uint8_t> file, const std::string& path,
                    StateFileContents& contents, std::string& error);
// Loads checked bytes into the machine (its media already put back, see
// app/state_media_files.h); the bytes used. `takeCartridgeOut` is set when
// the state's machine had no cartridge but one is attached: the caller takes
// it out (saving what it wrote) once this returns.
std::size_t ApplyStateFile(Machine& m, std::span<const uint8_t> file, const StateFileContents& contents,
                           bool& takeCartridgeOut);
