// Pause: the machine stands still at the frame end and the audio device is
// paused, while the window keeps taking events. Nothing spins: the wait
// sleeps in the host until an event or a key press arrives.
#include "app/app.h"
#include "app/window_commands.h"
#include "core/board.h"
#include "app/status_message.h"
#include "app/emulator.h"

namespace {

// Longest sleep between two looks at the keyboard while paused; a key press
// or a window event ends it at once.
constexpr int kPauseWaitMs = 250;

}  // namespace

void PauseCommand(Emulator& e) {
    FrontEndState& front = e.front;
    front.paused = front.paused != 0 ? 0 : 1;
    e.host.SetMenuItemChecked(kMenuPause, front.paused != 0);
    if (front.paused != 0) {
        e.audio.SetPaused(true);
        SetStatusMessage(e, "*paused* (Pause key resumes)");
        e.host.SetStatusText(1, "paused", true);
    } else {
        e.audio.SetPaused(front.settings.soundOn == 0);
        SetStatusMessage(e, "*running*");
        // The frame rate is counted afresh from the next frame, and the
        // pacing starts from now instead of from the paused frame.
        front.frameCount = 0;
        front.nextFpsUpdate = 0;
        front.lastFrameTime = e.host.Milliseconds();
    }
}

void HoldWhilePaused(Emulator& e) {
    while (e.front.paused != 0 && !QuitRequested(e.machine) && !EmulationFailed(e.machine)) {
        const WindowEvent event = e.host.WaitEvent(kPauseWaitMs);
        if (event.kind != WindowEventKind::None) HandleWindowEvent(e, event);
        PollKeyboard(e);
        PollGamepad(e);
        // A reset or a loaded state reopens the audio device playing.
        if (e.front.paused != 0) e.audio.SetPaused(true);
    }
}
