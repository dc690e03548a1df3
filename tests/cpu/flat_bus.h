// The processor core bound to a flat 64 KB of RAM: no chips, no banking, no
// processor port. The single-instruction tests and the functional test run
// on it; what the C64's chips see of the processor is tested on the C64's
// own bus (tests/cpu/cpu_fixture.h).
#pragma once

#include <cstdint>

#include "cpu/cpu.h"
#include "cpu/cpu_state.h"
#include "cpu/opcode_table.h"

struct FlatBus;

struct FlatMachine {
    CpuState cpu{};
    uint8_t ram[65536]{};
    uint8_t lastNmiLines = 0;
    int jams = 0;  // jam opcodes run
    OpcodeTable<FlatBus> opcodeTable{};
};

struct FlatBus {
    FlatMachine* f;

    CpuState& Cpu() const { return f->cpu; }
    const OpcodeTable<FlatBus>& Opcodes() const { return f->opcodeTable; }
    uint8_t Read(uint16_t address) const { return f->ram[address]; }
    void Write(uint16_t address, uint8_t value) const { f->ram[address] = value; }
    uint8_t ReadZeroPage(uint8_t address) const { return f->ram[address]; }
    uint8_t& LastNmiLines() const { return f->lastNmiLines; }
    void Jam() const { ++f->jams; }
};

// Builds the machine's decode table (tests/cpu/flat_bus.cpp).
void BuildOpcodeTable(FlatMachine& f);

inline int CpuStep(FlatMachine& f) { return CpuStep(FlatBus{&f}); }
inline void ResetCpu(FlatMachine& f) { ResetCpu(FlatBus{&f}); }
