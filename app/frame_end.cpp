// The host's share of every emulated frame: the frame-rate text, presenting
// the visible window of the frame buffer, clearing it for the next frame,
// pacing to the PAL frame rate, then the window events.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/machine.h"
#include "app/app.h"

namespace {

// One PAL frame in milliseconds: 1000 / 50.125.
constexpr double kFramePeriodMs = 19.950124688279303;

}  // namespace

void EndFrame(Machine& m) {
    FrontEndState& front = m.front;
    ++front.framesEnded;
    ++front.frameCount;

    // nextFpsUpdate starts at 0, so the very first frame shows "fps: 1".
    if (m.host.Milliseconds() > front.nextFpsUpdate) {
        m.host.SetStatusText(1, "fps: " + std::to_string(front.frameCount), true);
        front.frameCount = 0;
        front.nextFpsUpdate = m.host.Milliseconds() + 1000;
    }

    // The visible picture is lines 14-297, columns 52-454: the host copies it
    // in rows straight out of the frame buffer. A host that can't draw this
    // frame just skips it.
    m.host.PresentScreen(m.video.frameBuffer + kFirstVisiblePixel, kFrameWidth);

    // The renderer draws only what is visible, so everything else must read
    // as black: the whole buffer starts every frame at zero.
    std::fill(std::begin(m.video.frameBuffer), std::end(m.video.frameBuffer), 0u);

    if (front.settings.vsyncOn != 0) PaceFrame(m);
    HandleEvents(m);
}

void PaceFrame(Machine& m) {
    FrontEndState& front = m.front;
    if (front.settings.vsyncOn == 0) return;
    // A frame that took 19 ms or more is not delayed, and later frames don't
    // catch up. The clock is monotonic; a negative e (lastFrameTime from a
    // different clock base) is treated as no work at all.
    const int64_t elapsed = std::max<int64_t>(0, m.host.Milliseconds() - front.lastFrameTime);
    if (elapsed < 19) {
        m.host.Sleep(static_cast<int>(std::lround(kFramePeriodMs - static_cast<double>(elapsed))));
    }
    front.lastFrameTime = m.host.Milliseconds();
}
