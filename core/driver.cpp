#include "core/driver.h"

#include <algorithm>

#include "cia/cia.h"
#include "core/machine.h"
#include "core/memory.h"
#include "cpu/cpu.h"
#include "sid/audio_output.h"
#include "sid/sid.h"
#include "vic/renderer.h"
#include "vic/vic.h"

void SetStatusMessage(Machine& m, const std::string& text) { m.host.SetStatusText(0, text, false); }

void RaiseError(Machine& m, const std::string& text) {
    m.errorText = text;
    m.runFlags |= kRunError;
}

namespace {

// The SID's cycle step does nothing at all unless sound and pacing are both
// on: while either is off the VIC-II can take the instruction's cycles in a
// row. Only the frame end, inside a VIC-II step, can flip the switches.
inline bool SidClocks(const AudioOutput& out) { return (*out.soundOn != 0) & (*out.vsyncOn != 0); }

}  // namespace

bool MachineStep(Machine& m) {
    const int cycles = CpuStep(m);
    int done = 0;
    while (done < cycles) {
        if (SidClocks(m.audioOutput)) {
            if (!SidStep(m.sid, m.sidTables, m.audioOutput)) {
                // The remaining cycles are not stepped and the timers not advanced.
                RaiseError(m, "SID: " + AudioErrorText(m.audioOutput));
                return false;
            }
            VicStep(m.vic, m.vicBus);
            ++done;
        } else {
            // Stops early after a line start, whose frame end may have
            // switched the sound on.
            done += VicRun(m.vic, m.vicBus, cycles - done);
        }
    }
    CiaAdvanceTimers(m.cia1, m.cia1Bus, cycles);
    CiaAdvanceTimers(m.cia2, m.cia2Bus, cycles);
    return true;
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
    const AudioOpenResult audio = OpenAudio(m.sid, m.audioOutput);
    if (audio != AudioOpenResult::Ok) {
        // There is no silent mode: without an audio output the program ends.
        m.host.MessageBox(audio == AudioOpenResult::InitFailed ? "SDL_Init" : "SDL_OpenAudioDevice",
                          AudioErrorText(m.audioOutput), true, MessageButtons::Ok);
        m.runFlags |= kRunQuit;
        return false;
    }
    ResetInput(m);
    ResetCpu(m);
    m.runFlags = 0;
    SetStatusMessage(m, m.readyText);
    return true;
}
