// Operand fetch for the twenty addressing modes, and the execute routine of
// each opcode: one function per (operation, mode, page-crossing flag) made
// from the templates below, so that decoding an instruction is one table
// lookup and one indirect call, with the operand fetch and the operation
// inlined behind it (the operand fetch always_inline, as the bus helpers in
// cpu/cpu.h are, and for the same reason).
//
// Order of memory accesses in one instruction: opcode, operand bytes in
// address order, pointer bytes (low, high), the page-crossing dummy read,
// the value read of the value modes, then the operation's own accesses. In
// per-cycle mode (cpu/cpu.h) that is the chip's own cycle order, with its
// dummy reads in their places: the base address of zp,X, zp,Y and (zp,X)
// read while the index is added, the uncorrected indexed address read on a
// page crossing (loads) or always (stores and read-modify-writes), the byte
// after a one-byte opcode.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"
#include "cpu/opcode_table.h"

// Each value mode (12-19) fetches like its address twin, then the step reads
// the byte there.
constexpr uint8_t AddressModeOf(uint8_t mode) {
    switch (mode) {
    case kZeroPageValue: return kZeroPage;
    case kZeroPageXValue: return kZeroPageX;
    case kZeroPageYValue: return kZeroPageY;
    case kAbsoluteValue: return kAbsolute;
    case kAbsoluteXValue: return kAbsoluteX;
    case kAbsoluteYValue: return kAbsoluteY;
    case kIndexedIndirectValue: return kIndexedIndirect;
    case kIndirectIndexedValue: return kIndirectIndexed;
    default: return mode;
    }
}

constexpr bool IsValueMode(uint8_t mode) { return mode >= kZeroPageValue; }
constexpr bool IsZeroPageValueMode(uint8_t mode) {
    return mode == kZeroPageValue || mode == kZeroPageXValue || mode == kZeroPageYValue;
}

// base + index. With the page-crossing flag, an index that carries out of
// the low byte costs a cycle and a read of the not-yet-corrected address in
// the base's page. That read reaches the chips like any other: at $DC0D it
// acknowledges a CIA interrupt. Stores and read-modify-write instructions
// have the flag clear and make no such read here; in per-cycle mode they
// make it whatever the index, as the chip does (the cycle is always spent,
// and the address bus shows the uncorrected address in it).
template <uint8_t kPageCrossing, class Bus>
[[gnu::always_inline]] inline uint16_t Indexed(Bus m, uint16_t base, uint8_t index) {
    const uint16_t address = static_cast<uint16_t>(base + index);
    if constexpr (kPerCycle<Bus>) {
        if (kPageCrossing == 0 || (base & 0xFF) + index > 0xFF) {
            m.Read(static_cast<uint16_t>((base & 0xFF00) | (address & 0xFF)));
        }
    } else if constexpr (kPageCrossing != 0) {
        if ((base & 0xFF) + index > 0xFF) {
            AddCycles(m.Cpu(), 1);
            m.Read(static_cast<uint16_t>((base & 0xFF00) | (address & 0xFF)));
        }
    }
    return address;
}

// The pointer of (zp,X) and (zp),Y. Zero-page addressing never leaves page
// zero: a pointer at $FF takes its high byte from $0000.
template <class Bus>
[[gnu::always_inline]] inline uint16_t ReadZeroPageWord(Bus m, uint8_t pointer) {
    const uint8_t low = m.ReadZeroPage(pointer);
    const uint8_t high = m.ReadZeroPage(static_cast<uint8_t>(pointer + 1));
    return static_cast<uint16_t>(low | high << 8);
}

template <uint8_t kMode, uint8_t kPageCrossing, class Bus>
[[gnu::always_inline]] inline uint16_t FetchOperand(Bus m) {
    CpuState& c = m.Cpu();
    if constexpr (kMode == kImmediate || kMode == kZeroPage) {
        return FetchByte(m);
    } else if constexpr (kPerCycle<Bus> && (kMode == kZeroPageX || kMode == kZeroPageY)) {
        const uint8_t base = FetchByte(m);
        m.Read(base);  // read while the index is added
        return static_cast<uint8_t>(base + (kMode == kZeroPageX ? c.X : c.Y));  // wraps inside page zero
    } else if constexpr (kMode == kZeroPageX) {
        return static_cast<uint8_t>(FetchByte(m) + c.X);  // wraps inside page zero
    } else if constexpr (kMode == kZeroPageY) {
        return static_cast<uint8_t>(FetchByte(m) + c.Y);
    } else if constexpr (kMode == kAbsolute) {
        return FetchWord(m);
    } else if constexpr (kMode == kAbsoluteX) {
        return Indexed<kPageCrossing>(m, FetchWord(m), c.X);
    } else if constexpr (kMode == kAbsoluteY) {
        return Indexed<kPageCrossing>(m, FetchWord(m), c.Y);
    } else if constexpr (kMode == kIndirect) {
        // The chip increments only the pointer's low byte: JMP ($10FF) takes
        // its high byte from $1000, not $1100.
        const uint16_t pointer = FetchWord(m);
        const uint8_t low = m.Read(pointer);
        const uint8_t high = m.Read(static_cast<uint16_t>((pointer & 0xFF00) | ((pointer + 1) & 0xFF)));
        return static_cast<uint16_t>(low | high << 8);
    } else if constexpr (kMode == kRelative) {
        const int8_t offset = static_cast<int8_t>(FetchByte(m));
        return static_cast<uint16_t>(c.PC + offset);
    } else if constexpr (kMode == kIndexedIndirect) {
        if constexpr (kPerCycle<Bus>) {
            const uint8_t pointer = FetchByte(m);
            m.Read(pointer);  // read while X is added
            return ReadZeroPageWord(m, static_cast<uint8_t>(pointer + c.X));
        } else {
            return ReadZeroPageWord(m, static_cast<uint8_t>(FetchByte(m) + c.X));
        }
    } else {
        static_assert(kMode == kIndirectIndexed);
        const uint16_t base = ReadZeroPageWord(m, FetchByte(m));
        return Indexed<kPageCrossing>(m, base, c.Y);
    }
}

// Execute routine of an implied or accumulator instruction. In per-cycle
// mode its second cycle reads the byte after the opcode and drops it (BRK
// alone keeps it and moves PC past it).
template <class Bus, void (*Operation)(Bus)>
void ExecuteImplied(Bus m) {
    if constexpr (kPerCycle<Bus>) m.Read(m.Cpu().PC);
    Operation(m);
}

// Execute routine of a per-cycle sequence that does its own operand fetch
// (JSR and the unstable stores, cpu/operations.h).
template <class Bus, void (*Sequence)(Bus)>
void ExecuteSequence(Bus m) {
    Sequence(m);
}

// Execute routine of an instruction with an operand.
template <class Bus, void (*Operation)(Bus, uint16_t), uint8_t kMode, uint8_t kPageCrossing>
void ExecuteWithOperand(Bus m) {
    static_assert(kMode != kImplied && kMode <= kIndirectIndexedValue);
    uint16_t operand = FetchOperand<AddressModeOf(kMode), kPageCrossing>(m);
    if constexpr (IsZeroPageValueMode(kMode)) {
        operand = m.ReadZeroPage(static_cast<uint8_t>(operand));
    } else if constexpr (IsValueMode(kMode)) {
        operand = m.Read(operand);
    }
    Operation(m, operand);
}
