// The MOS 6510 / 6502 processor core, bound at compile time to the bus it
// runs on.
//
// One CpuStep executes exactly one instruction, preceded when due by one
// interrupt entry, and returns the cycles that took; the caller then steps
// the other chips. Every memory access, dummy reads included, goes through
// the bus so that chip registers see it; only the operands of the zero-page
// loads and the pointers of (zp,X) and (zp),Y go through the bus's page-zero
// read, which a bus may serve straight from RAM when no chip register lives
// in page zero.
//
// Emulated: all 256 opcodes with their base cycles, page-crossing and branch
// cycles and the page-crossing dummy read; decimal mode; IRQ (level) and NMI
// (edge); the SO input (SetOverflow). Not emulated: the per-cycle bus pattern
// inside an instruction, so a chip sees an instruction's accesses in order
// but all in the same cycle. The 6510's processor port is not part of the
// core: it is the C64's bus that answers at $0000/$0001.
//
// A bus is a small value (in practice one pointer), copied into every
// execute routine, with these members:
//
//   CpuState& Cpu() const;                 the registers this processor runs on
//   const OpcodeTable<Bus>& Opcodes() const;   its decode table, built with
//                                          BuildOpcodeTable (cpu/decode.h)
//   uint8_t Read(uint16_t address) const;
//   void Write(uint16_t address, uint8_t value) const;
//   uint8_t ReadZeroPage(uint8_t address) const;   zero-page operands and
//                                          pointers; the same byte Read gives
//   uint8_t& LastNmiLines() const;         the NMI byte after the previous
//                                          step, for the edge detection
//   void Jam() const;                      a jam opcode ran; the chip hangs
//
// Calling order: BuildOpcodeTable and ResetCpu at power-on, then CpuStep per
// instruction.
//
// Files: cpu.h (step, interrupts, reset, bus helpers), addressing.h (operand
// fetch and the per-opcode execute routines), operations.h (what each
// instruction does), decode.h (the decode table), opcode_table.h (its
// entries).
#pragma once

#include <cstdint>

#include "cpu/cpu_state.h"
#include "cpu/opcode_table.h"

// The bus helpers below run several times per instruction; they are inlined
// into every execute routine.

// The byte at PC; PC moves on, wrapping at $FFFF.
template <class Bus>
inline uint8_t FetchByte(Bus bus) {
    CpuState& c = bus.Cpu();
    const uint8_t value = bus.Read(c.PC);
    c.PC = static_cast<uint16_t>(c.PC + 1);
    return value;
}

// Little-endian word; the high byte's address wraps only at $FFFF, never
// inside a page.
template <class Bus>
inline uint16_t ReadWord(Bus bus, uint16_t address) {
    const uint8_t low = bus.Read(address);
    const uint8_t high = bus.Read(static_cast<uint16_t>(address + 1));
    return static_cast<uint16_t>(low | high << 8);
}

template <class Bus>
inline uint16_t FetchWord(Bus bus) {
    CpuState& c = bus.Cpu();
    const uint16_t word = ReadWord(bus, c.PC);
    c.PC = static_cast<uint16_t>(c.PC + 2);
    return word;
}

// The stack is page $01; SP wraps within the page.
template <class Bus>
inline void Push(Bus bus, uint8_t value) {
    CpuState& c = bus.Cpu();
    bus.Write(static_cast<uint16_t>(0x100 | c.SP), value);
    c.SP = static_cast<uint8_t>(c.SP - 1);
}

template <class Bus>
inline uint8_t Pull(Bus bus) {
    CpuState& c = bus.Cpu();
    c.SP = static_cast<uint8_t>(c.SP + 1);
    return bus.Read(static_cast<uint16_t>(0x100 | c.SP));
}

// Status byte as pushed by PHP and BRK: bits 4 and 5 set. Interrupt entries
// clear bit 4 themselves. Flags are masked so that a state file holding a
// flag byte other than 0 or 1 cannot set foreign bits.
inline uint8_t PackStatus(const CpuState& cpu) {
    return static_cast<uint8_t>((cpu.C & 1) | (cpu.Z & 1) << 1 | (cpu.I & 1) << 2 | (cpu.D & 1) << 3 |
                                0x30 | (cpu.V & 1) << 6 | (cpu.N & 1) << 7);
}

// PLP and RTI: bits 4 and 5 are ignored and B is left alone.
inline void UnpackStatus(CpuState& cpu, uint8_t status) {
    cpu.C = status & 1;
    cpu.Z = (status >> 1) & 1;
    cpu.I = (status >> 2) & 1;
    cpu.D = (status >> 3) & 1;
    cpu.V = (status >> 6) & 1;
    cpu.N = status >> 7;
}

// The SO pin: its falling edge sets V, whatever the instruction is doing. A
// bus that wires it (a disk drive's byte-ready line) calls this when the line
// falls; the C64 leaves it unconnected.
inline void SetOverflow(CpuState& cpu) { cpu.V = 1; }

// Shared by IRQ and NMI: return address and status (bit 4 clear, so the
// handler can tell a hardware interrupt from BRK) on the stack, I set, jump
// through the vector.
template <class Bus>
void EnterInterrupt(Bus bus, uint16_t vector) {
    CpuState& c = bus.Cpu();
    Push(bus, static_cast<uint8_t>(c.PC >> 8));
    Push(bus, static_cast<uint8_t>(c.PC));
    Push(bus, PackStatus(c) & 0xEF);
    c.PC = ReadWord(bus, vector);
    c.I = 1;
    AddCycles(c, 7);
}

template <class Bus>
void EnterIrq(Bus bus) {
    // While I is set the request stays pending for as long as a source holds
    // its bit.
    if (bus.Cpu().I) return;
    EnterInterrupt(bus, 0xFFFE);
}

// Entered whatever I holds.
template <class Bus>
void EnterNmi(Bus bus) {
    EnterInterrupt(bus, 0xFFFA);
}

// At most one entry per step: a new NMI edge wins and a pending IRQ waits for
// the next step.
template <class Bus>
[[gnu::noinline]] void TakeInterrupt(Bus bus, bool nmiEdge) {
    if (nmiEdge) {
        EnterNmi(bus);
    } else {
        EnterIrq(bus);
    }
}

// IrqLines and the reserved byte stay as they were (cleared at power-on).
template <class Bus>
void ResetCpu(Bus bus) {
    CpuState& c = bus.Cpu();
    c.C = c.Z = c.I = c.D = c.V = c.N = 0;
    c.B = 1;
    c.A = c.X = c.Y = c.SP = 0;
    c.PC = ReadWord(bus, 0xFFFC);
    c.cycleCounter = 6;
}

template <class Bus>
inline int CpuStep(Bus bus) {
    CpuState& c = bus.Cpu();
    const int64_t start = c.cycleCounter;

    // The NMI is taken on the line's change from zero to non-zero only: a
    // source that holds its bit gives one NMI. The IRQ is a level.
    uint8_t& lastNmi = bus.LastNmiLines();
    const uint8_t nmi = c.irqLines.nmi;
    const bool nmiEdge = nmi != 0 && lastNmi == 0;
    if (nmiEdge || c.irqLines.irq != 0) [[unlikely]] {
        TakeInterrupt(bus, nmiEdge);
    }
    lastNmi = c.irqLines.nmi;

    const OpcodeEntry<Bus>& entry = bus.Opcodes()[FetchByte(bus)];
    entry.execute(bus);
    AddCycles(c, entry.baseCycles);
    return static_cast<int>(CyclesBetween(start, c.cycleCounter));
}
