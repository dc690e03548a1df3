// The 6510's register file, interrupt lines and cycle counter: the processor
// block of a save-state file (little-endian, 24 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
// Interrupt request lines, one bit per source; which source has which bit is
// the board's wiring (core/interrupt_wiring.h for the C64, drive/drive.cpp
// for the 1541).
struct IrqLines {
    uint8_t irq;  // level-sensitive: any bit set requests an IRQ
    uint8_t nmi;  // edge-triggered: taken when it changes from zero to non-zero
};

struct CpuState {
    uint16_t PC;
    uint8_t A;
    uint8_t X;
    uint8_t Y;
    uint8_t SP;
    uint8_t reserved;
    // One byte per flag, each 0 or 1; packed only when the status is pushed.
    uint8_t C;
    uint8_t Z;
    uint8_t I;
    uint8_t D;
    uint8_t B;  // set by reset and BRK, never consulted
    uint8_t V;
    uint8_t N;
    IrqLines irqLines;
    int64_t cycleCounter;  // processor cycles since power-on
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<CpuState>);
static_assert(sizeof(CpuState) == 24);
static_assert(offsetof(CpuState, PC) == 0);
static_assert(offsetof(CpuState, A) == 2);
static_assert(offsetof(CpuState, X) == 3);
static_assert(offsetof(CpuState, Y) == 4);
static_assert(offsetof(CpuState, SP) == 5);
static_assert(offsetof(CpuState, reserved) == 6);
static_assert(offsetof(CpuState, C) == 7);
static_assert(offsetof(CpuState, Z) == 8);
static_assert(offsetof(CpuState, I) == 9);
static_assert(offsetof(CpuState, D) == 10);
static_assert(offsetof(CpuState, B) == 11);
static_assert(offsetof(CpuState, V) == 12);
static_assert(offsetof(CpuState, N) == 13);
static_assert(offsetof(CpuState, irqLines) == 14);
static_assert(offsetof(CpuState, cycleCounter) == 16);

// The cycle counter counts on modulo 2^64. A state file may hold any value in
// it, up to the end of the signed range, and the machine goes on counting from
// there: past the largest value it wraps round to the smallest, as an
// unsigned count would, rather than overflowing a signed one.
inline void AddCycles(CpuState& c, uint64_t cycles) {
    c.cycleCounter = static_cast<int64_t>(static_cast<uint64_t>(c.cycleCounter) + cycles);
}
// Cycles from `earlier` to `later`, counted the same way.
inline uint64_t CyclesBetween(int64_t earlier, int64_t later) {
    return static_cast<uint64_t>(later) - static_cast<uint64_t>(earlier);
}
