// What each instruction does, once its operand is known.
//
// An operation takes either nothing (implied and accumulator forms) or one
// 16-bit argument: an immediate byte, a branch target, an effective address,
// or the byte the step already read from the effective address. The execute
// routines of addressing.h inline these into one function per opcode.
//
// Memory read-modify-write instructions read the byte, write it back
// unchanged, then write the new byte, as the chip does: a register such as
// $D019 sees the old value before the new one.
#pragma once

#include <cstdint>

#include "core/driver.h"
#include "core/machine.h"
#include "cpu/cpu.h"

namespace op {

inline void SetNZ(CpuState& c, uint8_t r) {
    c.N = r >> 7;
    c.Z = r == 0;
}

inline uint8_t HighPlusOne(uint16_t address) { return static_cast<uint8_t>((address >> 8) + 1); }

// --- Arithmetic shared by documented and undocumented instructions ---------

inline void AddWithCarry(CpuState& c, uint8_t v) {
    unsigned t;
    if (c.D) {
        // Decimal: the low digit is corrected first, then the high digit;
        // N, V and Z follow the corrected result.
        unsigned low = (c.A & 0x0Fu) + (v & 0x0Fu) + c.C;
        if (low > 9) low += 6;
        t = low + (c.A & 0xF0u) + (v & 0xF0u);
        if ((t & 0x1F0u) > 0x90) t += 0x60;
    } else {
        t = c.A + v + static_cast<unsigned>(c.C);
    }
    const uint8_t r = static_cast<uint8_t>(t);
    c.C = t > 0xFF;
    c.V = ((c.A ^ v) & 0x80) == 0 && ((c.A ^ r) & 0x80) != 0;
    SetNZ(c, r);
    c.A = r;
}

inline void SubtractWithBorrow(CpuState& c, uint8_t v) {
    // 16-bit arithmetic throughout: a negative difference becomes $FFxx.
    uint16_t t;
    if (c.D) {
        const uint16_t low = static_cast<uint16_t>((c.A & 0x0F) - (v & 0x0F) + c.C - 1);
        const uint16_t high = static_cast<uint16_t>((c.A & 0xF0) - (v & 0xF0));
        if (low & 0x10) {
            // The low digit borrowed from the high one.
            t = static_cast<uint16_t>(((low - 6) & 0x0F) | static_cast<uint16_t>(high - 0x10));
        } else {
            t = static_cast<uint16_t>((low & 0x0F) | high);
        }
        if (t & 0x100) t = static_cast<uint16_t>(t - 0x60);
    } else {
        t = static_cast<uint16_t>(c.A - v + c.C - 1);
    }
    const uint8_t r = static_cast<uint8_t>(t);
    c.C = t < 0x100;
    c.V = ((c.A ^ r) & 0x80) != 0 && ((c.A ^ v) & 0x80) != 0;
    SetNZ(c, r);
    c.A = r;
}

inline void Compare(CpuState& c, uint8_t r, uint8_t v) {
    const uint16_t d = static_cast<uint16_t>(r - v);
    c.C = r >= v;
    c.N = (d >> 7) & 1;
    c.Z = r == v;
}

inline uint8_t ShiftLeft(CpuState& c, uint8_t x) {
    const uint8_t r = static_cast<uint8_t>(x << 1);
    c.C = x >> 7;
    SetNZ(c, r);
    return r;
}

inline uint8_t ShiftRight(CpuState& c, uint8_t x) {
    const uint8_t r = static_cast<uint8_t>(x >> 1);
    c.C = x & 1;
    SetNZ(c, r);
    return r;
}

inline uint8_t RotateLeft(CpuState& c, uint8_t x) {
    const uint8_t r = static_cast<uint8_t>(x << 1 | (c.C & 1));
    c.C = x >> 7;
    SetNZ(c, r);
    return r;
}

inline uint8_t RotateRight(CpuState& c, uint8_t x) {
    const uint8_t r = static_cast<uint8_t>((c.C & 1) << 7 | x >> 1);
    c.C = x & 1;
    SetNZ(c, r);
    return r;
}

inline uint8_t Increment(CpuState& c, uint8_t x) {
    const uint8_t r = static_cast<uint8_t>(x + 1);
    SetNZ(c, r);
    return r;
}

inline uint8_t Decrement(CpuState& c, uint8_t x) {
    const uint8_t r = static_cast<uint8_t>(x - 1);
    SetNZ(c, r);
    return r;
}

// Memory form of a shift, rotate, increment or decrement: read, write the
// old byte back, write the new byte. Returns the new byte.
template <uint8_t (*Modify)(CpuState&, uint8_t)>
inline uint8_t ReadModifyWrite(Machine& m, uint16_t a) {
    const uint8_t old = ReadMemory(m, a);
    WriteMemory(m, a, old);
    const uint8_t r = Modify(m.cpu, old);
    WriteMemory(m, a, r);
    return r;
}

// --- Loads, stores, transfers ----------------------------------------------

inline void Lda(Machine& m, uint16_t v) { SetNZ(m.cpu, m.cpu.A = static_cast<uint8_t>(v)); }
inline void Ldx(Machine& m, uint16_t v) { SetNZ(m.cpu, m.cpu.X = static_cast<uint8_t>(v)); }
inline void Ldy(Machine& m, uint16_t v) { SetNZ(m.cpu, m.cpu.Y = static_cast<uint8_t>(v)); }
inline void Sta(Machine& m, uint16_t a) { WriteMemory(m, a, m.cpu.A); }
inline void Stx(Machine& m, uint16_t a) { WriteMemory(m, a, m.cpu.X); }
inline void Sty(Machine& m, uint16_t a) { WriteMemory(m, a, m.cpu.Y); }

inline void Tax(Machine& m) { SetNZ(m.cpu, m.cpu.X = m.cpu.A); }
inline void Tay(Machine& m) { SetNZ(m.cpu, m.cpu.Y = m.cpu.A); }
inline void Txa(Machine& m) { SetNZ(m.cpu, m.cpu.A = m.cpu.X); }
inline void Tya(Machine& m) { SetNZ(m.cpu, m.cpu.A = m.cpu.Y); }
inline void Tsx(Machine& m) { SetNZ(m.cpu, m.cpu.X = m.cpu.SP); }
inline void Txs(Machine& m) { m.cpu.SP = m.cpu.X; }  // no flags
inline void Inx(Machine& m) { m.cpu.X = Increment(m.cpu, m.cpu.X); }
inline void Iny(Machine& m) { m.cpu.Y = Increment(m.cpu, m.cpu.Y); }
inline void Dex(Machine& m) { m.cpu.X = Decrement(m.cpu, m.cpu.X); }
inline void Dey(Machine& m) { m.cpu.Y = Decrement(m.cpu, m.cpu.Y); }

// --- Logic, arithmetic, compares -------------------------------------------

inline void And(Machine& m, uint16_t v) { SetNZ(m.cpu, m.cpu.A &= static_cast<uint8_t>(v)); }
inline void Ora(Machine& m, uint16_t v) { SetNZ(m.cpu, m.cpu.A |= static_cast<uint8_t>(v)); }
inline void Eor(Machine& m, uint16_t v) { SetNZ(m.cpu, m.cpu.A ^= static_cast<uint8_t>(v)); }
inline void Adc(Machine& m, uint16_t v) { AddWithCarry(m.cpu, static_cast<uint8_t>(v)); }
inline void Sbc(Machine& m, uint16_t v) { SubtractWithBorrow(m.cpu, static_cast<uint8_t>(v)); }
inline void Cmp(Machine& m, uint16_t v) { Compare(m.cpu, m.cpu.A, static_cast<uint8_t>(v)); }
inline void Cpx(Machine& m, uint16_t v) { Compare(m.cpu, m.cpu.X, static_cast<uint8_t>(v)); }
inline void Cpy(Machine& m, uint16_t v) { Compare(m.cpu, m.cpu.Y, static_cast<uint8_t>(v)); }

inline void Bit(Machine& m, uint16_t a) {
    const uint8_t value = ReadMemory(m, a);
    m.cpu.V = (value >> 6) & 1;
    m.cpu.N = value >> 7;
    m.cpu.Z = (value & m.cpu.A) == 0;
}

// --- Shifts, rotates, increments -------------------------------------------

inline void AslA(Machine& m) { m.cpu.A = ShiftLeft(m.cpu, m.cpu.A); }
inline void LsrA(Machine& m) { m.cpu.A = ShiftRight(m.cpu, m.cpu.A); }
inline void RolA(Machine& m) { m.cpu.A = RotateLeft(m.cpu, m.cpu.A); }
inline void RorA(Machine& m) { m.cpu.A = RotateRight(m.cpu, m.cpu.A); }
inline void Asl(Machine& m, uint16_t a) { ReadModifyWrite<ShiftLeft>(m, a); }
inline void Lsr(Machine& m, uint16_t a) { ReadModifyWrite<ShiftRight>(m, a); }
inline void Rol(Machine& m, uint16_t a) { ReadModifyWrite<RotateLeft>(m, a); }
inline void Ror(Machine& m, uint16_t a) { ReadModifyWrite<RotateRight>(m, a); }
inline void Inc(Machine& m, uint16_t a) { ReadModifyWrite<Increment>(m, a); }
inline void Dec(Machine& m, uint16_t a) { ReadModifyWrite<Decrement>(m, a); }

// --- Branches, jumps, subroutines, interrupts ------------------------------

// A taken branch costs one cycle, and one more when the target lies in
// another page than the instruction after the branch.
template <uint8_t CpuState::*Flag, uint8_t kTakenWhen>
inline void Branch(Machine& m, uint16_t target) {
    CpuState& c = m.cpu;
    if ((c.*Flag != 0) != (kTakenWhen != 0)) return;
    AddCycles(c, 1u + (((c.PC ^ target) & 0xFF00) != 0));
    c.PC = target;
}

inline void Jmp(Machine& m, uint16_t a) { m.cpu.PC = a; }

inline void Jsr(Machine& m, uint16_t a) {
    // The return address pushed is the last byte of the JSR itself.
    const uint16_t last = static_cast<uint16_t>(m.cpu.PC - 1);
    Push(m, static_cast<uint8_t>(last >> 8));
    Push(m, static_cast<uint8_t>(last));
    m.cpu.PC = a;
}

inline void Rts(Machine& m) {
    const uint8_t low = Pull(m);
    const uint8_t high = Pull(m);
    m.cpu.PC = static_cast<uint16_t>((low | high << 8) + 1);
}

inline void Rti(Machine& m) {
    UnpackStatus(m.cpu, Pull(m));
    const uint8_t low = Pull(m);
    const uint8_t high = Pull(m);
    m.cpu.PC = static_cast<uint16_t>(low | high << 8);
}

inline void Brk(Machine& m) {
    // The byte after the opcode is skipped: the return address is PC + 1.
    const uint16_t ret = static_cast<uint16_t>(m.cpu.PC + 1);
    Push(m, static_cast<uint8_t>(ret >> 8));
    Push(m, static_cast<uint8_t>(ret));
    m.cpu.B = 1;
    Push(m, PackStatus(m.cpu));  // bit 4 set: the handler can tell BRK from IRQ
    m.cpu.I = 1;
    m.cpu.PC = ReadWord(m, 0xFFFE);
}

// --- Stack and flags -------------------------------------------------------

inline void Pha(Machine& m) { Push(m, m.cpu.A); }
inline void Php(Machine& m) { Push(m, PackStatus(m.cpu)); }
inline void Pla(Machine& m) { SetNZ(m.cpu, m.cpu.A = Pull(m)); }
inline void Plp(Machine& m) { UnpackStatus(m.cpu, Pull(m)); }
inline void Clc(Machine& m) { m.cpu.C = 0; }
inline void Cld(Machine& m) { m.cpu.D = 0; }
inline void Cli(Machine& m) { m.cpu.I = 0; }
inline void Clv(Machine& m) { m.cpu.V = 0; }
inline void Sec(Machine& m) { m.cpu.C = 1; }
inline void Sed(Machine& m) { m.cpu.D = 1; }
inline void Sei(Machine& m) { m.cpu.I = 1; }

// NOPs of every length: the step has already fetched the operand bytes and
// nothing else is read.
inline void Nop(Machine&) {}
inline void NopOperand(Machine&, uint16_t) {}

// The jam opcodes hang the real chip; here the machine stops with an error
// and the run loop offers a restart.
inline void Kil(Machine& m) { RaiseError(m, "CPU: Jam occured."); }

// --- Undocumented read-modify-write combinations ---------------------------
// The memory step keeps its flags unless the accumulator step sets them
// again (C from the ASL of SLO survives the ORA). The second step reads the
// address once more rather than reusing the byte it wrote.

inline void Slo(Machine& m, uint16_t a) {
    ReadModifyWrite<ShiftLeft>(m, a);
    Ora(m, ReadMemory(m, a));
}
inline void Rla(Machine& m, uint16_t a) {
    ReadModifyWrite<RotateLeft>(m, a);
    And(m, ReadMemory(m, a));
}
inline void Sre(Machine& m, uint16_t a) {
    ReadModifyWrite<ShiftRight>(m, a);
    Eor(m, ReadMemory(m, a));
}
inline void Rra(Machine& m, uint16_t a) {
    ReadModifyWrite<RotateRight>(m, a);
    AddWithCarry(m.cpu, ReadMemory(m, a));  // carry in from the ROR
}
inline void Dcp(Machine& m, uint16_t a) {
    ReadModifyWrite<Decrement>(m, a);
    Compare(m.cpu, m.cpu.A, ReadMemory(m, a));
}
inline void Isc(Machine& m, uint16_t a) {
    ReadModifyWrite<Increment>(m, a);
    SubtractWithBorrow(m.cpu, ReadMemory(m, a));
}

// --- Other undocumented operations -----------------------------------------
// The stores that AND with "high byte of the address plus one" model the
// chip's internal bus conflict on those opcodes; none of them sets flags.

inline void Sax(Machine& m, uint16_t a) { WriteMemory(m, a, m.cpu.A & m.cpu.X); }

inline void Lax(Machine& m, uint16_t a) {
    Lda(m, ReadMemory(m, a));
    Ldx(m, ReadMemory(m, a));
}

inline void LaxImmediate(Machine& m, uint16_t v) {
    Lda(m, v);
    Ldx(m, v);
}

inline void Las(Machine& m, uint16_t a) {
    const uint8_t r = m.cpu.SP & ReadMemory(m, a);
    m.cpu.SP = m.cpu.X = m.cpu.A = r;
    SetNZ(m.cpu, r);
}

inline void Tas(Machine& m, uint16_t a) {
    m.cpu.SP = m.cpu.A & m.cpu.X;
    WriteMemory(m, a, m.cpu.A & m.cpu.X & HighPlusOne(a));
}

inline void Axa(Machine& m, uint16_t a) { WriteMemory(m, a, m.cpu.A & m.cpu.X & HighPlusOne(a)); }
inline void Shx(Machine& m, uint16_t a) { WriteMemory(m, a, m.cpu.X & HighPlusOne(a)); }
inline void Shy(Machine& m, uint16_t a) { WriteMemory(m, a, m.cpu.Y & HighPlusOne(a)); }

inline void Anc(Machine& m, uint16_t v) {
    And(m, v);
    m.cpu.C = m.cpu.N;
}

inline void Alr(Machine& m, uint16_t v) {
    And(m, v);
    LsrA(m);
}

inline void Arr(Machine& m, uint16_t v) {
    And(m, v);
    RorA(m);  // V is left as it was
}

inline void Xaa(Machine& m, uint16_t v) {
    Tax(m);
    And(m, v);
}

// $CB: A AND X minus the operand into X, as the real chip does. The carry is
// "no borrow" as after CMP; decimal mode is ignored and A is unchanged.
inline void Sbx(Machine& m, uint16_t v) {
    const uint8_t ax = m.cpu.A & m.cpu.X;
    Compare(m.cpu, ax, static_cast<uint8_t>(v));
    SetNZ(m.cpu, m.cpu.X = static_cast<uint8_t>(ax - v));
}

}  // namespace op
