#include "files/save_state.h"

#include <cstring>
#include <vector>

#include "core/driver.h"
#include "core/machine.h"
#include "core/memory.h"
#include "core/serial_bus.h"
#include "core/sound.h"
#include "drive/drive.h"
#include "files/crt.h"
#include "files/program_loader.h"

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
    mediaLength = length.value_or(0);
    if (!length) {
        damaged = true;
        return 0;
    }
    if (*length == 0) return IsStateSize(file.size()) ? file.size() : 0;
    const std::size_t records = file.size() - *length;
    if (!IsExtendedStateSize(records)) damaged = true;
    return damaged ? 0 : records;
}

}  // namespace

bool LooksLikeStateFile(std::span<const uint8_t> bytes) {
    StateMedia media;
    std::size_t mediaLength = 0;
    bool damaged = false;
    return RecordsSize(bytes, media, mediaLength, damaged) != 0;
}

std::size_t SaveState(Machine& m, const std::string& path, std::string* error) {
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
    // The media that are in, for the formats that go beyond the six blocks.
    if (cartridge || drive) {
        const std::vector<uint8_t> media = MediaRecord(m);
        image.insert(image.end(), media.begin(), media.end());
    }
    const std::string failure = m.host.WriteFile(path, image.data(), image.size());
    if (!failure.empty()) {
        if (error) *error = "State could not be saved as " + NameInMessages(path) + ": " + failure;
        return 0;
    }
    m.front.stateDialogPath = path;
    return image.size();
}

std::size_t LoadState(Machine& m, const std::string& path, std::string* error) {
    // One byte more than a state tells a longer file from a state.
    std::string reason;
    const auto image = m.host.ReadFile(path, kMaxStateFileSize + 1, reason);
    if (!image) {
        if (error) *error = NameInMessages(path) + " could not be loaded: " + reason;
        return 0;
    }
    // State files and ROM images both end in .bin and often share a folder;
    // only the size tells them apart, and anything but a whole state would
    // leave the machine half old, half new.
    StateMedia media;
    std::size_t mediaLength = 0;
    bool damaged = false;
    const std::size_t records = RecordsSize(*image, media, mediaLength, damaged);
    if (damaged) {
        if (error) *error = NameInMessages(path) + " is not a state file: its media record is damaged";
        return 0;
    }
    if (records == 0) {
        if (error) {
            *error = NameInMessages(path) + " is not a state file: it has " +
                     (image->size() > kCartDriveStateFileSize
                          ? "more than " + std::to_string(kCartDriveStateFileSize)
                          : std::to_string(image->size())) +
                     " bytes, a state file " + std::to_string(kStateFileSize) + " (" +
                     std::to_string(kCartStateFileSize) + " with a cartridge, " +
                     std::to_string(kDriveStateFileSize) + " with the real drive)";
        }
        return 0;
    }
    CartState cart{};
    const bool withCartridge = records == kCartStateFileSize || records == kCartDriveStateFileSize;
    const bool withDrive = records == kDriveStateFileSize || records == kCartDriveStateFileSize;
    DriveState drive{};
    if (withDrive) {
        std::memcpy(&drive, image->data() + records - sizeof drive, sizeof drive);
        if (!m.realDrive.romLoaded) {
            if (error) *error = NameInMessages(path) + " was saved with the real 1541: its DOS ROM was not found";
            return 0;
        }
        if (!DriveStateValid(drive)) {
            if (error) *error = NameInMessages(path) + " is not a state file: its drive record is damaged";
            return 0;
        }
    }
    if (withCartridge) {
        std::memcpy(&cart, image->data() + kStateFileSize, sizeof cart);
        // A state that names its cartridge brings it along (below).
        if (!media.cartridge && (m.cartImage.roml.empty() || cart.hardwareType != m.cartImage.hardwareType)) {
            if (error) {
                *error = NameInMessages(path) + " was saved with a cartridge (" + CartTypeName(cart.hardwareType) +
                         "): attach that cartridge first";
            }
            return 0;
        }
    }
    // The media first: a cartridge going in resets the machine, which the
    // records then replace.
    if (mediaLength != 0) {
        if (media.cartridge && !withCartridge) {
            if (error) *error = NameInMessages(path) + " is not a state file: its media record is damaged";
            return 0;
        }
        MediaPlan plan;
        std::string failure;
        if (!PlanMedia(m, media, path, withCartridge ? cart.hardwareType : 0, plan, failure) ||
            !PutMediaBack(m, plan, failure)) {
            if (error) *error = failure;
            return 0;
        }
    }
    m.front.stateDialogPath = path;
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
        std::memcpy(block.data, image->data() + offset, block.size);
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
    if (withCartridge) {
        m.cart = cart;
        offset += sizeof cart;
        UpdateBanking(m);  // as the state's port value and the record's lines give it
    } else if (!m.cartImage.roml.empty()) {
        DetachCartridge(m, false);  // the state's machine had none
    }
    if (withDrive) {
        LoadRealDrive(m, drive);
        offset += sizeof drive;
    } else if (m.realDriveOn != 0) {
        SetRealDrive(m, true);  // the state's drive was not saved: it starts afresh
    }
    return offset + mediaLength;
}
