// The host's share of every emulated frame: the frame-rate text, presenting
// the visible window of the frame buffer, clearing it for the next frame,
// pacing to the PAL frame rate, then the window events.
#include <algorithm>
#include <string>

#include "core/machine.h"
#include "core/paced_timing.h"
#include "app/app.h"
#include "app/sound.h"

namespace {

// The frame period on the host's millisecond clock, and how late a frame
// may be before the timetable starts again.
constexpr int64_t kFrameMs = paced_timing::kFrameMilliseconds;
constexpr int64_t kMaxLateMs = 100;

}  // namespace

void EndFrame(Machine& m) {
    FrontEndState& front = m.front;
    // The frame's sound first, so that it is queued before the pacing sleep.
    const bool heard = SidBeforeFrameEnd(m);
    ++front.framesEnded;
    ++front.frameCount;

    // nextFpsUpdate starts at 0, so the very first frame shows "fps: 1".
    if (m.host.Milliseconds() > front.nextFpsUpdate) {
        // In warp the speed, against the machine's 50 frames a second.
        const std::string text = front.warping != 0 ? "warp: " + std::to_string(front.frameCount * 2) + "%"
                                                    : "fps: " + std::to_string(front.frameCount);
        m.host.SetStatusText(kStatusSpeed, text, true);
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
    SidAfterFrameEnd(m, heard);
}

void PaceFrame(Machine& m) {
    FrontEndState& front = m.front;
    if (front.settings.vsyncOn == 0) return;
    // Frames are due every 20 ms on the clock, the machine's 20,280 cycles
    // each: 1,014,000 cycles a second, which the sound's nominal period is
    // made for. lastFrameTime is the moment the previous frame was due, not
    // when its sleep ended, so a sleep that overshoots is made up by a
    // shorter one next time and the machine keeps real time on average. A
    // frame that is already late is not delayed; one so late that the
    // machine must have stood still (a dialog, a stalled host) starts the
    // timetable again from now rather than racing to catch up.
    const int64_t now = m.host.Milliseconds();
    const int64_t due = front.lastFrameTime + kFrameMs;
    if (now < due) {
        m.host.Sleep(static_cast<int>(due - now));
        front.lastFrameTime = due;
    } else if (now - due > kMaxLateMs) {
        front.lastFrameTime = now;
    } else {
        front.lastFrameTime = due;
    }
}
