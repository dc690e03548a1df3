// The decode table: one entry per opcode value, all 256 filled (documented,
// undocumented, the undocumented NOPs and the jams). Each bus the processor
// is bound to has a table of its own, since the execute routines are made
// for that bus (cpu/cpu.h).
#pragma once

#include <array>
#include <cstdint>

// Addressing-mode codes. 12-19 are the "value" twins of 2, 3, 4, 5, 6, 7, 10,
// 11: the step reads the byte at the effective address and hands that to the
// operation instead of the address.
enum AddressingMode : uint8_t {
    kImplied = 0,
    kImmediate = 1,
    kZeroPage = 2,
    kZeroPageX = 3,
    kZeroPageY = 4,
    kAbsolute = 5,
    kAbsoluteX = 6,
    kAbsoluteY = 7,
    kIndirect = 8,
    kRelative = 9,
    kIndexedIndirect = 10,  // (zp,X)
    kIndirectIndexed = 11,  // (zp),Y
    kZeroPageValue = 12,
    kZeroPageXValue = 13,
    kZeroPageYValue = 14,
    kAbsoluteValue = 15,
    kAbsoluteXValue = 16,
    kAbsoluteYValue = 17,
    kIndexedIndirectValue = 18,
    kIndirectIndexedValue = 19,
};

// Runs one instruction after its opcode has been fetched: operand fetch,
// operation and any extra cycles. The entry's base cycles are added by the
// step.
template <class Bus>
using ExecuteFn = void (*)(Bus);

template <class Bus>
struct OpcodeEntry {
    char mnemonic[4];
    uint8_t mode;
    uint8_t baseCycles;
    uint8_t pageCrossing;
    uint8_t valueFlag;
    ExecuteFn<Bus> execute;
};

template <class Bus>
using OpcodeTable = std::array<OpcodeEntry<Bus>, 256>;
