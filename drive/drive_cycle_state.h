// What the 1541 keeps besides its record (drive/drive_state.h) when its
// processor runs cycle by cycle (drive/drive_cycles.h): the per-cycle
// processor's latches, and the instruction a catch-up cut off part-way.
//
// A catch-up runs the drive to exactly the machine's cycle, which may fall
// inside an instruction. The cycles of it up to that point are run (their
// accesses made, the VIAs and the head stepped), and what the processor read
// in them, the IRQ line and the SO pin in each, are kept here; the registers
// go back to the instruction's start. The next catch-up runs the instruction
// again from its start: the cycles already run give back the bytes kept and
// touch nothing, the rest run as usual. The processor is deterministic, so it
// takes the same path and finishes the instruction as if it had never been
// stopped.
//
// A plain block of 20 bytes, saved with the exact board's records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "cpu/cycle_state.h"

// The most accesses one step of the processor makes (an interrupt sequence,
// a read-modify-write absolute,X): a cut one has run fewer.
constexpr int kDriveStepMostCycles = 8;

#pragma pack(push, 1)
struct DriveCycleState {
    CpuCycleState cycle;
    uint8_t cutValues[kDriveStepMostCycles];  // the bytes read in the cut instruction's cycles run
    uint8_t cutIrq;        // bit i: the IRQ line was low in its cycle i
    uint8_t cutOverflow;   // bit i: byte ready set V in its cycle i
    uint8_t cutCycles;     // its cycles already run; 0: none was cut
    uint8_t reserved;
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<DriveCycleState>);
static_assert(sizeof(DriveCycleState) == 20);
static_assert(offsetof(DriveCycleState, cycle) == 0);
static_assert(offsetof(DriveCycleState, cutValues) == 8);
static_assert(offsetof(DriveCycleState, cutIrq) == 16);
static_assert(offsetof(DriveCycleState, cutOverflow) == 17);
static_assert(offsetof(DriveCycleState, cutCycles) == 18);
static_assert(offsetof(DriveCycleState, reserved) == 19);
