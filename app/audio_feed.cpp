#include "app/audio_feed.h"

#include <algorithm>
#include <cstring>

#include "sid/audio_output.h"
#include "sid/sid.h"

static_assert(kAudioFrequency == kAudioLineRate);

namespace {

bool QueueBuffer(AudioDevice& device, AudioOutput& out, const int16_t* buffer) {
    if (out.realTime) {
        int64_t depth = device.QueuedBytes() / 2;
        if (depth > out.clearDepth) {
            device.ClearQueue();
            ++out.stats.clears;
            depth = 0;
        } else if (depth == 0) {
            ++out.stats.dryQueues;
        }
        // The target's worth of silence: 768 samples at 22,500 Hz, the
        // same 34 ms at the exact board's rate.
        for (int64_t left = depth == 0 ? out.targetDepth : 0; left > 0;) {
            static const int16_t kSilence[kAudioTargetDepth] = {};
            constexpr int64_t kSilenceLength = sizeof kSilence / sizeof kSilence[0];
            const int n = static_cast<int>(std::min(left, kSilenceLength));
            if (device.Queue(kSilence, n) < 0) return false;
            out.stats.silenceQueued += n;
            left -= n;
        }
    }
    if (device.Queue(buffer, kSidSampleBufferLength) < 0) return false;
    out.stats.samplesQueued += kSidSampleBufferLength;
    ++out.stats.buffersQueued;
    return true;
}

}  // namespace

bool FeedAudioDevice(AudioDevice& device, AudioOutput& out) {
    int sent = 0;
    bool ok = true;
    while (sent < out.pendingCount) {
        if (!QueueBuffer(device, out, out.pending[sent])) {
            ok = false;
            break;
        }
        ++sent;
    }
    const int left = out.pendingCount - sent;
    if (sent != 0 && left != 0) std::memmove(out.pending[0], out.pending[sent], sizeof out.pending[0] * left);
    out.pendingCount = left;
    return ok;
}

void AdjustSamplePeriod(AudioDevice& device, AudioOutput& out) {
    if (!out.realTime || !out.deviceOpen) return;
    // The depth seen at a frame end swings with the device's periods: a
    // running mean over about eight frames steadies it. The period then
    // moves in proportion to the distance from the target, the full 0.5%
    // at half the target away: a deeper queue means samples come too fast,
    // so each one spans more cycles.
    const double depth = static_cast<double>(device.QueuedBytes() / 2);
    out.smoothedDepth += (depth - out.smoothedDepth) / 8.0;
    const double target = static_cast<double>(out.targetDepth);
    const double error = (out.smoothedDepth - target) / (0.5 * target);
    SetSamplePeriod(out, error * kAudioMaxAdjust);
}

AudioOpenResult OpenAudio(AudioDevice& device, AudioOutput& out) {
    const AudioOpenResult result = device.Open();
    out.deviceOpen = result == AudioOpenResult::Ok ? 1 : 0;
    out.realTime = device.PlaysInRealTime() ? 1 : 0;
    if (result == AudioOpenResult::Ok) SetAudioRate(out, device.Rate());
    ResetAudioOutput(out);
    return result;
}

void CloseAudio(AudioDevice& device, AudioOutput& out) {
    device.Close();
    out.deviceOpen = 0;
}

std::string AudioErrorText(AudioDevice& device) { return device.ErrorText(); }
