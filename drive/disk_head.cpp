// The disk under the head: stepping, rotation, sync, byte latch, writing.
#include "drive/disk_head.h"

#include <cstring>

namespace {

// At this scale a bit lasts a whole number of units, 64, 60, 56 or 52 for zones 0 to 3, so the bit
// clock adds up without rounding.
constexpr int kSubCyclesPerCycle = 16;

// Sixteenths of a drive cycle per bit: the 16 MHz clock divided by 16 - zone,
// then by 4 per bit.
int SubCyclesPerBit(int zone) { return (16 - (zone & 3)) * 4; }

// One bit passes the head. Inlined into both steps below, as into the one
// the whole-instruction drive's loop takes in.
[[gnu::always_inline]] inline bool PassBit(DiskHeadState& head, GcrTrack& track, bool writable) {
    const uint32_t bits = track.length * 8u;
    unsigned bit = 0;
    if (bits != 0) {
        if (head.bitPosition >= bits) head.bitPosition %= bits;
        uint8_t& byte = track.bytes[head.bitPosition >> 3];
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (head.bitPosition & 7));
        if (head.writeMode) {
            bit = head.writeShifter >> 7;
            if (writable)
                byte = static_cast<uint8_t>(bit ? byte | mask : byte & ~mask);
        } else {
            bit = (byte & mask) ? 1 : 0;
        }
        if (++head.bitPosition == bits) head.bitPosition = 0;
    }
    if (head.writeMode) {
        head.writeShifter = static_cast<uint8_t>(head.writeShifter << 1);
        head.sync = 0;
        if (++head.bitCounter < 8) return false;
        head.bitCounter = 0;
        head.writeShifter = head.writeLatch;
        return true;
    }
    head.shifter = static_cast<uint16_t>(head.shifter << 1 | bit);
    if ((head.shifter & 0x3FF) == 0x3FF) {
        // Over a sync mark the bit counter is held at 0.
        head.sync = 1;
        head.bitCounter = 0;
        return false;
    }
    head.sync = 0;
    if (++head.bitCounter < 8) return false;
    head.bitCounter = 0;
    head.readLatch = static_cast<uint8_t>(head.shifter);
    return true;
}

}  // namespace

void DiskHeadReset(DiskHeadState& head) {
    std::memset(&head, 0, sizeof head);
    // The stepper's phase is the coil the head rests under: track 1 lies
    // under phase 0 and each half-track under the next, so every whole track
    // is under phase 0 or 2, as the DOS, starting from phase 0 and stepping
    // two phases a track, expects.
    head.halfTrack = HalfTrackOf(18);
    head.stepperPhase = head.halfTrack & 3;
    head.speedZone = 2;
}

void DiskHeadSetPhase(DiskHeadState& head, uint8_t phase) {
    phase &= 3;
    // Phases wrap modulo 4: from 3 to 0 is a step in, from 0 to 3 a step out. The phase is stored
    // even when an end stop holds the head.
    if (phase == ((head.stepperPhase + 1) & 3)) {
        if (head.halfTrack < kHeadLastHalfTrack) ++head.halfTrack;
    } else if (phase == ((head.stepperPhase + 3) & 3)) {
        if (head.halfTrack > 0) --head.halfTrack;
    }
    head.stepperPhase = phase;
}

void DiskHeadControl(DiskHeadState& head, uint8_t portB) {
    DiskHeadSetPhase(head, portB & 3);
    head.motor = (portB >> 2) & 1;
    head.speedZone = (portB >> 5) & 3;
}

void DiskHeadSetWriteMode(DiskHeadState& head, uint8_t cb2) {
    const uint8_t write = cb2 ? 0 : 1;
    // Only the change from reading to writing loads the shifter; a repeated call must not restart
    // a byte half written.
    if (write && !head.writeMode) head.writeShifter = head.writeLatch;
    head.writeMode = write;
}

int DiskHeadStep(DiskHeadState& head, GcrDisk* disk, int cycles) {
    if (!head.motor || disk == nullptr || head.diskChange != 0 || cycles <= 0) return 0;
    GcrTrack& track = disk->tracks[head.halfTrack < kGcrHalfTracks ? head.halfTrack : kHeadLastHalfTrack];
    // A protected disk's notch keeps the write current off.
    const bool writable = disk->writeProtected == 0;
    if (head.writeMode && writable && track.length != 0) disk->modified = 1;
    const int perBit = SubCyclesPerBit(head.speedZone);
    int64_t clock = head.bitClock + int64_t{cycles} * kSubCyclesPerCycle;
    int ready = 0;
    while (clock >= perBit) {
        clock -= perBit;
        ready += PassBit(head, track, writable) ? 1 : 0;
    }
    head.bitClock = static_cast<uint16_t>(clock);
    return ready;
}

bool DiskHeadBitCycle(DiskHeadState& head, GcrDisk* disk) {
    GcrTrack& track = disk->tracks[head.halfTrack < kGcrHalfTracks ? head.halfTrack : kHeadLastHalfTrack];
    const bool writable = disk->writeProtected == 0;
    if (head.writeMode && writable && track.length != 0) disk->modified = 1;
    // A bit takes at least 52 sixteenths of a cycle: at most one per cycle.
    const int perBit = SubCyclesPerBit(head.speedZone);
    int clock = head.bitClock + kSubCyclesPerCycle;
    bool ready = false;
    if (clock >= perBit) {
        clock -= perBit;
        ready = PassBit(head, track, writable);
    }
    head.bitClock = static_cast<uint16_t>(clock);
    return ready;
}

uint8_t DiskHeadPortBInputs(const DiskHeadState& head, const GcrDisk* disk) {
    uint8_t value = 0xFF;
    const unsigned change = head.diskChange;
    const bool blocked = change != 0 ? change > kDiskChangeUnits * 3 / 4 || (change <= kDiskChangeUnits / 4 && disk)
                                     : disk != nullptr && disk->writeProtected;
    if (blocked) value &= static_cast<uint8_t>(~0x10);
    if (head.sync) value &= static_cast<uint8_t>(~0x80);
    return value;
}

void DiskHeadChangeDisk(DiskHeadState& head) {
    head.diskChange = kDiskChangeUnits;
    head.sync = 0;
    head.shifter = 0;
    head.bitCounter = 0;
}

void DiskHeadChangeStep(DiskHeadState& head, int64_t before, int64_t after) {
    const int64_t units = (after >> kDiskChangeUnitShift) - (before >> kDiskChangeUnitShift);
    if (units <= 0) return;
    head.diskChange = units >= head.diskChange ? 0 : static_cast<uint16_t>(head.diskChange - units);
}
