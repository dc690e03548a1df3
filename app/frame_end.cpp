// The host's share of every emulated frame: the frame-rate text, presenting
// the visible window of the frame buffer, clearing it for the next frame,
// pacing to the PAL frame rate, then the window events.
#include <algorithm>
#include <string>

#include "core/board.h"
#include "app/emulator.h"
#include "media/drive_trap.h"
#include "core/paced_timing.h"
#include "app/app.h"
#include "app/sound.h"
#include "app/status_message.h"

namespace {

// How late a frame may be before the timetable starts again.
constexpr int64_t kMaxLateMs = 100;

// A figure shown after warp starts or ends counts only frames of the new
// kind, and comes this soon.
constexpr int64_t kFirstFigureMs = 500;

// The speed field: the frames of the last second (in warp the speed against
// the machine's 50 frames a second). A figure never mixes paced frames with
// warped ones: when warp starts or ends the count starts again, and until
// its first figure is due the field says only which kind of frames run.
void ShowSpeed(Emulator& e) {
    FrontEndState& front = e.front;
    const int64_t now = e.host.Milliseconds();
    if (front.warping != front.speedWarping) {
        front.speedWarping = front.warping;
        front.frameCount = 0;
        front.speedSince = now;
        front.nextFpsUpdate = now + kFirstFigureMs;
        e.host.SetStatusText(kStatusSpeed, front.warping != 0 ? "warp" : "fps", true);
        return;
    }
    ++front.frameCount;
    // nextFpsUpdate starts at 0 (and is set to 0 when a pause ends), so the
    // first frame of a fresh count shows "fps: 1".
    if (now <= front.nextFpsUpdate) return;
    const int64_t elapsed = front.nextFpsUpdate == 0 ? 0 : now - front.speedSince;
    const int64_t rate = elapsed > 0 ? (front.frameCount * 1000 + elapsed / 2) / elapsed : front.frameCount;
    e.host.SetStatusText(kStatusSpeed,
                         front.warping != 0 ? "warp: " + std::to_string(rate * 2) + "%" : "fps: " + std::to_string(rate),
                         true);
    front.frameCount = 0;
    front.speedSince = now;
    front.nextFpsUpdate = now + 1000;
}

}  // namespace

void EndFrame(Emulator& e) {
    FrontEndState& front = e.front;
    // The frame's sound first, so that it is queued before the pacing sleep.
    const bool heard = SidBeforeFrameEnd(e);
    ++front.framesEnded;
    ShowSpeed(e);

    // What the trap-served drive had to say during the frame.
    const std::string driveMessage = TakeDriveMessage(e.machine);
    if (!driveMessage.empty()) {
        SetStatusMessage(e, driveMessage);
    }

    // The visible picture is lines 14-297, columns 52-454: the host copies it
    // in rows straight out of the frame buffer. A host that can't draw this
    // frame just skips it.
    e.host.PresentScreen(VisiblePicture(e.machine), kFrameWidth);

    // The renderer draws only what is visible, so everything else must read
    // as black: the whole buffer starts every frame at zero.
    ClearPicture(e.machine);

    if (front.settings.vsyncOn != 0) PaceFrame(e);
    HandleEvents(e);
    SidAfterFrameEnd(e, heard);
}

void PaceFrame(Emulator& e) {
    FrontEndState& front = e.front;
    if (front.settings.vsyncOn == 0) return;
    // Frames are due every 20 ms on the clock on the line board, the
    // machine's 20,280 cycles each: 1,014,000 cycles a second, which the
    // sound's nominal period is made for; on the exact board every 19,656 /
    // 985,248 s (19.95 ms, 50.125 frames a second), kept on the millisecond
    // clock as whole milliseconds and a remainder, so that no fraction is
    // lost. lastFrameTime is the moment the previous frame was due, not
    // when its sleep ended, so a sleep that overshoots is made up by a
    // shorter one next time and the machine keeps real time on average. A
    // frame that is already late is not delayed; one so late that the
    // machine must have stood still (a dialog, a stalled host) starts the
    // timetable again from now rather than racing to catch up.
    const int64_t now = e.host.Milliseconds();
    const int64_t clock = front.frameClock > 0 ? front.frameClock : 1;
    const int64_t sum = front.lastFrameRemainder + front.frameCycles * 1000;
    const int64_t due = front.lastFrameTime + sum / clock;
    const int64_t remainder = sum % clock;
    if (now < due) {
        e.host.Sleep(static_cast<int>(due - now));
    } else if (now - due > kMaxLateMs) {
        front.lastFrameTime = now;
        front.lastFrameRemainder = 0;
        return;
    }
    front.lastFrameTime = due;
    front.lastFrameRemainder = remainder;
}
