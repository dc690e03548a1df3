// What the per-cycle processor keeps between two cycles besides its
// registers: the NMI edge detector, the interrupt request as sampled after
// each of the last two cycles, and the jam. Only a board whose bus runs the
// processor cycle by cycle has this record (cpu/cpu.h); it belongs to that
// board's state format (little-endian, 8 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Bits of the two sampled bytes.
enum SampledRequest : uint8_t {
    kSampledNmi = 1,  // an NMI edge has been seen and not yet served
    kSampledIrq = 2,  // the IRQ line was low (a bit set) with I clear
};

#pragma pack(push, 1)
struct CpuCycleState {
    // The chip's edge detector: the NMI line as seen after the last cycle,
    // and a latch set on its change from inactive to active, cleared only
    // when an interrupt sequence takes the NMI vector.
    uint8_t lastNmiLine;
    uint8_t nmiLatch;
    // The request after the latest cycle and after the one before. When an
    // instruction ends, sampledBefore is what the chip's poll saw in its
    // next-to-last cycle: non-zero starts an interrupt sequence in place of
    // the next opcode.
    uint8_t sampledLatest;
    uint8_t sampledBefore;
    // Non-zero after a jam opcode: until reset the chip does nothing but
    // read, one cycle per step.
    uint8_t jammed;
    uint8_t reserved[3];
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<CpuCycleState>);
static_assert(sizeof(CpuCycleState) == 8);
static_assert(offsetof(CpuCycleState, lastNmiLine) == 0);
static_assert(offsetof(CpuCycleState, nmiLatch) == 1);
static_assert(offsetof(CpuCycleState, sampledLatest) == 2);
static_assert(offsetof(CpuCycleState, sampledBefore) == 3);
static_assert(offsetof(CpuCycleState, jammed) == 4);

// Whether a record read from a file is one the chip can be in: the NMI line,
// its latch and the jam are one bit each, the samples the two request bits.
inline bool CpuCycleStateValid(const CpuCycleState& e) {
    return e.lastNmiLine <= 1 && e.nmiLatch <= 1 && e.jammed <= 1 &&
           ((e.sampledLatest | e.sampledBefore) & ~(kSampledNmi | kSampledIrq)) == 0;
}
