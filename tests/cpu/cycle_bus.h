// The processor core in per-cycle mode on a flat 64 KB of RAM: every access
// is one cycle, and the bus counts the cycles, can record each access
// (address, value, read or write), drives the IRQ and NMI lines from given
// cycles on, and holds read cycles while a scripted RDY is low, as the board
// does for the VIC-II's BA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/cpu_state.h"
#include "cpu/cycle_state.h"
#include "cpu/opcode_table.h"

struct CycleBus;

struct CycleMachine {
    struct Access {
        uint16_t address;
        uint8_t value;
        bool write;
        bool held;  // a read cycle repeated while RDY was low
    };
    // Cycles [from, until) of the bus's count, counted from 1; 0 = never.
    struct Window {
        int64_t from = 0;
        int64_t until = INT64_MAX;
        bool Holds(int64_t cycle) const { return from != 0 && cycle >= from && cycle < until; }
    };

    CpuState cpu{};
    CpuCycleState cycle{};
    uint8_t ram[65536]{};
    int jams = 0;
    OpcodeTable<CycleBus> opcodeTable{};

    int64_t cycles = 0;  // bus cycles so far; the access being made is in cycle cycles + 1
    Window irq, nmi, rdyLow;
    bool recording = false;
    bool lastReadHeld = false;
    std::vector<Access> log;

    // The lines as the board would set them for this cycle.
    void BeginCycle() {
        ++cycles;
        cpu.irqLines.irq = irq.Holds(cycles) ? 1 : 0;
        cpu.irqLines.nmi = nmi.Holds(cycles) ? 1 : 0;
    }
    void Record(uint16_t address, uint8_t value, bool write, bool held) {
        if (recording) log.push_back({address, value, write, held});
    }
    // The log as text, one "R1000=A9" or "W01FF=10" per cycle (a held read
    // is marked "H"), separated by spaces.
    std::string LogText() const;
};

struct CycleBus : PerCycleBus<CycleBus> {
    CycleMachine* f;

    explicit CycleBus(CycleMachine* machine) : f(machine) {}
    CpuState& Cpu() const { return f->cpu; }
    CpuCycleState& CycleState() const { return f->cycle; }
    const OpcodeTable<CycleBus>& Opcodes() const { return f->opcodeTable; }
    uint8_t ReadCycle(uint16_t address) const {
        f->lastReadHeld = false;
        for (;;) {
            f->BeginCycle();
            if (!f->rdyLow.Holds(f->cycles)) break;
            f->Record(address, f->ram[address], false, true);
            AddCycles(f->cpu, 1);
            f->lastReadHeld = true;
        }
        f->Record(address, f->ram[address], false, false);
        return f->ram[address];
    }
    void WriteCycle(uint16_t address, uint8_t value) const {
        f->BeginCycle();  // RDY does not hold a write
        f->Record(address, value, true, false);
        f->ram[address] = value;
    }
    bool ReadWasHeld() const { return f->lastReadHeld; }
    void Jam() const { ++f->jams; }
};

// Builds the machine's decode table (tests/cpu/cycle_bus.cpp).
void BuildOpcodeTable(CycleMachine& f);

inline int CpuStep(CycleMachine& f) { return CpuStep(CycleBus(&f)); }
inline void ResetCpu(CycleMachine& f) { ResetCpu(CycleBus(&f)); }
