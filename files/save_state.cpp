#include "files/save_state.h"

#include <cstring>
#include <vector>

#include "core/driver.h"
#include "core/machine.h"
#include "core/memory.h"
#include "core/board.h"
#include "core/serial_bus.h"
#include "core/sound.h"
#include "drive/drive.h"
#include "files/crt.h"
#include "files/exact_save_state.h"
#include "files/file_names.h"

namespace {

struct Block {
    void* data;
    std::size_t size;
};

// The six blocks in file order.
void StateBlocks(Machine& m, Block (&blocks)[6]) {
    blocks[0] = {&m.cia1, sizeof m.cia1};
    blocks[1] = {&m.cia2, sizeof m.cia2};
    blocks[2] = {&m.cpu, sizeof m.cpu};
    blocks[3] = {&m.vic, sizeof m.vic};
    blocks[4] = {&m.sid, sizeof m.sid};
    blocks[5] = {&m.memory, sizeof m.memory};
}

}  // namespace

static_assert(sizeof(CiaState) * 2 + sizeof(CpuState) + sizeof(VicState) + sizeof(SidState) +
                  sizeof(MemoryImage) == kStateFileSize,
              "the state file is the six records back to back");
static_assert(kStateFileSize + sizeof(CartState) == kCartStateFileSize);
static_assert(kStateFileSize + sizeof(DriveState) == kDriveStateFileSize);
static_assert(kCartStateFileSize + sizeof(DriveState) == kCartDriveStateFileSize);

namespace {

bool IsStateSize(std::size_t size) {
    return size == kStateFileSize || size == kCartStateFileSize || size == kDriveStateFileSize ||
           size == kCartDriveStateFileSize;
}

// The size of the records before a media record: one of the formats that go
// beyond the six blocks.
bool IsExtendedStateSize(std::size_t size) { return size != kStateFileSize && IsStateSize(size); }

// The records' size of a file (without its media record), or 0 when the
// file is no state; `media` receives the media record's, `damaged` tells
// a broken media record.
std::size_t RecordsSize(std::span<const uint8_t> file, StateMedia& media, std::size_t& mediaLength, bool& damaged) {
    damaged = false;
    const std::optional<std::size_t> length = ReadMediaRecord(file, media);
    if (length && *length != 0 && IsExtendedStateSize(file.size() - *length)) {
        mediaLength = *length;
        return file.size() - *length;
    }
    // No record, or bytes that only end like one: a file of a state's own
    // size is that state without a record (the last bytes of a cartridge's
    // or the drive's record are whatever a program left in its EEPROM or
    // RAM, the tag too).
    media = StateMedia{};
    mediaLength = 0;
    if (IsStateSize(file.size())) return file.size();
    damaged = !length || *length != 0;
    return 0;
}

}  // namespace

bool LooksLikeStateFile(std::span<const uint8_t> bytes) {
    if (IsExactStateFile(bytes)) return true;
    StateMedia media;
    std::size_t mediaLength = 0;
    bool damaged = false;
    return RecordsSize(bytes, media, mediaLength, damaged) != 0;
}

bool StateFileTakesMedia(const Machine& m, std::size_t recordsSize) {
    return m.boardModel != kBoardLine || recordsSize != kStateFileSize;
}

std::vector<uint8_t> StateFileBytes(Machine& m) {
    if (m.boardModel != kBoardLine) return ExactStateFileBytes(m);
    CatchUpSid(m);  // the SID as of now, not as of its last access
    Block blocks[6];
    StateBlocks(m, blocks);
    const bool cartridge = !m.cartImage.roml.empty();
    const bool drive = m.realDriveOn != 0;
    if (drive) CatchUpRealDrive(m);
    std::vector<uint8_t> image((cartridge ? kCartStateFileSize : kStateFileSize) +
                               (drive ? sizeof(DriveState) : 0));
    std::size_t offset = 0;
    for (const Block& block : blocks) {
        std::memcpy(image.data() + offset, block.data, block.size);
        offset += block.size;
    }
    if (cartridge) {
        std::memcpy(image.data() + offset, &m.cart, sizeof m.cart);
        offset += sizeof m.cart;
    }
    if (drive) std::memcpy(image.data() + offset, &m.realDrive.state, sizeof m.realDrive.state);
    return image;
}

bool CheckStateFile(const Machine& m, std::span<const uint8_t> file, const std::string& path,
                    StateFileContents& contents, std::string& error) {
    if (IsExactStateFile(file)) return CheckExactStateFile(m, file, path, contents, error);
    contents = StateFileContents{};
    contents.boardModel = kBoardLine;
    // State files and ROM images both end in .bin and often share a folder;
    // only the size tells them apart, and anything but a whole state would
    // leave the machine half old, half new.
    bool damaged = false;
    const std::size_t records = RecordsSize(file, contents.media, contents.mediaLength, damaged);
    if (damaged) {
        error = NameInMessages(path) + " is not a state file: its media record is damaged";
        return false;
    }
    if (records == 0) {
        error = NameInMessages(path) + " is not a state file: it has " +
                (file.size() > kCartDriveStateFileSize ? "more than " + std::to_string(kCartDriveStateFileSize)
                                                       : std::to_string(file.size())) +
                " bytes, a state file " + std::to_string(kStateFileSize) + " (" + std::to_string(kCartStateFileSize) +
                " with a cartridge, " + std::to_string(kDriveStateFileSize) + " with the real drive)";
        return false;
    }
    contents.records = records;
    contents.withCartridge = records == kCartStateFileSize || records == kCartDriveStateFileSize;
    contents.withDrive = records == kDriveStateFileSize || records == kCartDriveStateFileSize;
    if (contents.withDrive) {
        DriveState drive{};
        std::memcpy(&drive, file.data() + records - sizeof drive, sizeof drive);
        if (!m.realDrive.romLoaded) {
            error = NameInMessages(path) + " was saved with the real 1541: its DOS ROM was not found";
            return false;
        }
        if (!DriveStateValid(drive)) {
            error = NameInMessages(path) + " is not a state file: its drive record is damaged";
            return false;
        }
    }
    if (contents.withCartridge) {
        CartState cart{};
        std::memcpy(&cart, file.data() + kStateFileSize, sizeof cart);
        contents.cartridgeType = cart.hardwareType;
        // A state that names its cartridge brings it along.
        if (!contents.media.cartridge &&
            (m.cartImage.roml.empty() || cart.hardwareType != m.cartImage.hardwareType)) {
            error = NameInMessages(path) + " was saved with a cartridge (" + CartTypeName(cart.hardwareType) +
                    "): attach that cartridge first";
            return false;
        }
    }
    if (contents.media.cartridge && !contents.withCartridge) {
        error = NameInMessages(path) + " is not a state file: its media record is damaged";
        return false;
    }
    return true;
}

std::size_t ApplyStateFile(Machine& m, std::span<const uint8_t> file, const StateFileContents& contents,
                           bool& takeCartridgeOut) {
    if (contents.boardModel != kBoardLine) return ApplyExactStateFile(m, file, contents, takeCartridgeOut);
    takeCartridgeOut = false;
    // The machine becomes the line board whichever ran (its decode table and
    // the drive trap's place in it are kept by every cold start).
    m.boardModel = kBoardLine;
    ResetInput(m);
    // A short file leaves the SID's record as it was, so it must be up to
    // date; the loaded chip then owes nothing.
    CatchUpSid(m);

    // No check of the content: the chips keep every index they take from
    // their records in bounds, whatever the file holds.
    Block blocks[6];
    StateBlocks(m, blocks);
    std::size_t offset = 0;
    for (const Block& block : blocks) {
        std::memcpy(block.data, file.data() + offset, block.size);
        offset += block.size;
    }
    // What the records don't hold is derived from them. States are saved
    // between instructions, when every chip has run the same cycles, so the
    // NMI line the last step saw is the one in the record; the VIC-II's
    // latches of cycle 14 are taken again if the line is past it (exact
    // unless the scroll bits changed since, which no save between frames
    // meets: line 0 draws nothing).
    m.lastNmiLines = m.cpu.irqLines.nmi;
    VicRestoreLatches(m.vic, m.vicBus);
    if (contents.withCartridge) {
        std::memcpy(&m.cart, file.data() + offset, sizeof m.cart);
        offset += sizeof m.cart;
        UpdateBanking(m);  // as the state's port value and the record's lines give it
    } else if (!m.cartImage.roml.empty()) {
        takeCartridgeOut = true;  // the state's machine had none
    }
    if (contents.withDrive) {
        DriveState drive{};
        std::memcpy(&drive, file.data() + offset, sizeof drive);
        LoadRealDrive(m, drive);
        offset += sizeof drive;
    } else if (m.realDriveOn != 0) {
        SetRealDrive(m, true);  // the state's drive was not saved: it starts afresh
    }
    return offset + contents.mediaLength;
}
