// The 1541's 6502 cycle by cycle: the processor core's per-cycle mode
// (cpu/cpu.h) bound to the drive's bus, every access one cycle of the drive
// at 1,000,000 Hz, for the exact board (core/exact_bus.h). The line machine
// keeps the whole-instruction drive of drive/drive.h; which one runs is fixed
// when the drive comes onto the bus.
//
// One drive cycle, in order:
//   1. the disk turns one cycle under the head; a byte completed in it
//      pulses VIA 2's CA1 (latching port A) and, while CA2 (SOE) is high,
//      the SO pin, so V is set in this very cycle and the BVC that reads
//      its operand now falls through;
//   2. both VIAs' IRQ outputs as their last step left them reach the IRQ
//      line, which the processor samples when its access returns;
//   3. the processor's access through the drive's bus (drive/drive.h): a
//      VIA register read or written at this cycle, VIA 1's port B showing
//      the serial lines as they are now;
//   4. both VIAs step one cycle (timers, pulse outputs).
//
// The drive runs behind the machine and is caught up at every access of the
// machine to CIA2's port A (and every few thousand cycles besides), to that
// cycle exactly: the instruction under way there is cut and finished at the
// next catch-up (drive/drive_cycle_state.h), so the drive never runs ahead
// of the machine and each side sees the other's lines at the cycle of its
// access. The idle loop finder of drive/drive.h skips whole passes as on the
// line machine.
//
// Calling order: DriveBuild and BuildDriveCycleOpcodes, DriveResetCycles at power-
// on, DriveCatchUpCycles with the machine's cycle before anything looks at
// the drive; DriveSetOutsidePulls as for the whole-instruction drive.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"
#include "drive/drive.h"
#include "drive/drive_cycle_state.h"

struct DriveCycleBus;
// The per-cycle processor's decode table: the board keeps it beside the
// drive (the line machine's Drive stays as it is).
using DriveCycleOpcodes = OpcodeTable<DriveCycleBus>;
void BuildDriveCycleOpcodes(DriveCycleOpcodes& table);

// One run of the per-cycle drive: the cycles it may still run, and where the
// processor stands within its current step.
struct DriveCycleRun {
    Drive* d;
    DriveCycleState* e;
    const DriveCycleOpcodes* opcodes;
    int budget;     // cycles of the drive still to run in this catch-up
    uint8_t index;  // accesses made so far in the current step
    uint8_t cut;    // the budget ran out inside the step: its rest is not run
    uint8_t keep;   // the step may not fit: what its cycles read is kept
};

struct DriveCycleBus : PerCycleBus<DriveCycleBus> {
    DriveCycleRun* run;

    explicit DriveCycleBus(DriveCycleRun* r) : run(r) {}
    CpuState& Cpu() const { return run->d->state.cpu; }
    CpuCycleState& CycleState() const { return run->e->cycle; }
    const DriveCycleOpcodes& Opcodes() const { return *run->opcodes; }
    uint8_t ReadCycle(uint16_t address) const;
    void WriteCycle(uint16_t address, uint8_t value) const;
    bool ReadWasHeld() const { return false; }  // nothing holds the drive's RDY
    // The processor hangs (drive/drive.h); the front sees it in the record.
    void Jam() const {
        if (run->cut == 0) run->d->state.jammed = 1;
    }
};

// Power-on: as DriveReset, then the processor's own reset sequence.
void DriveResetCycles(Drive& d, DriveCycleState& e, const DriveCycleOpcodes& opcodes, int64_t machineCycle);
// Runs exactly `cycles` drive cycles (cutting the last instruction if it
// does not fit). Allocates nothing.
void DriveRunCycles(Drive& d, DriveCycleState& e, const DriveCycleOpcodes& opcodes, int cycles);
// Brings the drive up to the exact board's machine cycle: 31,250 drive
// cycles per 30,789 machine cycles (1,000,000 / 985,248), the remainder
// carried exactly; a jump of more than a second forward runs one second, a
// jump back runs nothing.
void DriveCatchUpCycles(Drive& d, DriveCycleState& e, const DriveCycleOpcodes& opcodes, int64_t machineCycle);
// Whether a record read from a file can be run.
bool DriveCycleStateValid(const DriveCycleState& e);
