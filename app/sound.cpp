// The audio device's comings and goings, and the frame's sound handed to it.
#include "app/sound.h"

#include <string>

#include "app/audio_feed.h"
#include "app/menu_ids.h"
#include "files/status_message.h"
#include "core/driver.h"
#include "core/machine.h"
#include "core/paced_timing.h"
#include "core/sound.h"
#include "sid/audio_output.h"

namespace {

// A silent chip is caught up at a frame end once it is owed this much: one
// emulated second, so that no later register access waits long for it.
constexpr int64_t kSilentCatchUpCycles = paced_timing::kCyclesPerSecond;

void ShowSwitch(Machine& m, bool on) {
    m.front.settings.soundOn = on ? 1 : 0;
    m.host.SetMenuItemChecked(kMenuSound, on);
}

}  // namespace

bool SidBeforeFrameEnd(Machine& m) {
    if (SoundHeard(m)) {
        // The queue's depth is taken before the frame's samples join it: its
        // lowest point, the one that must never reach zero.
        AdjustSamplePeriod(m.audioOutput);
        CatchUpSid(m);
        if (!FeedAudioDevice(m.audioOutput)) [[unlikely]]
            RaiseError(m, "SID: " + AudioErrorText(m.audioOutput));
        return true;
    }
    if (m.audioOutput.owedCycles > kSilentCatchUpCycles) CatchUpSid(m);
    return false;
}

void SidAfterFrameEnd(Machine& m, bool heardBefore) {
    if (heardBefore || !SoundHeard(m)) return;
    CatchUpSilently(m);
}

bool OpenSound(Machine& m) {
    AudioOutput& out = m.audioOutput;
    out.owedCycles = 0;
    const AudioOpenResult result = OpenAudio(m.sid, out);
    if (result == AudioOpenResult::Ok) {
        if (out.offForMissing) {
            out.offForMissing = 0;
            ShowSwitch(m, true);
        }
        return true;
    }
    // No device: the machine runs silent and the status bar says so, with
    // the audio library's reason the first time. Nothing stops the start:
    // a machine without sound is still a machine.
    std::string note = kNoAudioDeviceNote;
    if (!out.missingShown) {
        out.missingShown = 1;
        const std::string reason = AudioErrorText(out);
        note += std::string(" (") + (result == AudioOpenResult::InitFailed ? "SDL_Init" : "SDL_OpenAudioDevice") +
                (reason.empty() ? "" : ": " + reason) + ")";
    }
    SetStatusMessage(m, note);
    if (m.front.settings.soundOn) out.offForMissing = 1;
    ShowSwitch(m, false);
    return false;
}

void SetSound(Machine& m, bool on) {
    AudioOutput& out = m.audioOutput;
    if (on && !out.deviceOpen) {
        CatchUpSid(m);  // silent until now
        CloseAudio(out);
        if (OpenAudio(m.sid, out) != AudioOpenResult::Ok) {
            // Off for want of a device, not by choice: remembered as on.
            out.offForMissing = 1;
            ShowSwitch(m, false);
            SetStatusMessage(m, kNoAudioDeviceNote);
            return;
        }
    }
    out.offForMissing = 0;
    ShowSwitch(m, on);
    m.audio.SetPaused(!on);
}
