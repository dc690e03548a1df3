// The runner's audio device for --wav: every queued buffer goes straight to
// a mono 16-bit PCM WAV file, so memory stays flat however long the
// recording. It does not play in real time, so the audio output keeps the
// nominal sample period and the file lasts as long as the emulated time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/audio_device.h"

// The most sample bytes a WAV file can hold: its sizes are 32-bit, and the
// header counts in the file's size.
constexpr uint64_t kWavMaxDataBytes = 0xFFFFFFFFu - 44;

class WavAudio : public AudioDevice {
public:
    WavAudio() = default;
    // A smaller limit on the samples' bytes than the format's 4 GB, for tests.
    explicit WavAudio(uint64_t maxDataBytes) : maxDataBytes_(maxDataBytes) {}
    WavAudio(const WavAudio&) = delete;
    WavAudio& operator=(const WavAudio&) = delete;
    ~WavAudio() override;

    // Creates the file with a header for no samples. False when it can't.
    bool Create(const std::string& path, int sampleRate);
    // The file's rate changed before its first sample: the machine became
    // another board (a state of it loaded) before the run.
    void SetRate(int sampleRate) {
        if (dataBytes_ == 0) sampleRate_ = sampleRate;
    }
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
    // The file's rate, whatever is asked: the runner creates it at the
    // board's.
    int Rate() override { return sampleRate_ != 0 ? sampleRate_ : AudioDevice::Rate(); }
    std::string ErrorText() override { return error_; }

private:
    std::FILE* file_ = nullptr;
    int sampleRate_ = 0;
    uint64_t dataBytes_ = 0;
    uint64_t maxDataBytes_ = kWavMaxDataBytes;
    bool failed_ = false;
    std::string error_;
};
