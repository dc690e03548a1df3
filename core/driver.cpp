#include "core/driver.h"

#include <algorithm>

#include "cia/cia.h"
#include "core/machine.h"
#include "core/memory.h"
#include "core/board.h"
#include "core/serial_bus.h"
#include "core/c64_bus.h"
#include "core/exact_bus.h"
#include "sid/audio_output.h"
#include "sid/sid.h"
#include "vic/renderer.h"
#include "vic/vic.h"

void RaiseError(Machine& m, const std::string& text) {
    m.errorText = text;
    m.runFlags |= kRunError;
}

namespace {
constexpr uint64_t kDriveBatchCycles = 20000;
}  // namespace

bool MachineStep(Machine& m) {
    const int cycles = CpuStep(m);
    // The SID is clocked when something looks at it (core/sound.h); here it
    // is only owed the cycles.
    m.audioOutput.owedCycles += cycles;
    int done = 0;
    while (done < cycles) done += VicRun(m.vic, m.vicBus, cycles - done);
    CiaAdvanceTimers(m.cia1, m.cia1Bus, cycles);
    CiaAdvanceTimers(m.cia2, m.cia2Bus, cycles);
    // The real drive is otherwise caught up when the machine touches the
    // serial port (core/serial_bus.h); here it is kept within a few thousand
    // cycles of the machine, in batches.
    if (m.realDriveOn != 0) [[unlikely]] {
        if (CyclesBetween(m.realDrive.state.syncedCycle, m.cpu.cycleCounter) >= kDriveBatchCycles)
            CatchUpRealDrive(m);
    }
    return (m.runFlags & kRunError) == 0;
}

FrameResult TakeFrameStop(Machine& m) {
    if (m.runFlags & kRunError) return FrameResult::Error;
    if (m.runFlags & kRunDebugPort) {
        m.runFlags &= ~uint64_t{kRunDebugPort};
        return FrameResult::DebugPort;
    }
    m.vicBus.frameEnded = 0;
    return FrameResult::Ended;
}

FrameResult RunFrame(Machine& m, int64_t maxCycles) {
    // The board is chosen once per frame, never per cycle.
    if (m.boardModel != kBoardLine) return RunExactFrame(m, maxCycles);
    m.runFlags &= ~uint64_t{kRunDebugPort};
    m.vicBus.frameEnded = 0;
    const uint64_t start = static_cast<uint64_t>(m.cpu.cycleCounter);
    const uint64_t limit = maxCycles < 0 ? 0 : static_cast<uint64_t>(maxCycles);
    for (;;) {
        MachineStep(m);
        if ((m.vicBus.frameEnded | (m.runFlags & (kRunError | kRunDebugPort))) != 0) [[unlikely]] {
            return TakeFrameStop(m);
        }
        // The counter may wrap round (a state file can set it anywhere).
        if (static_cast<uint64_t>(m.cpu.cycleCounter) - start >= limit) [[unlikely]]
            return FrameResult::CycleLimit;
    }
}

void ResetInput(Machine& m) {
    ResetInputState(m.input);
    std::fill(std::begin(m.video.frameBuffer), std::end(m.video.frameBuffer), 0u);
    BuildPalette(m.video.palette);
}

void ColdStart(Machine& m) {
    m.boardModel = m.nextBoardModel;
    PowerOnMemory(m);
    BuildOpcodeTable(m);  // also clears CpuState
    InstallDriveTrap(m);  // a disk stays in drive 8 over a reset
    CiaReset(m.cia1);
    CiaReset(m.cia2);
    VicReset(m.vic);
    m.vicBus.frameEnded = 0;
    SidReset(m.sid);
    m.audioOutput.owedCycles = 0;
    ResetInput(m);
    if (m.boardModel == kBoardLine) {
        ResetCpu(m);
    } else {
        ExactColdStart(m);
    }
    m.lastNmiLines = 0;
    if (m.realDriveOn != 0) SetRealDrive(m, true);  // the reset line reaches the drive too
    m.runFlags = 0;
}
