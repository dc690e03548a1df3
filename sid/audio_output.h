// Feeding the SID's samples to the audio device: one sample kept in every
// cyclesPerSample (43) clocks, 512 kept samples per queued buffer, and no new
// buffer while the device already holds 4096 bytes or more (the last slot is
// overwritten instead, so the delay never grows). Nothing is clocked unless
// sound and pacing are both on. The two counters below are process-wide in
// spirit (not reset by power-on, not saved) and are kept in range whatever a
// loaded state's cyclesPerSample holds; a period below 1 counts as 43.
#pragma once

#include <cstdint>
#include <string>

#include "core/audio_device.h"
#include "sid/sid.h"

struct AudioOutput {
    AudioDevice* device = nullptr;
    const uint8_t* soundOn = nullptr;  // HostSettings switches
    const uint8_t* vsyncOn = nullptr;
    int decimationCounter = 0;  // not reset by power-on, not saved
    int sampleIndex = 0;
};

constexpr int64_t kAudioQueueThresholdBytes = 4096;

// A kept sample into the buffer, and the full buffer to the device
// (audio_output.cpp). False when queueing failed.
bool KeepSample(SidState& sid, AudioOutput& out, int16_t sample);

// One cycle. False when queueing failed: ErrorText() of the device says why.
// Inline, as it runs once per processor cycle.
[[gnu::always_inline]] inline bool SidStep(SidState& sid, const SidTables& tables, AudioOutput& out) {
    // Without sound or without pacing the whole chip stands still: envelopes,
    // oscillators and the OSC3/ENV3 read-back freeze until both are on again.
    if (*out.soundOn == 0 || *out.vsyncOn == 0) return true;
    const int16_t sample = SidClock(sid, tables);

    // One sample kept in every cyclesPerSample clocks. The machine always
    // uses 43; a loaded state with a period below 1 gets 43 too.
    const unsigned period = sid.cyclesPerSample > 0 ? static_cast<unsigned>(sid.cyclesPerSample)
                                                    : unsigned{kSidCyclesPerSample};
    unsigned counter = static_cast<unsigned>(out.decimationCounter) + 1u;
    if (counter >= period) [[unlikely]]
        counter %= period;  // also pulls a stale counter back into range
    out.decimationCounter = static_cast<int>(counter);
    if (counter != 0) [[likely]]
        return true;
    return KeepSample(sid, out, sample);
}
AudioOpenResult OpenAudio(SidState& sid, AudioOutput& out);
void CloseAudio(AudioOutput& out);
std::string AudioErrorText(AudioOutput& out);
