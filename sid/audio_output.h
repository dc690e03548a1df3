// Feeding the SID's samples to the audio device at the device's own rate.
//
// The device plays 22,500 samples a second; the machine, paced at 20 ms a
// frame, runs 1,014,000 cycles a second. So one sample spans a fractional
// period of about 45.07 cycles, and each kept sample is the mean of
// SidClock's outputs over its period (a box filter: it keeps the average of
// what the chip produced rather than one value in 45, which would let the
// chip's high tones fold back as aliases). Full buffers of 512 samples wait
// in the output's own store until the application hands them to the device
// at the frame end (app/audio_feed.h): the chip never calls the device.
//
// Once a frame the period is nudged, by at most 0.5%, from the depth of the
// device's queue against a target of 768 samples (34 ms). The depth is taken
// at the frame end before the frame's samples join the queue, so it is the
// queue's low point: samples arrive in whole 512-sample buffers at frame
// ends, 20 ms apart, while the device takes whole 512-sample periods every
// 22.8 ms, so between two frame ends the queue holds from the target up to
// about two buffers more (34 to 57 ms, 45 ms on average). A low point of a
// buffer and a half leaves room for frames a few milliseconds late and for
// the rate control's own wobble, and keeps what is queued under 60 ms.
// Bounds: a queue found empty when a buffer arrives has run dry, and the
// lost latency is restored with silence (which the device was playing
// anyway) before the buffer; a queue above 250 ms (after a stall, a dialog,
// a device that stopped) is cleared once, so the delay never grows.
//
// Without a real-time device (the headless runner writing a WAV file) the
// period stays at its nominal value and nothing is adjusted, so a recording
// lasts as long as the emulated time it holds and a note has the pitch of the
// machine's clock.
//
// The exact board's samples come from its resampler (core/exact_sound.h)
// at the device's own rate (44,100 or 48,000 Hz as it opens), into a
// buffer of their own and the same store; the queue's target and bounds
// are the same times at that rate, and the rate control nudges the
// resampler's step as it nudges the line board's period.
//
// None of this is saved: state files keep `cyclesPerSample` at 43 and the
// record's `sampleBuffer` as before; the fractional period and the
// accumulator live here.
#pragma once

#include <cstdint>
#include <string>

#include "core/paced_timing.h"
#include "sid/sid.h"

// The rate of the samples the output makes; the host's device opens at it.
constexpr int kAudioFrequency = paced_timing::kSamplesPerSecond;
// The nominal period in cycles per sample, as a 32.32 fixed-point value.
using paced_timing::kNominalSamplePeriod;
// Target and bounds of the device queue, in samples.
constexpr int64_t kAudioTargetDepth = 768;  // 34 ms
constexpr int64_t kAudioClearDepth = kAudioFrequency / 4;  // 250 ms
// The largest nudge of the period, as a fraction of it.
constexpr double kAudioMaxAdjust = 0.005;

// Full buffers the store holds between two frame ends: a frame makes fewer
// than one, so this is room for a third of a second.
constexpr int kAudioPendingBuffers = 16;

struct AudioStats {
    int64_t samplesKept = 0;     // samples made from the chip's output
    int64_t samplesQueued = 0;   // of those, handed to the device
    int64_t silenceQueued = 0;   // silence put back after running dry
    int64_t buffersQueued = 0;
    int64_t dryQueues = 0;       // buffers that found the queue empty
    int64_t clears = 0;          // queues cleared above 250 ms
    int64_t overflows = 0;       // store found full: the rest of a catch-up went unheard
};

inline constexpr uint8_t kAudioSwitchOff = 0;

struct AudioOutput {
    // The owner's "Sound" and pacing switches, bound by it; off until then.
    const uint8_t* soundOn = &kAudioSwitchOff;
    const uint8_t* vsyncOn = &kAudioSwitchOff;
    // The device plays in real time: its queue is watched and the period
    // adjusted (the device's PlaysInRealTime, taken when it opens).
    uint8_t realTime = 1;
    uint8_t deviceOpen = 0;
    // No device: its failure has been shown (once per machine), and the
    // sound switched off for it, to come back when the device does.
    uint8_t missingShown = 0;
    uint8_t offForMissing = 0;
    // SID cycles the machine has run that the chip has not been clocked for
    // yet (the core brings it up to date; see core/sound.h).
    int64_t owedCycles = 0;

    // The box filter: the sum of SidClock's outputs in the current period,
    // the whole cycles of that period still to come and its length, and the
    // fraction of a cycle carried to the next period.
    int64_t sum = 0;
    int32_t cyclesLeft = 0;
    int32_t periodCycles = 0;
    uint64_t period = kNominalSamplePeriod;  // 32.32 fixed point
    uint32_t fraction = 0;
    int sampleIndex = 0;  // next slot of sid.sampleBuffer
    // Full buffers not yet handed to the device, oldest first.
    int pendingCount = 0;
    int16_t pending[kAudioPendingBuffers][kSidSampleBufferLength];
    double smoothedDepth = kAudioTargetDepth;
    AudioStats stats;

    // The device's rate as it opened (SetAudioRate), and the queue's target
    // and clearing depths in its samples: 34 ms and 250 ms.
    int32_t rate = kAudioFrequency;
    int64_t targetDepth = kAudioTargetDepth;
    int64_t clearDepth = kAudioClearDepth;
    // The exact board: the resampler's step (sid/sid_resampler.h), the rate
    // nudged by the rate control, and the buffer its samples fill (the line
    // board fills its SID record's).
    uint32_t resampleStep = kAudioFrequency;
    int16_t exactBuffer[kSidSampleBufferLength] = {};
};

// The device's rate (clamped to 8,000-192,000 Hz), with the depths and
// the resampler's step that follow from it.
void SetAudioRate(AudioOutput& out, int rate);

// One sample of the exact board's resampled output into its buffer, the
// full buffer into the store. False when the store is full.
bool KeepExactSample(AudioOutput& out, int16_t sample);

// The filter and buffer back to the start of a period and an empty buffer,
// the period nominal. Called when the device is (re)opened.
void ResetAudioOutput(AudioOutput& out);

// `cycles` SID cycles whose output is heard, counted down as they are
// clocked: the chip in runs (SidRun), each cycle's output into the box
// filter, every full buffer into the store; a quiet chip (see SidCatchUp),
// whose output stays the same from cycle to cycle, is jumped over. False
// when the store is full (nobody has taken the buffers); `cycles` then
// holds those not clocked.
bool SidHear(SidState& sid, const SidTables& tables, AudioOutput& out, int64_t& cycles);

// The period to `nominal` scaled by 1 + adjust, and the resampler's step to
// the rate divided by it (the application's rate control; adjust is at most
// kAudioMaxAdjust either way).
void SetSamplePeriod(AudioOutput& out, double adjust);
