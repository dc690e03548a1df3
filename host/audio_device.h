// The host's audio output as the SID sees it: one playback stream of signed
// 16-bit mono samples at the rate the machine makes them
// (kAudioFrequency, sid/audio_output.h), 512-sample device buffers, fed by
// queueing (no callback). The SDL implementation lives in desktop/; tests
// and the headless runner use their own.
#pragma once

#include <cstdint>
#include <string>

constexpr int kAudioDeviceBufferSamples = 512;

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
};
