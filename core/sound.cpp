// The SID clocked on demand.
#include "core/sound.h"

#include "core/board.h"
#include "core/exact_sound.h"
#include "core/machine.h"
#include "sid/audio_output.h"
#include "sid/sid_catch_up.h"

bool SoundHeard(const Machine& m) {
    const AudioOutput& out = m.audioOutput;
    return (*out.soundOn != 0) & (*out.vsyncOn != 0) & (out.deviceOpen != 0);
}

void CatchUpSid(Machine& m) {
    if (m.boardModel != kBoardLine) {
        CatchUpExactSid(m);
        return;
    }
    AudioOutput& out = m.audioOutput;
    int64_t owed = out.owedCycles;
    out.owedCycles = 0;
    if (owed <= 0) return;
    if (SoundHeard(m)) SidHear(m.sid, m.sidTables, out, owed);
    SidCatchUp(m.sid, m.sidTables, owed);
}

void CatchUpSilently(Machine& m) {
    if (m.boardModel != kBoardLine) {
        CatchUpExactSidSilently(m);
        return;
    }
    // The cycles owed so far were silent: they must not come out as a burst
    // of samples. The sound starts with a fresh period and buffer.
    SidCatchUp(m.sid, m.sidTables, m.audioOutput.owedCycles);
    m.audioOutput.owedCycles = 0;
    ResetAudioOutput(m.audioOutput);
}
