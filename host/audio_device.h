// The host's audio output as the SID sees it: one playback stream of signed
// 16-bit mono samples, 512-sample device buffers, fed by queueing (no
// callback). The rate is the board's to ask for before Open: the line
// board's 22,500 Hz (kAudioFrequency, sid/audio_output.h), which the
// library converts for the hardware, or the hardware's own rate (the exact
// board's resampler makes any rate), which Rate then tells. The SDL implementation lives in desktop/; tests
// and the headless runner use their own.
#pragma once

#include <cstdint>
#include <string>

constexpr int kAudioDeviceBufferSamples = 512;
// What AskRate takes: the line board's stream, or the device's own rate.
constexpr int kAudioLineRate = 22500;
constexpr int kAudioOwnRate = 0;
// The rate a device with no hardware of its own reports for kAudioOwnRate.
constexpr int kAudioDefaultOwnRate = 48000;

enum class AudioOpenResult { Ok, InitFailed, OpenFailed };

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Initialises the audio subsystem, opens the output and starts playback.
    virtual AudioOpenResult Open() = 0;
    // Pauses playback, then closes the output. Harmless when not open.
    virtual void Close() = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual int64_t QueuedBytes() = 0;
    // Appends samples to the device queue; negative on failure.
    virtual int Queue(const int16_t* samples, int count) = 0;
    // Drops everything queued and not yet played.
    virtual void ClearQueue() = 0;
    // Whether the device plays its queue in real time. The audio output
    // then watches the queue's depth and keeps it near its target; a device
    // that writes a file takes the stream at its nominal rate.
    virtual bool PlaysInRealTime() { return true; }
    // The library's last error message.
    virtual std::string ErrorText() = 0;
    // The rate the next Open asks for (kAudioLineRate or kAudioOwnRate).
    void AskRate(int rate) { askedRate_ = rate; }
    int AskedRate() const { return askedRate_; }
    // The rate of the open device, in samples a second.
    virtual int Rate() { return askedRate_ != kAudioOwnRate ? askedRate_ : kAudioDefaultOwnRate; }

private:
    int askedRate_ = kAudioLineRate;
};
