// The audio device on SDL2: queued mode, 22,500 Hz, signed 16-bit, mono,
// 512-sample buffers, no callback.
#pragma once

#include "core/audio_device.h"

class SdlAudio : public AudioDevice {
public:
    ~SdlAudio() override;
    AudioOpenResult Open() override;
    void Close() override;
    void SetPaused(bool paused) override;
    int64_t QueuedBytes() override;
    int Queue(const int16_t* samples, int count) override;
    std::string ErrorText() override;

private:
    bool open_ = false;
};
