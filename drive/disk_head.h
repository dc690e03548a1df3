// The disk turning under the 1541's read/write head, and the electronics
// between the head and VIA 2: the stepper that moves the head, the spindle
// motor, the bit clock of the selected speed zone, the sync detector, the
// byte latch and byte-ready signal, and the write head.
//
// Emulated: the head moves one half-track per stepper phase change (phase
// + 1 inward to higher tracks, - 1 outward), stopping at track 1 and at half-
// track 83 (track 42.5); the disk turns only while the motor is on, a bit
// passing every (16 - zone) / 4 drive cycles (3.25, 3.5, 3.75, 4) of the zone
// the DOS selects, whatever the track was written at. In read mode ten or
// more 1 bits in a row are a sync: SYNC reads low and the bit counter holds;
// every 8 bits after it the byte goes to the latch and byte ready fires. In
// write mode the byte in the write latch is shifted out over the track's bits
// and byte ready fires every 8 bits, when the next byte is taken; over a
// write-protected disk the write current stays off and the track keeps its
// bits. Byte ready is a pulse for VIA 2's CA1 and, while CA2 (SOE) is high,
// the processor's SO pin. Not
// emulated: the motor's spin-up, the read amplifier's noise over unformatted
// half-tracks (they read as 0 bits), weak bits.
//
// When the head lands on a half-track of another length, the bit position
// carries over, wrapped into the new track.
//
// A disk going in or out takes kDiskChangeUnits of 4,096 drive cycles (about
// 0.4 s), in which no disk turns under the head and the write-protect
// sensor's light is blocked by the disk leaving (the first quarter), passes
// with nothing in (the middle half) and is blocked again by the disk going in
// (the last quarter). The DOS watches that sensor to learn that the disk was
// changed and reads the new one's BAM and ID before its next command; without
// it a disk of another ID reads as "file not found".
//
// Calling order: DiskHeadReset at power-on; DiskHeadControl with VIA 2's port
// B output when the drive writes it, DiskHeadSetWriteMode with CB2;
// DiskHeadStep by the drive's cycles, whose result counts the byte-ready
// pulses; readLatch is VIA 2's port A input, DiskHeadPortBInputs its PB4/PB7;
// DiskHeadChangeDisk when the disk changes, then DiskHeadChangeStep after
// every instruction while diskChange is not 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "drive/gcr_disk.h"

#pragma pack(push, 1)
struct DiskHeadState {
    uint32_t bitPosition;  // the bit under the head, within its half-track
    uint16_t bitClock;     // sixteenths of a drive cycle toward the next bit
    uint16_t shifter;      // the last bits read, newest in bit 0
    uint8_t halfTrack;     // 0 = track 1, 83 = track 42.5
    uint8_t stepperPhase;  // 0-3, the last phase the head followed
    uint8_t motor;
    uint8_t writeMode;     // 1 while the head writes (VIA 2's CB2 low)
    uint8_t speedZone;     // the bit rate selected (VIA 2's PB5-6)
    uint8_t sync;          // 1 while ten or more 1 bits have just passed
    uint8_t bitCounter;    // bits of the byte being read or written
    uint8_t readLatch;     // the last whole byte read
    uint8_t writeLatch;    // the byte to write next (VIA 2's port A output)
    uint8_t writeShifter;  // the byte being written, next bit in bit 7
    uint16_t diskChange;   // units of 4,096 drive cycles left of a disk going in or out; 0: none
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<DiskHeadState>);
static_assert(sizeof(DiskHeadState) == 20);
static_assert(offsetof(DiskHeadState, bitPosition) == 0);
static_assert(offsetof(DiskHeadState, bitClock) == 4);
static_assert(offsetof(DiskHeadState, shifter) == 6);
static_assert(offsetof(DiskHeadState, halfTrack) == 8);
static_assert(offsetof(DiskHeadState, stepperPhase) == 9);
static_assert(offsetof(DiskHeadState, motor) == 10);
static_assert(offsetof(DiskHeadState, writeMode) == 11);
static_assert(offsetof(DiskHeadState, speedZone) == 12);
static_assert(offsetof(DiskHeadState, sync) == 13);
static_assert(offsetof(DiskHeadState, bitCounter) == 14);
static_assert(offsetof(DiskHeadState, readLatch) == 15);
static_assert(offsetof(DiskHeadState, writeLatch) == 16);
static_assert(offsetof(DiskHeadState, writeShifter) == 17);
static_assert(offsetof(DiskHeadState, diskChange) == 18);

constexpr int kHeadLastHalfTrack = kGcrHalfTracks - 1;
constexpr uint16_t kDiskChangeUnits = 100;
constexpr int kDiskChangeUnitShift = 12;  // 4,096 drive cycles a unit

// Power-on: motor off, reading, head on track 18 under the stepper phase
// that holds it there (2).
void DiskHeadReset(DiskHeadState& head);

// The stepper's phase (0-3): a step of +1 moves the head in a half-track,
// -1 out; the opposite phase does not move it.
void DiskHeadSetPhase(DiskHeadState& head, uint8_t phase);

// VIA 2's port B output: PB0-1 stepper phase, PB2 motor, PB5-6 speed zone.
void DiskHeadControl(DiskHeadState& head, uint8_t portB);

// VIA 2's CB2: 0 puts the head in write mode, 1 back in read mode.
void DiskHeadSetWriteMode(DiskHeadState& head, uint8_t cb2);

// The disk turns by cycles drive cycles (no disk: nothing passes). Returns
// how many bytes became ready; allocates nothing.
int DiskHeadStep(DiskHeadState& head, GcrDisk* disk, int cycles);
// One drive cycle of it, for the drive run cycle by cycle: whether a byte
// became ready in that cycle. Most cycles only move the bit clock on; the
// one in which a bit passes is DiskHeadBitCycle's.
bool DiskHeadBitCycle(DiskHeadState& head, GcrDisk* disk);
inline bool DiskHeadStepCycle(DiskHeadState& head, GcrDisk* disk) {
    if (!head.motor || disk == nullptr || head.diskChange != 0) return false;
    const unsigned clock = head.bitClock + 16u;
    if (clock < (16u - (head.speedZone & 3u)) * 4u) {
        head.bitClock = static_cast<uint16_t>(clock);
        return false;
    }
    return DiskHeadBitCycle(head, disk);
}

// VIA 2's PB4 (write protect sense: 0 when the inserted disk is protected,
// or while a disk going in or out blocks the light) and PB7 (SYNC: 0 over a
// sync mark); the other bits read 1.
uint8_t DiskHeadPortBInputs(const DiskHeadState& head, const GcrDisk* disk);

// Another disk (or none) was put in: the change begins.
void DiskHeadChangeDisk(DiskHeadState& head);
// The drive's clock moved from `before` to `after` (its own cycle counts)
// while a change is under way.
void DiskHeadChangeStep(DiskHeadState& head, int64_t before, int64_t after);
