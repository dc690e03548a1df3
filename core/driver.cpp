#include "core/driver.h"

#include <algorithm>

#include "cia/cia.h"
#include "core/machine.h"
#include "core/memory.h"
#include "core/sound.h"
#include "core/c64_bus.h"
#include "sid/audio_output.h"
#include "sid/sid.h"
#include "vic/renderer.h"
#include "vic/vic.h"

void SetStatusMessage(Machine& m, const std::string& text) { m.host.SetStatusText(0, text, false); }

void RaiseError(Machine& m, const std::string& text) {
    m.errorText = text;
    m.runFlags |= kRunError;
}

bool MachineStep(Machine& m) {
    const int cycles = CpuStep(m);
    // The SID is clocked when something looks at it (core/sound.h); here it
    // is only owed the cycles.
    m.audioOutput.owedCycles += cycles;
    int done = 0;
    while (done < cycles) done += VicRun(m.vic, m.vicBus, cycles - done);
    CiaAdvanceTimers(m.cia1, m.cia1Bus, cycles);
    CiaAdvanceTimers(m.cia2, m.cia2Bus, cycles);
    return (m.runFlags & kRunError) == 0;
}

void ResetInput(Machine& m) {
    ResetInputState(m.input);
    std::fill(std::begin(m.video.frameBuffer), std::end(m.video.frameBuffer), 0u);
    BuildPalette(m.video.palette);
    m.front.lastFrameTime = m.host.Milliseconds();
}

bool PowerOn(Machine& m) {
    PowerOnMemory(m);
    BuildOpcodeTable(m);  // also clears CpuState
    InstallDriveTrap(m);  // a disk stays in drive 8 over a reset
    CiaReset(m.cia1);
    CiaReset(m.cia2);
    VicReset(m.vic);
    CloseAudio(m.audioOutput);
    SidReset(m.sid);
    // Without an audio device the machine runs silent (core/sound.h).
    const bool sound = OpenSound(m);
    ResetInput(m);
    ResetCpu(m);
    m.runFlags = 0;
    SetStatusMessage(m, sound ? m.readyText : kNoAudioDeviceNote);
    return sound;
}
