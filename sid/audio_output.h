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

// One cycle. False when queueing failed: ErrorText() of the device says why.
bool SidStep(SidState& sid, const SidTables& tables, AudioOutput& out);
AudioOpenResult OpenAudio(SidState& sid, AudioOutput& out);
void CloseAudio(AudioOutput& out);
std::string AudioErrorText(AudioOutput& out);
