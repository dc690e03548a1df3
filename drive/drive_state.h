// The 1541's record: its processor, its two VIAs, the head over the disk, its
// 2 KB of RAM, and where its clock stands against the machine's. A plain
// block of 2,184 bytes, multi-byte fields little-endian, meant to be saved as
// it is. The DOS ROM and the disk are not in it: they come from files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "cpu/cpu_state.h"
#include "drive/disk_head.h"
#include "drive/via_state.h"

constexpr int kDriveRamSize = 2048;
constexpr int kDriveRomSize = 16384;

#pragma pack(push, 1)
struct DriveState {
    CpuState cpu;
    ViaState via1;          // $1800: the serial bus, ATN on CA1
    ViaState via2;          // $1C00: the head, motor, stepper, LED
    DiskHeadState head;
    uint8_t ram[kDriveRamSize];
    int64_t syncedCycle;    // the machine cycle the drive has been brought up to
    uint32_t fraction;      // the ratio's remainder, in 1/507 of a drive cycle
    int32_t owed;           // drive cycles still to run (negative: run ahead)
    uint8_t outsidePulls;   // serial lines the other devices pull low (SerialLine bits)
    uint8_t lastNmiLines;   // the processor's NMI edge memory (nothing drives NMI)
    uint8_t jammed;         // a jam opcode ran: the processor hangs until a reset
    uint8_t reserved;
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<DriveState>);
static_assert(sizeof(DriveState) == 2184);
static_assert(offsetof(DriveState, cpu) == 0);
static_assert(offsetof(DriveState, via1) == 24);
static_assert(offsetof(DriveState, via2) == 60);
static_assert(offsetof(DriveState, head) == 96);
static_assert(offsetof(DriveState, ram) == 116);
static_assert(offsetof(DriveState, syncedCycle) == 2164);
static_assert(offsetof(DriveState, fraction) == 2172);
static_assert(offsetof(DriveState, owed) == 2176);
static_assert(offsetof(DriveState, outsidePulls) == 2180);
static_assert(offsetof(DriveState, lastNmiLines) == 2181);
static_assert(offsetof(DriveState, jammed) == 2182);
static_assert(offsetof(DriveState, reserved) == 2183);
