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
//
// Where the two modes differ in what an instruction computes, the
// whole-instruction machine keeps its own rules and the per-cycle one follows
// the NMOS chip: the N, V and Z flags of ADC and SBC in decimal mode (also in
// RRA and ISC), ARR in decimal mode and its C and V, ANE ($8B) and LXA ($AB)
// with the chip's "magic constant", SHA, SHX, SHY and TAS with the page
// crossing and RDY cases, and the NOPs that read their address.
#pragma once

#include <cstdint>

#include "cpu/addressing.h"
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

// The NMOS chip's decimal mode, as measured on it. ADC: the low digit is
// corrected first; Z comes from the binary sum, N and V from the sum with
// only the low digit corrected, C from the corrected high digit. SBC: every
// flag is that of the binary subtraction; only A is corrected, digit by
// digit. Digits above 9 go through the same steps (so $0F + $01 gives $16,
// not a clean BCD value), which programs that test the chip rely on.
inline void NmosAddWithCarry(CpuState& c, uint8_t v) {
    if (c.D == 0) {
        AddWithCarry(c, v);
        return;
    }
    const unsigned carry = c.C & 1u;
    unsigned low = (c.A & 0x0Fu) + (v & 0x0Fu) + carry;
    if (low > 9) low += 6;
    unsigned high = (c.A >> 4) + (v >> 4u) + (low > 0x0F);
    c.Z = static_cast<uint8_t>(c.A + v + carry) == 0;
    c.N = (high >> 3) & 1;
    c.V = ((c.A ^ v) & 0x80) == 0 && ((c.A ^ (high << 4)) & 0x80) != 0;
    if (high > 9) high += 6;
    c.C = high > 0x0F;
    c.A = static_cast<uint8_t>(high << 4 | (low & 0x0F));
}

inline void NmosSubtractWithBorrow(CpuState& c, uint8_t v) {
    if (c.D == 0) {
        SubtractWithBorrow(c, v);
        return;
    }
    const unsigned borrow = (c.C & 1u) ^ 1u;
    const unsigned binary = c.A - v - borrow;
    const uint8_t r = static_cast<uint8_t>(binary);
    unsigned low = (c.A & 0x0Fu) - (v & 0x0Fu) - borrow;
    unsigned high = (c.A >> 4) - (v >> 4u);
    if (low & 0x10) {
        low -= 6;
        --high;
    }
    if (high & 0x10) high -= 6;
    c.C = binary < 0x100;
    c.V = ((c.A ^ r) & 0x80) != 0 && ((c.A ^ v) & 0x80) != 0;
    SetNZ(c, r);
    c.A = static_cast<uint8_t>(high << 4 | (low & 0x0F));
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
// old byte back, write the new byte. Returns the new byte. Its three
// accesses always inline (cpu/cpu.h says why).
template <uint8_t (*Modify)(CpuState&, uint8_t), class Bus>
[[gnu::always_inline]] inline uint8_t ReadModifyWrite(Bus m, uint16_t a) {
    const uint8_t old = m.Read(a);
    m.Write(a, old);
    const uint8_t r = Modify(m.Cpu(), old);
    m.Write(a, r);
    return r;
}

// --- Loads, stores, transfers ----------------------------------------------

template <class Bus>
inline void Lda(Bus m, uint16_t v) { SetNZ(m.Cpu(), m.Cpu().A = static_cast<uint8_t>(v)); }
template <class Bus>
inline void Ldx(Bus m, uint16_t v) { SetNZ(m.Cpu(), m.Cpu().X = static_cast<uint8_t>(v)); }
template <class Bus>
inline void Ldy(Bus m, uint16_t v) { SetNZ(m.Cpu(), m.Cpu().Y = static_cast<uint8_t>(v)); }
template <class Bus>
inline void Sta(Bus m, uint16_t a) { m.Write(a, m.Cpu().A); }
template <class Bus>
inline void Stx(Bus m, uint16_t a) { m.Write(a, m.Cpu().X); }
template <class Bus>
inline void Sty(Bus m, uint16_t a) { m.Write(a, m.Cpu().Y); }

template <class Bus>
inline void Tax(Bus m) { SetNZ(m.Cpu(), m.Cpu().X = m.Cpu().A); }
template <class Bus>
inline void Tay(Bus m) { SetNZ(m.Cpu(), m.Cpu().Y = m.Cpu().A); }
template <class Bus>
inline void Txa(Bus m) { SetNZ(m.Cpu(), m.Cpu().A = m.Cpu().X); }
template <class Bus>
inline void Tya(Bus m) { SetNZ(m.Cpu(), m.Cpu().A = m.Cpu().Y); }
template <class Bus>
inline void Tsx(Bus m) { SetNZ(m.Cpu(), m.Cpu().X = m.Cpu().SP); }
template <class Bus>
inline void Txs(Bus m) { m.Cpu().SP = m.Cpu().X; }  // no flags
template <class Bus>
inline void Inx(Bus m) { m.Cpu().X = Increment(m.Cpu(), m.Cpu().X); }
template <class Bus>
inline void Iny(Bus m) { m.Cpu().Y = Increment(m.Cpu(), m.Cpu().Y); }
template <class Bus>
inline void Dex(Bus m) { m.Cpu().X = Decrement(m.Cpu(), m.Cpu().X); }
template <class Bus>
inline void Dey(Bus m) { m.Cpu().Y = Decrement(m.Cpu(), m.Cpu().Y); }

// --- Logic, arithmetic, compares -------------------------------------------

template <class Bus>
inline void And(Bus m, uint16_t v) { SetNZ(m.Cpu(), m.Cpu().A &= static_cast<uint8_t>(v)); }
template <class Bus>
inline void Ora(Bus m, uint16_t v) { SetNZ(m.Cpu(), m.Cpu().A |= static_cast<uint8_t>(v)); }
template <class Bus>
inline void Eor(Bus m, uint16_t v) { SetNZ(m.Cpu(), m.Cpu().A ^= static_cast<uint8_t>(v)); }
template <class Bus>
inline void Adc(Bus m, uint16_t v) {
    if constexpr (kPerCycle<Bus>) {
        NmosAddWithCarry(m.Cpu(), static_cast<uint8_t>(v));
    } else {
        AddWithCarry(m.Cpu(), static_cast<uint8_t>(v));
    }
}
template <class Bus>
inline void Sbc(Bus m, uint16_t v) {
    if constexpr (kPerCycle<Bus>) {
        NmosSubtractWithBorrow(m.Cpu(), static_cast<uint8_t>(v));
    } else {
        SubtractWithBorrow(m.Cpu(), static_cast<uint8_t>(v));
    }
}
template <class Bus>
inline void Cmp(Bus m, uint16_t v) { Compare(m.Cpu(), m.Cpu().A, static_cast<uint8_t>(v)); }
template <class Bus>
inline void Cpx(Bus m, uint16_t v) { Compare(m.Cpu(), m.Cpu().X, static_cast<uint8_t>(v)); }
template <class Bus>
inline void Cpy(Bus m, uint16_t v) { Compare(m.Cpu(), m.Cpu().Y, static_cast<uint8_t>(v)); }

template <class Bus>
inline void Bit(Bus m, uint16_t a) {
    const uint8_t value = m.Read(a);
    m.Cpu().V = (value >> 6) & 1;
    m.Cpu().N = value >> 7;
    m.Cpu().Z = (value & m.Cpu().A) == 0;
}

// --- Shifts, rotates, increments -------------------------------------------

template <class Bus>
inline void AslA(Bus m) { m.Cpu().A = ShiftLeft(m.Cpu(), m.Cpu().A); }
template <class Bus>
inline void LsrA(Bus m) { m.Cpu().A = ShiftRight(m.Cpu(), m.Cpu().A); }
template <class Bus>
inline void RolA(Bus m) { m.Cpu().A = RotateLeft(m.Cpu(), m.Cpu().A); }
template <class Bus>
inline void RorA(Bus m) { m.Cpu().A = RotateRight(m.Cpu(), m.Cpu().A); }
template <class Bus>
inline void Asl(Bus m, uint16_t a) { ReadModifyWrite<ShiftLeft>(m, a); }
template <class Bus>
inline void Lsr(Bus m, uint16_t a) { ReadModifyWrite<ShiftRight>(m, a); }
template <class Bus>
inline void Rol(Bus m, uint16_t a) { ReadModifyWrite<RotateLeft>(m, a); }
template <class Bus>
inline void Ror(Bus m, uint16_t a) { ReadModifyWrite<RotateRight>(m, a); }
template <class Bus>
inline void Inc(Bus m, uint16_t a) { ReadModifyWrite<Increment>(m, a); }
template <class Bus>
inline void Dec(Bus m, uint16_t a) { ReadModifyWrite<Decrement>(m, a); }

// --- Branches, jumps, subroutines, interrupts ------------------------------

// A taken branch costs one cycle, and one more when the target lies in
// another page than the instruction after the branch. In per-cycle mode
// those cycles read the next opcode while PCL is added, then the target
// with PCH not yet corrected. The chip polls interrupts after the opcode
// fetch of every branch, and again before the PCH correction of a taken
// branch that crosses a page, but not in the last cycle of a taken branch
// that does not: an interrupt that came during its operand or its extra
// cycle waits one instruction more.
template <class Bus, uint8_t CpuState::*Flag, uint8_t kTakenWhen>
inline void Branch(Bus m, uint16_t target) {
    CpuState& c = m.Cpu();
    if ((c.*Flag != 0) != (kTakenWhen != 0)) return;
    if constexpr (kPerCycle<Bus>) {
        CpuCycleState& e = m.CycleState();
        const uint8_t afterOpcode = e.sampledBefore;
        m.Read(c.PC);
        if (((c.PC ^ target) & 0xFF00) != 0) {
            m.Read(static_cast<uint16_t>((c.PC & 0xFF00) | (target & 0xFF)));
            e.sampledBefore = static_cast<uint8_t>(e.sampledBefore | afterOpcode);
        } else {
            e.sampledBefore = afterOpcode;
        }
    } else {
        AddCycles(c, 1u + (((c.PC ^ target) & 0xFF00) != 0));
    }
    c.PC = target;
}

template <class Bus>
inline void Jmp(Bus m, uint16_t a) { m.Cpu().PC = a; }

template <class Bus>
inline void Jsr(Bus m, uint16_t a) {
    // The return address pushed is the last byte of the JSR itself.
    const uint16_t last = static_cast<uint16_t>(m.Cpu().PC - 1);
    Push(m, static_cast<uint8_t>(last >> 8));
    Push(m, static_cast<uint8_t>(last));
    m.Cpu().PC = a;
}

// Per-cycle mode: the low byte is fetched, the stack read while the chip
// waits, PCH and PCL pushed (PC then holds the address of the high byte, so
// the pushes can change the byte fetched next), and the high byte fetched
// last.
template <class Bus>
inline void JsrSequence(Bus m) {
    CpuState& c = m.Cpu();
    const uint8_t low = FetchByte(m);
    if constexpr (kPerCycle<Bus>) StackDummyRead(m);
    Push(m, static_cast<uint8_t>(c.PC >> 8));
    Push(m, static_cast<uint8_t>(c.PC));
    const uint8_t high = m.Read(c.PC);
    c.PC = static_cast<uint16_t>(low | high << 8);
}

// In per-cycle mode RTS reads the pulled address before moving past it.
template <class Bus>
inline void Rts(Bus m) {
    if constexpr (kPerCycle<Bus>) StackDummyRead(m);
    const uint8_t low = Pull(m);
    const uint8_t high = Pull(m);
    if constexpr (kPerCycle<Bus>) m.Read(static_cast<uint16_t>(low | high << 8));
    m.Cpu().PC = static_cast<uint16_t>((low | high << 8) + 1);
}

template <class Bus>
inline void Rti(Bus m) {
    if constexpr (kPerCycle<Bus>) StackDummyRead(m);
    UnpackStatus(m.Cpu(), Pull(m));
    const uint8_t low = Pull(m);
    const uint8_t high = Pull(m);
    m.Cpu().PC = static_cast<uint16_t>(low | high << 8);
}

template <class Bus>
inline void Brk(Bus m) {
    if constexpr (kPerCycle<Bus>) {
        // The byte after the opcode has just been read; PC moves past it.
        m.Cpu().PC = static_cast<uint16_t>(m.Cpu().PC + 1);
        m.Cpu().B = 1;
        InterruptPushesAndVector(m, 0x10);  // bit 4 set: the handler can tell BRK from IRQ
        return;
    }
    // The byte after the opcode is skipped: the return address is PC + 1.
    const uint16_t ret = static_cast<uint16_t>(m.Cpu().PC + 1);
    Push(m, static_cast<uint8_t>(ret >> 8));
    Push(m, static_cast<uint8_t>(ret));
    m.Cpu().B = 1;
    Push(m, PackStatus(m.Cpu()));  // bit 4 set: the handler can tell BRK from IRQ
    m.Cpu().I = 1;
    m.Cpu().PC = ReadWord(m, 0xFFFE);
}

// --- Stack and flags -------------------------------------------------------

template <class Bus>
inline void Pha(Bus m) { Push(m, m.Cpu().A); }
template <class Bus>
inline void Php(Bus m) { Push(m, PackStatus(m.Cpu())); }
template <class Bus>
inline void Pla(Bus m) {
    if constexpr (kPerCycle<Bus>) StackDummyRead(m);
    SetNZ(m.Cpu(), m.Cpu().A = Pull(m));
}
template <class Bus>
inline void Plp(Bus m) {
    if constexpr (kPerCycle<Bus>) StackDummyRead(m);
    UnpackStatus(m.Cpu(), Pull(m));
}
template <class Bus>
inline void Clc(Bus m) { m.Cpu().C = 0; }
template <class Bus>
inline void Cld(Bus m) { m.Cpu().D = 0; }
template <class Bus>
inline void Cli(Bus m) { m.Cpu().I = 0; }
template <class Bus>
inline void Clv(Bus m) { m.Cpu().V = 0; }
template <class Bus>
inline void Sec(Bus m) { m.Cpu().C = 1; }
template <class Bus>
inline void Sed(Bus m) { m.Cpu().D = 1; }
template <class Bus>
inline void Sei(Bus m) { m.Cpu().I = 1; }

// NOPs of every length: the step has already fetched the operand bytes and
// nothing else is read. In per-cycle mode the NOPs with an address read it,
// as the chip does (NOP $DC0D acknowledges a CIA interrupt there).
template <class Bus>
inline void Nop(Bus) {}
template <class Bus>
inline void NopOperand(Bus, uint16_t) {}
template <class Bus>
inline void NopRead(Bus m, uint16_t a) {
    if constexpr (kPerCycle<Bus>) m.Read(a);
}

// The jam opcodes hang the real chip; here the bus is told (the C64 stops
// with an error and the run loop offers a restart).
template <class Bus>
inline void Kil(Bus m) {
    if constexpr (kPerCycle<Bus>) m.CycleState().jammed = 1;
    m.Jam();
}

// --- Undocumented read-modify-write combinations ---------------------------
// The memory step keeps its flags unless the accumulator step sets them
// again (C from the ASL of SLO survives the ORA). The second step takes the
// byte the chip has just written from inside the processor: the operand is
// read once, as for ASL or DEC, so DCP $DC0D acknowledges a CIA interrupt
// once and sees its flags (tests/programs/rmw_single_read.s).

template <class Bus>
inline void Slo(Bus m, uint16_t a) {
    Ora(m, ReadModifyWrite<ShiftLeft>(m, a));
}
template <class Bus>
inline void Rla(Bus m, uint16_t a) {
    And(m, ReadModifyWrite<RotateLeft>(m, a));
}
template <class Bus>
inline void Sre(Bus m, uint16_t a) {
    Eor(m, ReadModifyWrite<ShiftRight>(m, a));
}
template <class Bus>
inline void Rra(Bus m, uint16_t a) {
    const uint8_t r = ReadModifyWrite<RotateRight>(m, a);
    if constexpr (kPerCycle<Bus>) {
        NmosAddWithCarry(m.Cpu(), r);  // carry in from the ROR
    } else {
        AddWithCarry(m.Cpu(), r);  // carry in from the ROR
    }
}
template <class Bus>
inline void Dcp(Bus m, uint16_t a) {
    const uint8_t r = ReadModifyWrite<Decrement>(m, a);
    Compare(m.Cpu(), m.Cpu().A, r);
}
template <class Bus>
inline void Isc(Bus m, uint16_t a) {
    const uint8_t r = ReadModifyWrite<Increment>(m, a);
    if constexpr (kPerCycle<Bus>) {
        NmosSubtractWithBorrow(m.Cpu(), r);
    } else {
        SubtractWithBorrow(m.Cpu(), r);
    }
}

// --- Other undocumented operations -----------------------------------------
// The stores that AND with "high byte of the address plus one" model the
// chip's internal bus conflict on those opcodes; none of them sets flags.

template <class Bus>
inline void Sax(Bus m, uint16_t a) { m.Write(a, m.Cpu().A & m.Cpu().X); }

template <class Bus>
inline void Lax(Bus m, uint16_t a) {
    const uint8_t value = m.Read(a);  // one read feeds both registers
    Lda(m, value);
    Ldx(m, value);
}

// The 6510's "magic constant" of ANE and LXA: the bits of A that survive
// the internal bus conflict of these two opcodes. It varies between chips and
// with temperature; $EE is what most C64s show, and the test programs that
// use these opcodes measure it before they check against it.
constexpr uint8_t kMagicConstant = 0xEE;

// $AB: the whole-instruction machine loads the operand into A and X; the
// per-cycle one does as the chip: A = X = (A OR magic) AND operand.
template <class Bus>
inline void LaxImmediate(Bus m, uint16_t v) {
    if constexpr (kPerCycle<Bus>) v &= m.Cpu().A | kMagicConstant;
    Lda(m, v);
    Ldx(m, v);
}

template <class Bus>
inline void Las(Bus m, uint16_t a) {
    const uint8_t r = m.Cpu().SP & m.Read(a);
    m.Cpu().SP = m.Cpu().X = m.Cpu().A = r;
    SetNZ(m.Cpu(), r);
}

template <class Bus>
inline void Tas(Bus m, uint16_t a) {
    m.Cpu().SP = m.Cpu().A & m.Cpu().X;
    m.Write(a, m.Cpu().A & m.Cpu().X & HighPlusOne(a));
}

template <class Bus>
inline void Axa(Bus m, uint16_t a) { m.Write(a, m.Cpu().A & m.Cpu().X & HighPlusOne(a)); }
template <class Bus>
inline void Shx(Bus m, uint16_t a) { m.Write(a, m.Cpu().X & HighPlusOne(a)); }
template <class Bus>
inline void Shy(Bus m, uint16_t a) { m.Write(a, m.Cpu().Y & HighPlusOne(a)); }

template <class Bus>
inline void Anc(Bus m, uint16_t v) {
    And(m, v);
    m.Cpu().C = m.Cpu().N;
}

template <class Bus>
inline void Alr(Bus m, uint16_t v) {
    And(m, v);
    LsrA(m);
}

// The whole-instruction machine: AND, then ROR with ROR's flags, V kept.
// The per-cycle one does as the chip, whose ARR runs the AND through the
// adder: binary mode gives the ROR with C = bit 6 and V = bit 6 XOR bit 5 of
// the result; decimal mode takes N from the carry in, Z and V from the ROR,
// then corrects each digit of the result as ADC would the digits of the AND,
// the high digit's correction setting C.
template <class Bus>
inline void Arr(Bus m, uint16_t v) {
    if constexpr (kPerCycle<Bus>) {
        CpuState& c = m.Cpu();
        const uint8_t t = static_cast<uint8_t>(c.A & v);
        uint8_t r = static_cast<uint8_t>(t >> 1 | (c.C & 1) << 7);
        if (c.D == 0) {
            SetNZ(c, r);
            c.C = (r >> 6) & 1;
            c.V = ((r >> 6) ^ (r >> 5)) & 1;
        } else {
            c.N = c.C & 1;
            c.Z = r == 0;
            c.V = ((t ^ r) >> 6) & 1;
            if ((t & 0x0F) + (t & 0x01) > 5) r = static_cast<uint8_t>((r & 0xF0) | ((r + 6) & 0x0F));
            c.C = (t >> 4) + ((t >> 4) & 1) > 5;
            if (c.C) r = static_cast<uint8_t>(r + 0x60);
        }
        c.A = r;
        return;
    }
    And(m, v);
    RorA(m);  // V is left as it was
}

// $8B: the whole-instruction machine does TAX then AND; the per-cycle one as
// the chip: A = (A OR magic) AND X AND operand.
template <class Bus>
inline void Xaa(Bus m, uint16_t v) {
    if constexpr (kPerCycle<Bus>) {
        CpuState& c = m.Cpu();
        SetNZ(c, c.A = static_cast<uint8_t>((c.A | kMagicConstant) & c.X & v));
        return;
    }
    Tax(m);
    And(m, v);
}

// Per-cycle mode: SHA (zp),Y and abs,Y, SHX abs,Y, SHY abs,X and TAS abs,Y,
// operand fetch included. The chip stores the register value ANDed with the
// base address's high byte + 1, an internal bus conflict; when the index
// carries into the next page, that same value also replaces the high byte
// of the address written to. When RDY held the dummy read before the write
// (the VIC-II taking the bus), the AND drops out and the plain register value
// is stored. TAS first sets SP = A AND X. No flags change.
enum UnstableStoreKind : uint8_t { kStoreAX, kStoreX, kStoreY, kStoreTas };

template <class Bus, uint8_t kMode, uint8_t kKind>
inline void UnstableStore(Bus m) {
    CpuState& c = m.Cpu();
    uint16_t base;
    if constexpr (kMode == kIndirectIndexed) {
        base = ReadZeroPageWord(m, FetchByte(m));
    } else {
        base = FetchWord(m);
    }
    const uint8_t index = kMode == kAbsoluteX ? c.X : c.Y;
    const uint16_t address = static_cast<uint16_t>(base + index);
    m.Read(static_cast<uint16_t>((base & 0xFF00) | (address & 0xFF)));
    if constexpr (kKind == kStoreTas) c.SP = c.A & c.X;
    uint8_t value = kKind == kStoreX ? c.X : kKind == kStoreY ? c.Y : static_cast<uint8_t>(c.A & c.X);
    if (!m.ReadWasHeld()) value &= HighPlusOne(base);
    const bool crossed = (base & 0xFF) + index > 0xFF;
    m.Write(crossed ? static_cast<uint16_t>(value << 8 | (address & 0xFF)) : address, value);
}

// $CB: A AND X minus the operand into X, as the real chip does. The carry is
// "no borrow" as after CMP; decimal mode is ignored and A is unchanged.
template <class Bus>
inline void Sbx(Bus m, uint16_t v) {
    const uint8_t ax = m.Cpu().A & m.Cpu().X;
    Compare(m.Cpu(), ax, static_cast<uint8_t>(v));
    SetNZ(m.Cpu(), m.Cpu().X = static_cast<uint8_t>(ax - v));
}

}  // namespace op
