// Pause: the machine stands still at the frame end and the audio device is
// paused, while the window keeps taking events. Nothing spins: the wait
// sleeps in the host until an event or a key press arrives.
#include "app/app.h"
#include "app/window_commands.h"
#include "core/driver.h"
#include "app/status_message.h"
#include "core/machine.h"

namespace {

// Longest sleep between two looks at the keyboard while paused; a key press
// or a window event ends it at once.
constexpr int kPauseWaitMs = 250;

}  // namespace

void PauseCommand(Machine& m) {
    FrontEndState& front = m.front;
    front.paused = front.paused != 0 ? 0 : 1;
    m.host.SetMenuItemChecked(kMenuPause, front.paused != 0);
    if (front.paused != 0) {
        m.audio.SetPaused(true);
        SetStatusMessage(m, "*paused* (Pause key resumes)");
        m.host.SetStatusText(1, "paused", true);
    } else {
        m.audio.SetPaused(front.settings.soundOn == 0);
        SetStatusMessage(m, "*running*");
        // The frame rate is counted afresh from the next frame, and the
        // pacing starts from now instead of from the paused frame.
        front.frameCount = 0;
        front.nextFpsUpdate = 0;
        front.lastFrameTime = m.host.Milliseconds();
    }
}

void HoldWhilePaused(Machine& m) {
    while (m.front.paused != 0 && (m.runFlags & (kRunQuit | kRunError)) == 0) {
        const WindowEvent event = m.host.WaitEvent(kPauseWaitMs);
        if (event.kind != WindowEventKind::None) HandleWindowEvent(m, event);
        PollKeyboard(m);
        PollGamepad(m);
        // A reset or a loaded state reopens the audio device playing.
        if (m.front.paused != 0) m.audio.SetPaused(true);
    }
}
