// Runs a machine until it has ended a number of frames (with a cycle limit as
// a watchdog, so a machine that never ends a frame can't hang a test).
#pragma once

#include <cstdint>

#include "app/emulator.h"
#include "core/driver.h"
#include "core/machine.h"
#include "app/app.h"

inline void RunFrames(Emulator& m, int frames) {
    const uint64_t target = m.front.framesEnded + static_cast<uint64_t>(frames);
    for (int runs = 0; m.front.framesEnded < target && runs <= frames; ++runs) {
        if (RunFrame(m.machine, 2 * 20280) == FrameResult::Ended) EndFrame(m);
        if (m.machine.runFlags & kRunError) return;
    }
}

// A cold start with pacing off, so the test's frames run as fast as the host
// allows.
inline bool PowerOnUnpaced(Emulator& m) {
    if (!PowerOn(m)) return false;
    m.front.settings.vsyncOn = 0;
    return true;
}
