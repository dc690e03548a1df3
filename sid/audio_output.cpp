// The SID's samples on their way to the audio device.
#include "sid/audio_output.h"

#include <cstring>

namespace {
constexpr unsigned kLastSlot = kSidSampleBufferLength - 1;
}  // namespace

bool SidStep(SidState& sid, const SidTables& tables, AudioOutput& out) {
    // Without sound or without pacing the whole chip stands still: envelopes,
    // oscillators and the OSC3/ENV3 read-back freeze until both are on again.
    if (*out.soundOn == 0 || *out.vsyncOn == 0) return true;
    const int16_t sample = SidClock(sid, tables);

    // One sample kept in every cyclesPerSample clocks. The machine always
    // uses 43; a loaded state with a period below 1 gets 43 too.
    const unsigned period = sid.cyclesPerSample > 0 ? static_cast<unsigned>(sid.cyclesPerSample)
                                                    : unsigned{kSidCyclesPerSample};
    unsigned counter = static_cast<unsigned>(out.decimationCounter) + 1u;
    if (counter >= period) counter %= period;  // also pulls a stale counter back into range
    out.decimationCounter = static_cast<int>(counter);
    if (counter != 0) return true;

    unsigned index = static_cast<unsigned>(out.sampleIndex);
    if (index > kLastSlot) index = kLastSlot;
    sid.sampleBuffer[index] = sample;
    if (index < kLastSlot) {
        out.sampleIndex = static_cast<int>(index + 1);
        return true;
    }
    out.sampleIndex = static_cast<int>(kLastSlot);
    // The buffer is full. While the device still holds 4096 bytes or more the
    // newest sample keeps replacing the last slot: samples are dropped rather
    // than letting the delay grow when the emulation runs ahead of the device.
    if (out.device->QueuedBytes() >= kAudioQueueThresholdBytes) return true;
    int16_t buffer[kSidSampleBufferLength];  // the record is packed: copy to aligned storage
    std::memcpy(buffer, sid.sampleBuffer, sizeof buffer);
    if (out.device->Queue(buffer, kSidSampleBufferLength) < 0) return false;
    out.sampleIndex = 0;
    return true;
}

AudioOpenResult OpenAudio(SidState& sid, AudioOutput& out) {
    const AudioOpenResult result = out.device->Open();
    if (result == AudioOpenResult::Ok) sid.audioDevice = 1;
    return result;
}

void CloseAudio(AudioOutput& out) { out.device->Close(); }

std::string AudioErrorText(AudioOutput& out) { return out.device->ErrorText(); }
