// The MOS 6510 processor.
//
// One CpuStep executes exactly one instruction, preceded when due by one
// interrupt entry, and returns the cycles that took; the driver then steps
// the other chips. Every memory access, dummy reads included, goes through
// ReadMemory/WriteMemory so that chip registers see it; only the operands of
// the zero-page loads and the pointers of (zp,X) and (zp),Y are read straight
// from page zero, which is RAM in every banking and holds no chip register.
//
// Emulated: all 256 opcodes with their base cycles, page-crossing and branch
// cycles and the page-crossing dummy read; decimal mode; IRQ (level) and NMI
// (edge). Not emulated: the per-cycle bus pattern inside an instruction, so a
// chip sees an instruction's accesses in order but all in the same cycle.
//
// Calling order: BuildOpcodeTable (clears CpuState) and ResetCpu at power-on,
// then CpuStep per instruction.
//
// Files: cpu.cpp (step, interrupts, reset), addressing.h (operand fetch and
// the per-opcode execute routines), operations.h (what each instruction
// does), opcode_table.cpp (the decode table).
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "cpu/cpu_state.h"
#include "cpu/opcode_table.h"

struct Machine;

void BuildOpcodeTable(Machine& m);
void SetOpcodeEntry(OpcodeTable& table, uint8_t opcode, const char* mnemonic, ExecuteFn operation,
                    uint8_t mode, uint8_t baseCycles, uint8_t pageCrossing);
void ResetCpu(Machine& m);
int CpuStep(Machine& m);
void EnterIrq(Machine& m);
void EnterNmi(Machine& m);

// The bus helpers below run several times per instruction, so they live here
// to be inlined into every execute routine.

// The byte at PC; PC moves on, wrapping at $FFFF.
inline uint8_t FetchByte(Machine& m) {
    const uint8_t value = ReadMemory(m, m.cpu.PC);
    m.cpu.PC = static_cast<uint16_t>(m.cpu.PC + 1);
    return value;
}

// Little-endian word; the high byte's address wraps only at $FFFF, never
// inside a page.
inline uint16_t ReadWord(Machine& m, uint16_t address) {
    const uint8_t low = ReadMemory(m, address);
    const uint8_t high = ReadMemory(m, static_cast<uint16_t>(address + 1));
    return static_cast<uint16_t>(low | high << 8);
}

inline uint16_t FetchWord(Machine& m) {
    const uint16_t word = ReadWord(m, m.cpu.PC);
    m.cpu.PC = static_cast<uint16_t>(m.cpu.PC + 2);
    return word;
}

// The stack is page $01; SP wraps within the page.
inline void Push(Machine& m, uint8_t value) {
    WriteMemory(m, static_cast<uint16_t>(0x100 | m.cpu.SP), value);
    m.cpu.SP = static_cast<uint8_t>(m.cpu.SP - 1);
}

inline uint8_t Pull(Machine& m) {
    m.cpu.SP = static_cast<uint8_t>(m.cpu.SP + 1);
    return ReadMemory(m, static_cast<uint16_t>(0x100 | m.cpu.SP));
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
