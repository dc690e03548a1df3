// The audio device on SDL2: queued mode, signed 16-bit, mono, 512-sample
// buffers, no callback; at 22,500 Hz for the line board, at the hardware's
// own rate for the exact board (see host/audio_device.h). Only SDL's audio subsystem is used; it is
// initialised by every Open and released by the matching Close, so each
// power-on starts with a fresh, empty queue.
#pragma once

#include <cstdint>

#include "host/audio_device.h"

class SdlAudio : public AudioDevice {
public:
    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() override;

    AudioOpenResult Open() override;
    void Close() override;
    void SetPaused(bool paused) override;
    int64_t QueuedBytes() override;
    int Queue(const int16_t* samples, int count) override;
    void ClearQueue() override;
    std::string ErrorText() override;
    int Rate() override { return rate_; }

private:
    uint32_t device_ = 0;        // SDL's id of the open output, 0 when closed
    bool initialised_ = false;   // the audio subsystem is ours to release
    int rate_ = kAudioLineRate;  // of the open output
};
