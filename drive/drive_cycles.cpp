// The 1541's processor cycle by cycle: its per-cycle binding, the cut and
// resumed instruction, the catch-up against the exact board.
#include "drive/drive_cycles.h"

#include <cstring>

#include "cpu/decode.h"
#include "drive/via.h"

namespace {

// Steps 1 and 2 of a drive cycle (drive/drive_cycles.h): the head, byte
// ready on CA1 and SO, the IRQ line. Returns whether SO set V.
inline uint8_t CycleStart(Drive& d) {
    DriveState& s = d.state;
    uint8_t overflow = 0;
    if (s.head.motor != 0) [[unlikely]] {
        if (DiskHeadStepCycle(s.head, d.disk.get()) && DriveByteReady(d)) {
            SetOverflow(s.cpu);
            overflow = 1;
        }
    }
    if (s.head.diskChange != 0) [[unlikely]] {
        DiskHeadChangeStep(s.head, s.cpu.cycleCounter, s.cpu.cycleCounter + 1);
        ++d.loops.events;
    }
    s.cpu.irqLines.irq = static_cast<uint8_t>((ViaIrq(s.via1) ? 1 : 0) | (ViaIrq(s.via2) ? 2 : 0));
    return overflow;
}

// Step 4: the VIAs' cycle after the access.
inline void CycleEnd(DriveState& s) {
    ViaStepCycle(s.via1);
    ViaStepCycle(s.via2);
}

// What a cycle run for the first time leaves for a replay of it, when the
// step may be cut.
inline void Keep(const DriveCycleRun& r, unsigned i, uint8_t value, uint8_t overflow, uint8_t irq) {
    if (r.keep == 0 || i >= kDriveStepMostCycles) return;
    DriveCycleState& e = *r.e;
    const auto bit = static_cast<uint8_t>(1u << i);
    e.cutValues[i] = value;
    e.cutIrq = static_cast<uint8_t>((e.cutIrq & ~bit) | (irq != 0 ? bit : 0));
    e.cutOverflow = static_cast<uint8_t>((e.cutOverflow & ~bit) | (overflow != 0 ? bit : 0));
}

// A cycle of a cut instruction run again: the processor sees what it saw
// then (the byte, V set by SO, the IRQ line); the board stays as it is.
inline uint8_t Replay(DriveCycleRun& r, unsigned i) {
    const DriveCycleState& e = *r.e;
    CpuState& c = r.d->state.cpu;
    if ((e.cutOverflow >> i) & 1) SetOverflow(c);
    c.irqLines.irq = (e.cutIrq >> i) & 1;
    r.index = static_cast<uint8_t>(i + 1);
    return e.cutValues[i];
}

// A step finished: nothing is kept between steps, so the record's bytes do
// not depend on where the catch-ups ended.
void ForgetCut(DriveCycleState& e) {
    std::memset(e.cutValues, 0, sizeof e.cutValues);
    e.cutIrq = e.cutOverflow = 0;
    e.cutCycles = 0;
}

}  // namespace

uint8_t DriveCycleBus::ReadCycle(uint16_t address) const {
    DriveCycleRun& r = *run;
    const unsigned i = r.index;
    if (i < r.e->cutCycles) [[unlikely]] return Replay(r, i);
    if (r.budget <= 0) [[unlikely]] {
        // Past the catch-up's end: this cycle and the rest of the step wait.
        r.cut = 1;
        return 0;
    }
    Drive& d = *r.d;
    const uint8_t overflow = CycleStart(d);
    const uint8_t value = DriveBus{&d}.Read(address);
    CycleEnd(d.state);
    Keep(r, i, value, overflow, d.state.cpu.irqLines.irq);
    r.index = static_cast<uint8_t>(i + 1);
    --r.budget;
    return value;
}

void DriveCycleBus::WriteCycle(uint16_t address, uint8_t value) const {
    DriveCycleRun& r = *run;
    const unsigned i = r.index;
    if (i < r.e->cutCycles) [[unlikely]] {
        Replay(r, i);  // the write was made when the cycle first ran
        return;
    }
    if (r.budget <= 0) [[unlikely]] {
        r.cut = 1;
        return;
    }
    Drive& d = *r.d;
    const uint8_t overflow = CycleStart(d);
    DriveBus{&d}.Write(address, value);
    CycleEnd(d.state);
    Keep(r, i, 0, overflow, d.state.cpu.irqLines.irq);
    r.index = static_cast<uint8_t>(i + 1);
    --r.budget;
}

void BuildDriveCycleOpcodes(DriveCycleOpcodes& table) { BuildOpcodeTable(table); }

void DriveResetCycles(Drive& d, DriveCycleState& e, const DriveCycleOpcodes& opcodes, int64_t machineCycle) {
    DriveReset(d, machineCycle);
    e = DriveCycleState{};
    // The reset sequence's seven cycles run the board as any others.
    DriveCycleRun r{&d, &e, &opcodes, kDriveStepMostCycles, 0, 0, 0};
    ResetCpu(DriveCycleBus(&r));
    e.cutCycles = 0;
}

void DriveRunCycles(Drive& d, DriveCycleState& e, const DriveCycleOpcodes& opcodes, int cycles) {
    DriveState& s = d.state;
    DriveCycleRun r{&d, &e, &opcodes, cycles + (s.owed > 0 ? s.owed : 0), 0, 0, 0};
    const DriveCycleBus bus(&r);
    while (r.budget > 0) {
        r.index = 0;
        const uint16_t pc = s.cpu.PC;
        if (r.budget < kDriveStepMostCycles) [[unlikely]] {
            // The step may not fit: it is run up to the budget's end and
            // the processor put back at its start, to be finished next time.
            const CpuState registers = s.cpu;
            const CpuCycleState latches = e.cycle;
            r.keep = 1;
            CpuStep(bus);
            r.keep = 0;
            if (r.cut != 0) {
                s.cpu = registers;
                e.cycle = latches;
                e.cutCycles = r.index;
                r.cut = 0;
                break;
            }
            ForgetCut(e);
        } else {
            CpuStep(bus);
            if (e.cutCycles != 0) [[unlikely]] ForgetCut(e);
        }
        d.loops.events += s.cpu.irqLines.irq != 0;
        if (s.cpu.PC < pc) [[unlikely]] {
            s.owed = r.budget;
            DriveJumpedBack(d);
            r.budget = s.owed;
        }
    }
    s.owed = 0;
}

void DriveCatchUpCycles(Drive& d, DriveCycleState& e, const DriveCycleOpcodes& opcodes, int64_t machineCycle) {
    const int cycles = DriveExactCyclesDue(d.state, machineCycle);
    if (cycles > 0) DriveRunCycles(d, e, opcodes, cycles);
}

bool DriveCycleStateValid(const DriveCycleState& e) {
    const CpuCycleState& c = e.cycle;
    return c.lastNmiLine <= 1 && c.nmiLatch <= 1 && c.sampledLatest <= 3 && c.sampledBefore <= 3 && c.jammed <= 1 &&
           e.cutCycles < kDriveStepMostCycles;
}
