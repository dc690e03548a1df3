// The exact PAL C64's state files (core/exact_bus.h): the board's own
// records and those it shares with the line machine, behind a header, so
// that a reader knows the board, the records that follow and their sizes.
// Little-endian:
//
//   offset  size  field
//   0       8     tag "TVKEXACT"
//   8       2     version (1)
//   10      1     board model: 1 C64 (6526 CIAs), 2 C64C (6526A)
//   11      1     flags: bit 0 the cartridge's record follows, bit 1 the
//                 real 1541's; the other bits 0
//   12      4     the size of the exact board's record (ExactBoard)
//   16      -     ExactBoard (core/machine.h), whole (5,288 bytes today):
//                 the per-cycle processor's latches, the 6569, both CIAs,
//                 the TOD pulse, the CIAs' lazy steps, the processor port's
//                 held bits, the board's SID and its resampler, the real
//                 1541's per-cycle record
//   then          CpuState (24), SidState (2207), MemoryImage (106,506):
//                 the processor's registers, the line machine's SID record
//                 (kept as it stands), memory and banking
//   then          CartState (2,336) while a cartridge is in
//   then          DriveState (2,184) while the real 1541 is on the bus
//   then          the media record (files/state_media.h), when every medium
//                 in has a file to name
//
// A file that begins with the tag is taken for this format (unless it has
// the size of a line machine's state and no header of this format holds
// together). A version, a board model or a record size other than this
// program's, a flag it doesn't know, a file shorter than its records or
// with anything but a media record after them is refused, and so is any
// record whose counters, indices or flags lie outside their range: the
// machine is left as it was. A loaded state makes the machine the state's
// board; the next reset builds the board the settings say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/machine.h"
#include "files/save_state.h"

constexpr uint8_t kExactStateTag[8] = {'T', 'V', 'K', 'E', 'X', 'A', 'C', 'T'};
constexpr uint16_t kExactStateVersion = 1;
constexpr std::size_t kExactStateHeaderSize = 16;
constexpr uint8_t kExactStateCartridge = 1;
constexpr uint8_t kExactStateDrive = 2;
// The one place the exact board's record size enters the format: the header
// names it, a reader compares it with its own.
constexpr std::size_t kExactBoardRecordSize = sizeof(ExactBoard);

// The records' size of a file with these records, header included.
constexpr std::size_t ExactStateRecordsSize(bool cartridge, bool drive) {
    return kExactStateHeaderSize + kExactBoardRecordSize + sizeof(CpuState) + sizeof(SidState) +
           sizeof(MemoryImage) + (cartridge ? sizeof(CartState) : 0) + (drive ? sizeof(DriveState) : 0);
}
constexpr std::size_t kMaxExactStateFileSize = ExactStateRecordsSize(true, true) + kMediaRecordMax;
// The longest state file of either board, for reading one whole.
constexpr std::size_t kMaxAnyStateFileSize =
    kMaxExactStateFileSize > kMaxStateFileSize ? kMaxExactStateFileSize : kMaxStateFileSize;

// Whether the bytes are to be read as this format (see above).
bool IsExactStateFile(std::span<const uint8_t> bytes);

// The exact board's records as a state file holds them, header first and
// without a media record (the SID and the real drive caught up first).
std::vector<uint8_t> ExactStateFileBytes(Machine& m);

// As CheckStateFile and ApplyStateFile (files/save_state.h), for a file of
// this format: contents.boardModel is the state's board.
bool CheckExactStateFile(const Machine& m, std::span<const uint8_t> file, const std::string& path,
                         StateFileContents& contents, std::string& error);
std::size_t ApplyExactStateFile(Machine& m, std::span<const uint8_t> file, const StateFileContents& contents,
                                bool& takeCartridgeOut);
