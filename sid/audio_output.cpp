// The SID's samples on their way to the audio device.
#include "sid/audio_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sid/sid_catch_up.h"
#include "sid/sid_run.h"

namespace {

constexpr int kLastSlot = kSidSampleBufferLength - 1;

// The next period: its whole cycles, with the fraction carried over.
void StartPeriod(AudioOutput& out) {
    const uint64_t end = uint64_t{out.fraction} + out.period;
    out.periodCycles = static_cast<int32_t>(end >> 32);
    out.fraction = static_cast<uint32_t>(end);
    out.cyclesLeft = out.periodCycles;
    out.sum = 0;
}

// The mean of the period's outputs, rounded to the nearest.
int16_t Mean(int64_t sum, int32_t cycles) {
    const int64_t n = std::max<int32_t>(cycles, 1);
    const int64_t mean = sum >= 0 ? (sum + n / 2) / n : -((-sum + n / 2) / n);
    return static_cast<int16_t>(std::clamp<int64_t>(mean, -32767, 32767));
}

// The sample at the end of a period into the buffer, and the full buffer
// into the store. False when the store is full.
bool KeepSample(SidState& sid, AudioOutput& out) {
    const int16_t sample = Mean(out.sum, out.periodCycles);
    StartPeriod(out);
    ++out.stats.samplesKept;
    const int index = std::clamp(out.sampleIndex, 0, kLastSlot);
    sid.sampleBuffer[index] = sample;
    if (index < kLastSlot) {
        out.sampleIndex = index + 1;
        return true;
    }
    // The buffer is full. If the store is too, the index stays on the last
    // slot and the next sample offers the buffer again.
    out.sampleIndex = kLastSlot;
    if (out.pendingCount >= kAudioPendingBuffers) {
        ++out.stats.overflows;
        return false;
    }
    std::memcpy(out.pending[out.pendingCount++], sid.sampleBuffer, sizeof out.pending[0]);
    out.sampleIndex = 0;
    return true;
}

// Cycles of output into the box filter: `outputs` one per cycle, or the
// same `value` for `cycles` cycles when outputs is null. A period ends when
// its count of cycles is used up (or at once, for a count below one).
bool Feed(SidState& sid, AudioOutput& out, const int16_t* outputs, int16_t value, int64_t cycles) {
    int64_t done = 0;
    while (done < cycles) {
        const int64_t step = std::min<int64_t>(cycles - done, std::max(out.cyclesLeft, 1));
        if (outputs) {
            int64_t sum = 0;
            for (int64_t i = done; i < done + step; ++i) sum += outputs[i];
            out.sum += sum;
        } else {
            out.sum += value * step;
        }
        out.cyclesLeft -= static_cast<int32_t>(step);
        done += step;
        if (out.cyclesLeft <= 0 && !KeepSample(sid, out)) return false;
    }
    return true;
}

}  // namespace

void ResetAudioOutput(AudioOutput& out) {
    out.period = kNominalSamplePeriod;
    out.resampleStep = static_cast<uint32_t>(out.rate);
    out.fraction = 0;
    out.sampleIndex = 0;
    out.pendingCount = 0;
    out.smoothedDepth = static_cast<double>(out.targetDepth);
    StartPeriod(out);
}

void SetAudioRate(AudioOutput& out, int rate) {
    rate = std::clamp(rate, 8000, 192000);
    out.rate = rate;
    // 768 samples at 22,500 Hz, the same 34 ms at any rate.
    out.targetDepth = kAudioTargetDepth * rate / kAudioFrequency;
    out.clearDepth = rate / 4;
    out.resampleStep = static_cast<uint32_t>(rate);
    out.smoothedDepth = static_cast<double>(out.targetDepth);
}

bool KeepExactSample(AudioOutput& out, int16_t sample) {
    ++out.stats.samplesKept;
    const int index = std::clamp(out.sampleIndex, 0, kLastSlot);
    out.exactBuffer[index] = sample;
    if (index < kLastSlot) {
        out.sampleIndex = index + 1;
        return true;
    }
    out.sampleIndex = kLastSlot;
    if (out.pendingCount >= kAudioPendingBuffers) {
        ++out.stats.overflows;
        return false;
    }
    std::memcpy(out.pending[out.pendingCount++], out.exactBuffer, sizeof out.pending[0]);
    out.sampleIndex = 0;
    return true;
}

bool SidHear(SidState& sid, const SidTables& tables, AudioOutput& out, int64_t& cycles) {
    int16_t outputs[kSidRunLength];
    while (cycles > 0) {
        const int run = static_cast<int>(std::min<int64_t>(cycles, kSidRunLength));
        SidRun(sid, tables, outputs, run);
        cycles -= run;
        if (!Feed(sid, out, outputs, 0, run)) return false;
        int16_t quietOutput = 0;
        if (cycles >= 2 && SidQuietOutput(sid, tables, quietOutput)) {
            // All but the last cycle, which works out the held values again.
            const int64_t jump = std::min(cycles - 1, kSidLongestJump);
            SidJumpQuiet(sid, tables, jump);
            cycles -= jump;
            if (!Feed(sid, out, nullptr, quietOutput, jump)) return false;
        }
    }
    return true;
}

void SetSamplePeriod(AudioOutput& out, double adjust) {
    adjust = std::clamp(adjust, -kAudioMaxAdjust, kAudioMaxAdjust);
    out.period = static_cast<uint64_t>(static_cast<double>(kNominalSamplePeriod) * (1.0 + adjust));
    // A deeper queue: each sample spans more of the chip's cycles, fewer
    // output instants a cycle.
    out.resampleStep = static_cast<uint32_t>(std::lround(out.rate / (1.0 + adjust)));
}
