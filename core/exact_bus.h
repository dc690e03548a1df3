// The exact PAL C64: the processor core in per-cycle mode (cpu/cpu.h) on
// the 6569 and two 6526 or 6526A CIAs, every access a cycle of the board at
// 985,248 Hz. One cycle, in the order the chips' headers document:
//
//   1. the VIC-II's step (its first-half fetch, its pixels, its second-half
//      access when it takes the bus); BA for this cycle in vic.ba;
//   2. the CIAs' interrupt outputs as their last step left them reach the
//      IRQ (CIA1) and NMI (CIA2) lines beside the VIC-II's and RESTORE's;
//      the TOD pins follow the 50 Hz pulse;
//   3. the processor's access through the memory map (core/memory.h), with
//      the exact chips behind $D000 (core/exact_io.h), unless it is a read
//      while BA is low: the 6510 holds its read cycle (RDY) and the board
//      runs the cycle without it, counting it, until BA rises;
//   4. the CIAs' steps end the cycle (made lazily, at the next cycle's
//      start or at once over a quiet stretch: core/exact_bus.cpp); the SID
//      is owed it (core/exact_sound.h).
//
// The frame ends when the VIC-II ends line 311. The real 1541's processor
// runs cycle by cycle too (drive/drive_cycles.h), caught up against
// 1,000,000 / 985,248 exactly: to the cycle of every access to CIA2's port A
// (an instruction of its own under way there is stopped and finished at the
// next catch-up), so each side sees the other's lines at the cycle of its
// access, and every few thousand cycles in between.
#pragma once

#include <cstdint>

#include "core/driver.h"
#include "core/machine.h"
#include "cpu/cpu.h"

// The board's clock and frame: 63 cycles x 312 lines at 985,248 Hz.
constexpr int64_t kExactCyclesPerSecond = 985248;
constexpr int64_t kExactCyclesPerFrame = 63 * 312;

void ExactBoardCycleStart(Machine& m);
void ExactBoardCycleEnd(Machine& m);
uint8_t ExactBoardRead(Machine& m, uint16_t address);
void ExactBoardWrite(Machine& m, uint16_t address, uint8_t value);

struct ExactBus : PerCycleBus<ExactBus> {
    Machine* m;

    explicit ExactBus(Machine* machine) : m(machine) {}
    CpuState& Cpu() const { return m->cpu; }
    CpuCycleState& CycleState() const { return m->exact.cycle; }
    const OpcodeTable<ExactBus>& Opcodes() const { return m->exactOpcodes; }
    uint8_t ReadCycle(uint16_t address) const {
        m->exact.readHeld = 0;
        for (;;) {
            ExactBoardCycleStart(*m);
            if (m->exact.vic.ba != 0) break;
            // RDY low: the read is repeated next cycle.
            ExactBoardCycleEnd(*m);
            AddCycles(m->cpu, 1);
            m->exact.readHeld = 1;
        }
        const uint8_t value = ExactBoardRead(*m, address);
        ExactBoardCycleEnd(*m);
        return value;
    }
    void WriteCycle(uint16_t address, uint8_t value) const {
        ExactBoardCycleStart(*m);  // writes are never held
        ExactBoardWrite(*m, address, value);
        ExactBoardCycleEnd(*m);
    }
    bool ReadWasHeld() const { return m->exact.readHeld != 0; }
    void Jam() const { RaiseError(*m, "CPU: Jam occured."); }
};

// Once per Machine: the exact board's decode table.
void BuildExactOpcodeTable(Machine& m);
// The exact board's part of a cold start (after memory, input and the
// drive slot): its chips reset, the processor through its reset sequence.
void ExactColdStart(Machine& m);
// RunFrame (core/driver.h) on the exact board.
FrameResult RunExactFrame(Machine& m, int64_t maxCycles);
// The serial lines the exact board's CIA2 pulls (SerialLine bits of
// drive/drive.h), for the real drive coming onto the bus.
uint8_t ExactSerialPulls(const Machine& m);
// The drive trap's place in the exact board's table (core/drive_slot.h).
void InstallExactDriveTrap(Machine& m, bool trap);

// State files (files/exact_save_state.h). Whether the board's records, read
// from a file for a board of `model` (kBoardC64 or kBoardC64C), can be run:
// both CIAs of that model's chip, and every counter, index and flag of the
// chips within the range their steps keep them in. A record added to
// ExactBoard is checked here too, unless its chip keeps every index in
// bounds whatever the record holds.
bool ExactBoardValid(const ExactBoard& board, uint8_t model);
// What the records don't hold, derived once they are loaded and the board
// runs as `model`: the CIAs' step for the model, the VIC-II's bank from
// CIA2's port A (the drive trap's place in the decode table is kept for both
// boards by InstallDriveTrap, the banking by UpdateBanking).
void ExactBoardLoaded(Machine& m, uint8_t model);
