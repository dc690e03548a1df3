// The 6510's processor port on the exact board: the banking and the
// read-back of the shared memory map (core/memory.h), plus the charge on the
// pins nothing pulls.
//
// Made an input, a port pin reads what the board's wiring puts on it: the
// pull-ups of LORAM, HIRAM and CHAREN (bits 0-2) and of the cassette sense
// (bit 4) read 1, the motor line (bit 5) reads 0 through the base of its
// driver transistor. Bits 3 (the cassette write line, open with no recorder
// on it), 6 and 7 (no pin on the C64's board at all) have nothing on them:
// the pin keeps the charge of the level last driven onto it and reads that
// level until the charge has leaked away, then 0. How long that takes
// varies from chip to chip and with temperature; the figures measured on
// real machines are about 350,000 cycles (a third of a second) for the
// NMOS 6510 of the C64 and about 1,500,000 (one and a half seconds) for the
// HMOS 8500 of the C64C. The suite's cpuport program checks the held level
// a few thousand cycles after each change, for bits 3, 6 and 7.
//
// The fade costs nothing per cycle: a pin's release (a write to $0000 that
// makes it an input) notes the cycle its charge is gone, and a read of
// $0001 compares the cycle counter with it. The line board keeps its own
// port reading these bits as 0 (core/memory.h): only the exact board's
// accesses come here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct Machine;

// The port bits that hold a charge.
constexpr uint8_t kPortFloatingBits = 0xC8;

#pragma pack(push, 1)
// Part of the exact board's record (ExactBoard::port), multi-byte fields
// little-endian.
struct ExactPortCharge {
    // Bits 3, 6 and 7 (in that order): the cycle (the processor's cycle
    // counter) from which the pin, an input, has lost its charge.
    uint64_t fadeCycle[3];
    uint8_t charge;  // bits 3, 6 and 7 as last driven; the others 0
    uint8_t reserved[7];
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<ExactPortCharge>);
static_assert(sizeof(ExactPortCharge) == 32);
static_assert(offsetof(ExactPortCharge, fadeCycle) == 0);
static_assert(offsetof(ExactPortCharge, charge) == 24);
static_assert(offsetof(ExactPortCharge, reserved) == 25);

// Cycles a released pin holds its level: the 6510's and the 8500's.
constexpr int64_t kPortFadeCycles6510 = 350000;
constexpr int64_t kPortFadeCycles8500 = 1500000;

// At power-on: every pin an input with no charge.
void ExactPortReset(ExactPortCharge& port);
// The processor's write to $0000 or $0001 and its read there, at the
// current cycle.
void ExactWriteProcessorPort(Machine& m, uint16_t address, uint8_t value);
uint8_t ExactReadProcessorPort(const Machine& m, uint16_t address);
