// Running the machine test programs of tests/programs in-process: a machine
// with the free ROMs, sound and pacing off, the program loaded at $C000 and
// started there at once, and the exit-code port as the verdict.
#pragma once

#include <cstdint>
#include <string>

#include "app/app.h"
#include "core/driver.h"
#include "app/program_loader.h"
#include "tests/support/test_machine.h"
#include "vic/renderer.h"

namespace integration {

// The exit-code port is switched on: the programs report through $D7FF.
inline void SilenceAndPowerOn(TestMachine& t) {
    t->machine.debugPortOn = 1;
    t->front.settings.soundOn = 0;
    t->front.settings.vsyncOn = 0;
    PowerOn(*t);
}

// Steps until `frames` more frame ends have happened or an emulation error.
inline void RunFrames(TestMachine& t, int frames) {
    const uint64_t target = t->front.framesEnded + static_cast<uint64_t>(frames);
    while (t->front.framesEnded < target && !(t->machine.runFlags & kRunError)) RunOneFrame(*t);
}

// Loads and starts the program, then steps until it writes its verdict or
// maxFrames frames have passed. Returns the verdict, or -1 without one.
inline int RunToVerdict(TestMachine& t, const std::string& name, int maxFrames) {
    SilenceAndPowerOn(t);
    if (!LoadProgram(*t, TestMachine::ProgramPath(name), true)) return -2;
    const uint64_t limit = t->front.framesEnded + static_cast<uint64_t>(maxFrames);
    while (t->machine.debugPortValue < 0 && t->front.framesEnded < limit && !(t->machine.runFlags & kRunError)) {
        RunOneFrame(*t);
    }
    return t->machine.debugPortValue;
}

// The presented picture at frame-buffer column `column` of raster line
// `line` (the picture starts at column 52 of line 14).
inline uint32_t PresentedPixel(const TestMachine& t, int column, int line) {
    const int x = column - 52;
    const int y = line - 14;
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight || t.host.screen.empty()) return 0xDEADBEEF;
    return t.host.screen[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
}

inline uint32_t Colour(const TestMachine& t, int colour) { return t.machine->machine.video.palette[colour & 15]; }

}  // namespace integration
