// The C64's binding of the processor core (cpu/cpu.h): the processor reads
// and writes through the memory map (core/memory.h), its registers are the
// Machine's CpuState and its decode table the Machine's own, which the drive
// trap may patch (core/drive_slot.h). The processor port at $0000/$0001
// lives in the memory map too; page zero holds no chip register, so the
// zero-page reads go straight to RAM, where the port keeps what it reads
// (core/memory.h).
//
// Every accessor is always_inline, as the core's bus helpers are (cpu/cpu.h):
// the memory map's RAM and KERNAL paths are then part of every execute
// routine, whatever the link-time inliner's budget leaves.
//
// The functions below are the processor's operations on a Machine; the
// driver calls CpuStep once per machine step.
#pragma once

#include <cstdint>

#include "core/machine.h"
#include "core/memory.h"
#include "cpu/cpu_state.h"
#include "cpu/opcode_table.h"

struct C64Bus {
    Machine* m;

    [[gnu::always_inline]] CpuState& Cpu() const { return m->cpu; }
    [[gnu::always_inline]] const OpcodeTable<C64Bus>& Opcodes() const { return m->opcodeTable; }
    [[gnu::always_inline]] uint8_t Read(uint16_t address) const { return ReadMemory(*m, address); }
    [[gnu::always_inline]] void Write(uint16_t address, uint8_t value) const { WriteMemory(*m, address, value); }
    [[gnu::always_inline]] uint8_t ReadZeroPage(uint8_t address) const { return m->memory.ram[address]; }
    [[gnu::always_inline]] uint8_t& LastNmiLines() const { return m->lastNmiLines; }
    void Jam() const;
};

// Clears CpuState and builds the decode table afresh.
void BuildOpcodeTable(Machine& m);
void ResetCpu(Machine& m);
int CpuStep(Machine& m);
void EnterIrq(Machine& m);
void EnterNmi(Machine& m);  // the RESTORE key's NMI, whatever I holds
