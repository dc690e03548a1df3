// The audio device's comings and goings, and the frame's sound handed to it.
#include "app/sound.h"

#include <string>

#include "app/audio_feed.h"
#include "app/menu_ids.h"
#include "app/status_message.h"
#include "core/board.h"
#include "app/emulator.h"
#include "core/paced_timing.h"
#include "sid/audio_output.h"

namespace {

// A silent chip is caught up at a frame end once it is owed this much: one
// emulated second, so that no later register access waits long for it.
constexpr int64_t kSilentCatchUpCycles = paced_timing::kCyclesPerSecond;

void ShowSwitch(Emulator& e, bool on) {
    e.front.settings.soundOn = on ? 1 : 0;
    e.host.SetMenuItemChecked(kMenuSound, on);
}

}  // namespace

bool SidBeforeFrameEnd(Emulator& e) {
    if (SoundHeard(e.machine)) {
        // The queue's depth is taken before the frame's samples join it: its
        // lowest point, the one that must never reach zero.
        AdjustSamplePeriod(e.audio, SoundOutput(e.machine));
        CatchUpSid(e.machine);
        if (!FeedAudioDevice(e.audio, SoundOutput(e.machine))) [[unlikely]]
            RaiseError(e.machine, "SID: " + AudioErrorText(e.audio));
        return true;
    }
    if (SoundOutput(e.machine).owedCycles > kSilentCatchUpCycles) CatchUpSid(e.machine);
    return false;
}

void SidAfterFrameEnd(Emulator& e, bool heardBefore) {
    if (heardBefore || !SoundHeard(e.machine)) return;
    CatchUpSilently(e.machine);
}

bool OpenSound(Emulator& e) {
    AudioOutput& out = SoundOutput(e.machine);
    out.owedCycles = 0;
    e.audio.AskRate(WantedSoundRate(e.machine));
    const AudioOpenResult result = OpenAudio(e.audio, out);
    if (result == AudioOpenResult::Ok) {
        SoundDeviceOpened(e.machine);
        if (out.offForMissing) {
            out.offForMissing = 0;
            ShowSwitch(e, true);
        }
        return true;
    }
    // No device: the machine runs silent and the status bar says so, with
    // the audio library's reason the first time. Nothing stops the start:
    // a machine without sound is still a machine.
    std::string note = kNoAudioDeviceNote;
    if (!out.missingShown) {
        out.missingShown = 1;
        const std::string reason = AudioErrorText(e.audio);
        note += std::string(" (") + (result == AudioOpenResult::InitFailed ? "SDL_Init" : "SDL_OpenAudioDevice") +
                (reason.empty() ? "" : ": " + reason) + ")";
    }
    SetStatusMessage(e, note);
    if (e.front.settings.soundOn) out.offForMissing = 1;
    ShowSwitch(e, false);
    return false;
}

void SetSound(Emulator& e, bool on) {
    AudioOutput& out = SoundOutput(e.machine);
    if (on && !out.deviceOpen) {
        CatchUpSid(e.machine);  // silent until now
        CloseAudio(e.audio, out);
        e.audio.AskRate(WantedSoundRate(e.machine));
        if (OpenAudio(e.audio, out) == AudioOpenResult::Ok) {
            SoundDeviceOpened(e.machine);
        } else {
            // Off for want of a device, not by choice: remembered as on.
            out.offForMissing = 1;
            ShowSwitch(e, false);
            SetStatusMessage(e, kNoAudioDeviceNote);
            return;
        }
    }
    out.offForMissing = 0;
    ShowSwitch(e, on);
    e.audio.SetPaused(!on);
}
