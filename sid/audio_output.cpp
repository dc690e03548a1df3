// The SID's samples on their way to the audio device.
#include "sid/audio_output.h"

#include <cstring>

namespace {
constexpr unsigned kLastSlot = kSidSampleBufferLength - 1;
}  // namespace

// Every cyclesPerSample-th clock: the sample goes to the next slot of the
// buffer, and a full buffer to the device.
bool KeepSample(SidState& sid, AudioOutput& out, int16_t sample) {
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
