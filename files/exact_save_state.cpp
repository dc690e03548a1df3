#include "files/exact_save_state.h"

#include <algorithm>
#include <cstring>

#include "core/board.h"
#include "core/driver.h"
#include "core/exact_bus.h"
#include "core/memory.h"
#include "core/serial_bus.h"
#include "core/sound.h"
#include "drive/drive.h"
#include "drive/drive_cycles.h"
#include "files/crt.h"
#include "files/file_names.h"

namespace {

struct Block {
    void* data;
    std::size_t size;
};

// The records every state of the board holds, in file order after the
// header.
void ExactBlocks(Machine& m, Block (&blocks)[4]) {
    blocks[0] = {&m.exact, kExactBoardRecordSize};
    blocks[1] = {&m.cpu, sizeof m.cpu};
    blocks[2] = {&m.sid, sizeof m.sid};
    blocks[3] = {&m.memory, sizeof m.memory};
}

uint16_t ReadLittle16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t ReadLittle32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool HasTag(std::span<const uint8_t> file) {
    return file.size() >= kExactStateHeaderSize && std::equal(kExactStateTag, kExactStateTag + 8, file.begin());
}

struct Header {
    uint16_t version;
    uint8_t model;
    uint8_t flags;
    uint32_t boardSize;
};

Header ReadHeader(std::span<const uint8_t> file) {
    return {ReadLittle16(file.data() + 8), file[10], file[11], ReadLittle32(file.data() + 12)};
}

bool KnownHeader(const Header& h) {
    return h.version == kExactStateVersion && (h.model == kBoardC64 || h.model == kBoardC64C) &&
           (h.flags & ~(kExactStateCartridge | kExactStateDrive)) == 0 && h.boardSize == kExactBoardRecordSize;
}

bool IsLineStateSize(std::size_t size) {
    return size == kStateFileSize || size == kCartStateFileSize || size == kDriveStateFileSize ||
           size == kCartDriveStateFileSize;
}

// A drive record as the exact board's clock leaves it: the ratio's remainder
// is in 1/30,789 of a drive cycle there, every other field as on the line
// board.
bool ExactDriveStateValid(const DriveState& drive) {
    if (drive.fraction >= kExactDriveRatioMachine) return false;
    DriveState rest = drive;
    rest.fraction = 0;
    return DriveStateValid(rest);
}

}  // namespace

bool IsExactStateFile(std::span<const uint8_t> bytes) {
    // A line machine's state begins with CIA1's registers as a program last
    // wrote them, which could spell the tag: one of its sizes is read as
    // this format only when the whole header holds.
    if (!HasTag(bytes)) return false;
    return !IsLineStateSize(bytes.size()) || KnownHeader(ReadHeader(bytes));
}

std::vector<uint8_t> ExactStateFileBytes(Machine& m) {
    CatchUpSid(m);  // the SID as of now, not as of its last access
    const bool cartridge = !m.cartImage.roml.empty();
    const bool drive = m.realDriveOn != 0;
    if (drive) DriveCatchUpCycles(m.realDrive, m.exact.drive, m.exactDriveOpcodes, m.cpu.cycleCounter);
    std::vector<uint8_t> image(ExactStateRecordsSize(cartridge, drive));
    std::memcpy(image.data(), kExactStateTag, sizeof kExactStateTag);
    image[8] = static_cast<uint8_t>(kExactStateVersion);
    image[9] = static_cast<uint8_t>(kExactStateVersion >> 8);
    image[10] = m.boardModel;
    image[11] = static_cast<uint8_t>((cartridge ? kExactStateCartridge : 0) | (drive ? kExactStateDrive : 0));
    for (int i = 0; i < 4; ++i) image[12 + i] = static_cast<uint8_t>(kExactBoardRecordSize >> (8 * i));
    std::size_t offset = kExactStateHeaderSize;
    Block blocks[4];
    ExactBlocks(m, blocks);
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

bool CheckExactStateFile(const Machine& m, std::span<const uint8_t> file, const std::string& path,
                         StateFileContents& contents, std::string& error) {
    contents = StateFileContents{};
    const std::string name = NameInMessages(path);
    const Header h = ReadHeader(file);
    if (h.version != kExactStateVersion) {
        error = name + " is a state of the exact C64 in version " + std::to_string(h.version) +
                " of its format: this program reads version " + std::to_string(kExactStateVersion);
        return false;
    }
    if (h.model != kBoardC64 && h.model != kBoardC64C) {
        error = name + " is not a state file: its board model " + std::to_string(h.model) + " is unknown";
        return false;
    }
    if (h.boardSize != kExactBoardRecordSize) {
        error = name + " is a state of the exact C64 whose board record has " + std::to_string(h.boardSize) +
                " bytes: this program's has " + std::to_string(kExactBoardRecordSize);
        return false;
    }
    if ((h.flags & ~(kExactStateCartridge | kExactStateDrive)) != 0) {
        error = name + " is not a state file: its header names records this program doesn't know";
        return false;
    }
    contents.boardModel = h.model;
    contents.withCartridge = (h.flags & kExactStateCartridge) != 0;
    contents.withDrive = (h.flags & kExactStateDrive) != 0;
    contents.records = ExactStateRecordsSize(contents.withCartridge, contents.withDrive);
    if (file.size() < contents.records) {
        error = name + " is not a state file: it has " + std::to_string(file.size()) +
                " bytes, the exact C64's state it begins " + std::to_string(contents.records);
        return false;
    }
    // After the records only a media record, spanning the rest exactly.
    if (file.size() > contents.records) {
        const std::optional<std::size_t> length = ReadMediaRecord(file, contents.media);
        if (!length || *length != file.size() - contents.records) {
            error = name + " is not a state file: its media record is damaged";
            return false;
        }
        contents.mediaLength = *length;
    }
    if (contents.media.cartridge && !contents.withCartridge) {
        error = name + " is not a state file: its media record is damaged";
        return false;
    }

    ExactBoard board{};
    std::memcpy(&board, file.data() + kExactStateHeaderSize, sizeof board);
    if (!ExactBoardValid(board, h.model)) {
        error = name + " is not a state file: its exact board record is damaged";
        return false;
    }
    std::size_t offset = kExactStateHeaderSize + sizeof board + sizeof(CpuState) + sizeof(SidState) +
                         sizeof(MemoryImage);
    if (contents.withCartridge) {
        CartState cart{};
        std::memcpy(&cart, file.data() + offset, sizeof cart);
        offset += sizeof cart;
        contents.cartridgeType = cart.hardwareType;
        // A state that names its cartridge brings it along.
        if (!contents.media.cartridge &&
            (m.cartImage.roml.empty() || cart.hardwareType != m.cartImage.hardwareType)) {
            error = name + " was saved with a cartridge (" + CartTypeName(cart.hardwareType) +
                    "): attach that cartridge first";
            return false;
        }
    }
    if (contents.withDrive) {
        DriveState drive{};
        std::memcpy(&drive, file.data() + offset, sizeof drive);
        if (!m.realDrive.romLoaded) {
            error = name + " was saved with the real 1541: its DOS ROM was not found";
            return false;
        }
        if (!ExactDriveStateValid(drive)) {
            error = name + " is not a state file: its drive record is damaged";
            return false;
        }
    }
    return true;
}

std::size_t ApplyExactStateFile(Machine& m, std::span<const uint8_t> file, const StateFileContents& contents,
                                bool& takeCartridgeOut) {
    takeCartridgeOut = false;
    ResetInput(m);
    // The SID's record is replaced whole; the old chip owes nothing more.
    CatchUpSid(m);
    Block blocks[4];
    ExactBlocks(m, blocks);
    std::size_t offset = kExactStateHeaderSize;
    for (const Block& block : blocks) {
        std::memcpy(block.data, file.data() + offset, block.size);
        offset += block.size;
    }
    if (contents.withCartridge) {
        std::memcpy(&m.cart, file.data() + offset, sizeof m.cart);
        offset += sizeof m.cart;
    } else if (!m.cartImage.roml.empty()) {
        takeCartridgeOut = true;  // the state's machine had none
    }
    // What the records don't hold: the banking and the VIC-II's view as the
    // port and the cartridge's lines give them, the CIAs' step of the
    // state's model, the VIC-II's bank from CIA2. The NMI edge the processor
    // saw is in the per-cycle record; the line board's copy is kept alike.
    ExactBoardLoaded(m, contents.boardModel);
    UpdateBanking(m);
    m.lastNmiLines = m.cpu.irqLines.nmi;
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
