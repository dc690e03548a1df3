// Runs a machine until it has ended a number of frames (with a cycle limit as
// a watchdog, so a machine that never ends a frame can't hang a test).
#pragma once

#include <cstdint>

#include "core/driver.h"
#include "core/machine.h"

inline void RunFrames(Machine& m, int frames) {
    const uint64_t target = m.front.framesEnded + static_cast<uint64_t>(frames);
    const int64_t maxSteps = int64_t{frames + 1} * 20280;  // an instruction takes at least 2 cycles
    for (int64_t steps = 0; m.front.framesEnded < target && steps < maxSteps; ++steps) {
        MachineStep(m);
        if (m.runFlags & kRunError) return;
    }
}

// A cold start with pacing off, so the test's frames run as fast as the host
// allows.
inline bool PowerOnUnpaced(Machine& m) {
    if (!PowerOn(m)) return false;
    m.front.settings.vsyncOn = 0;
    return true;
}
