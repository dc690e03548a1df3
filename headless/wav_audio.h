// The runner's audio device for --wav: every queued buffer goes straight to
// a mono 16-bit PCM WAV file, so memory stays flat however long the
// recording. It does not play in real time, so the audio output keeps the
// nominal sample period and the file lasts as long as the emulated time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/audio_device.h"

class WavAudio : public AudioDevice {
public:
    WavAudio() = default;
    WavAudio(const WavAudio&) = delete;
    WavAudio& operator=(const WavAudio&) = delete;
    ~WavAudio() override;

    // Creates the file with a header for no samples. False when it can't.
    bool Create(const std::string& path, int sampleRate);
    // Writes the final sizes into the header and closes the file. False when
    // anything could not be written.
    bool Finish();

    AudioOpenResult Open() override { return AudioOpenResult::Ok; }
    void Close() override {}
    void SetPaused(bool) override {}
    int64_t QueuedBytes() override { return 0; }
    int Queue(const int16_t* samples, int count) override;
    void ClearQueue() override {}
    bool PlaysInRealTime() override { return false; }
    std::string ErrorText() override { return error_; }

private:
    std::FILE* file_ = nullptr;
    int sampleRate_ = 0;
    uint64_t dataBytes_ = 0;
    bool failed_ = false;
    std::string error_;
};
