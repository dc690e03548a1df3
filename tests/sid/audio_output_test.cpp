// The audio output: samples at the device's rate from the machine's clock
// (a fractional period, each sample the mean of the chip's outputs over it),
// whole 512-sample buffers, the queue's bounds, the rate control, and a
// device that refuses samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/audio_feed.h"
#include "tests/support/scripted_host.h"
#include "sid/audio_output.h"
#include "tests/sid/sid_fixture.h"

namespace {

struct AudioOutputTest : SidFixture {
    ScriptedAudio device;
    AudioOutput out;

    void SetUp() override {
        SidFixture::SetUp();
        device.keepSamples = true;
        ASSERT_EQ(OpenAudio(device, out), AudioOpenResult::Ok);
        // Something audible that changes every cycle: two sawtooths and a
        // pulse through the filter.
        Sustain(0, 15, 0x20);
        Write(1, 0x30);
        Sustain(1, 12, 0x40);
        Write(8, 0x07);
        Write(10, 0x08);
        Write(23, 0x02);
        Write(24, 0x1F);
    }
    // Runs n cycles heard; false when queueing failed.
    // Heard cycles a frame at a time, each frame's stored buffers then to
    // the device, as the frame end hands them over.
    bool Step(int64_t n) {
        while (n > 0) {
            int64_t frame = std::min<int64_t>(n, 20280);
            n -= frame;
            SidHear(sid, tables, out, frame);
            if (!FeedAudioDevice(device, out)) return false;
        }
        return true;
    }
    // A device that plays in real time and reports `depth` samples queued.
    void RealTime(int64_t depth) {
        device.realTime = true;
        ASSERT_EQ(OpenAudio(device, out), AudioOpenResult::Ok);
        device.queuedBytes = 2 * depth;
    }
};

// Sample k covers cycles [floor(k P), floor((k + 1) P)) with P the nominal
// period of 1,014,000 / 22,500 cycles, and is the rounded mean of the
// chip's outputs over them: one paced second heard, against the outputs of
// SidClock from the same start.
void ExpectMeansOfTheChipsOutputs(AudioOutputTest& t) {
    SidState reference = t.sid;
    constexpr int64_t kCycles = paced_timing::kCyclesPerSecond;
    ASSERT_TRUE(t.Step(kCycles));
    EXPECT_EQ(t.out.stats.samplesKept, kAudioFrequency) << "22,500 samples in 1,014,000 cycles";
    ASSERT_EQ(t.device.samples.size(), static_cast<std::size_t>(kAudioFrequency / 512 * 512));

    std::vector<int64_t> prefix{0};
    for (int64_t c = 0; c < kCycles; ++c) prefix.push_back(prefix.back() + SidClock(reference, t.tables));
    std::memcpy(reference.sampleBuffer, t.sid.sampleBuffer, sizeof reference.sampleBuffer);
    EXPECT_EQ(std::memcmp(&reference, &t.sid, sizeof reference), 0) << "the record as SidClock leaves it";
    auto boundary = [](int64_t k) {
        return static_cast<int64_t>((static_cast<unsigned __int128>(k) * kNominalSamplePeriod) >> 32);
    };
    int lengths46 = 0;
    for (std::size_t k = 0; k < t.device.samples.size(); ++k) {
        const int64_t from = boundary(static_cast<int64_t>(k)), to = boundary(static_cast<int64_t>(k) + 1);
        ASSERT_TRUE(to - from == 45 || to - from == 46) << k;
        lengths46 += to - from == 46;
        const double mean = static_cast<double>(prefix[to] - prefix[from]) / static_cast<double>(to - from);
        ASSERT_NEAR(t.device.samples[k], mean, 0.5) << "sample " << k;
    }
    EXPECT_NEAR(lengths46, 1500 * static_cast<double>(t.device.samples.size()) / kAudioFrequency, 2);
}

TEST_F(AudioOutputTest, EachSampleIsTheMeanOverItsFractionalPeriod) { ExpectMeansOfTheChipsOutputs(*this); }

// A chip that falls quiet is jumped over, not clocked: its output then stays
// the same from cycle to cycle (here not zero: the low-pass holds a small
// value at a low cutoff), and the samples and the record are as before.
TEST_F(AudioOutputTest, QuietStretchesGiveTheSameSamples) {
    Write(4, 0x20);  // the first voice released: it falls silent within the second
    Write(6, 0x02);
    Write(11, 0x40);
    Write(21, 0x00);
    Write(22, 0x00);
    Write(23, 0x00);
    Write(24, 0x1F);
    sid.lowPass = 200;
    sid.bandPass = 0;
    ExpectMeansOfTheChipsOutputs(*this);
    EXPECT_NE(device.samples.back(), 0) << "the resting low-pass is heard";
}

TEST_F(AudioOutputTest, WholeBuffersAndNothingOverwrittenHoweverFullTheQueue) {
    RealTime(4096);  // well above the target: the old output overwrote samples here
    ASSERT_TRUE(Step(paced_timing::kCyclesPerSecond / 2));
    EXPECT_EQ(device.queueCalls, static_cast<int>(out.stats.buffersQueued));
    EXPECT_EQ(device.samples.size(), static_cast<std::size_t>(device.queueCalls) * 512);
    EXPECT_EQ(out.stats.samplesQueued + out.sampleIndex, out.stats.samplesKept);
    EXPECT_EQ(out.stats.silenceQueued, 0);
    EXPECT_EQ(device.clears, 0);
}

TEST_F(AudioOutputTest, ADryQueueGetsItsLatencyBackAsSilenceFirst) {
    RealTime(0);
    while (device.queueCalls < 2) ASSERT_TRUE(Step(1));
    ASSERT_EQ(device.samples.size(), static_cast<std::size_t>(kAudioTargetDepth + 512));
    EXPECT_TRUE(std::all_of(device.samples.begin(), device.samples.begin() + kAudioTargetDepth,
                            [](int16_t s) { return s == 0; }));
    EXPECT_EQ(std::vector<int16_t>(device.samples.begin() + kAudioTargetDepth, device.samples.end()),
              std::vector<int16_t>(sid.sampleBuffer, sid.sampleBuffer + 512));
    EXPECT_EQ(out.stats.dryQueues, 1);
}

TEST_F(AudioOutputTest, AQueueAbove250MillisecondsIsClearedOnce) {
    RealTime(kAudioClearDepth);  // exactly 250 ms stays
    ASSERT_TRUE(Step(512 * 46));
    EXPECT_EQ(device.clears, 0);
    device.queuedBytes = 2 * (kAudioClearDepth + 1);
    ASSERT_TRUE(Step(512 * 46));
    EXPECT_EQ(device.clears, 1);
    // Cleared, the queue starts again from the target: silence, then the buffer.
    ASSERT_EQ(device.samples.size(), static_cast<std::size_t>(512 + kAudioTargetDepth + 512));
    EXPECT_EQ(out.stats.samplesQueued, 1024);
}

TEST_F(AudioOutputTest, ThePeriodFollowsTheQueueByAtMostHalfAPercent) {
    RealTime(kAudioTargetDepth);
    const double nominal = static_cast<double>(kNominalSamplePeriod);
    const struct {
        int64_t depth;
        double low, high;  // the period after many frames, relative to nominal
    } cases[] = {
        {kAudioTargetDepth, 1.0, 1.0},
        {kAudioTargetDepth + kAudioTargetDepth / 4, 1.0024, 1.0026},  // deeper: each sample spans more
        {kAudioTargetDepth * 3, 1.005, 1.005},
        {0, 0.995, 0.995},
        {kAudioTargetDepth - kAudioTargetDepth / 4, 0.9974, 0.9976},
    };
    for (const auto& c : cases) {
        device.queuedBytes = 2 * c.depth;
        double lowest = 2, highest = 0;
        for (int frame = 0; frame < 200; ++frame) {
            AdjustSamplePeriod(device, out);
            const double ratio = static_cast<double>(out.period) / nominal;
            lowest = std::min(lowest, ratio);
            highest = std::max(highest, ratio);
        }
        const double last = static_cast<double>(out.period) / nominal;
        EXPECT_GE(last, c.low - 1e-6) << c.depth;
        EXPECT_LE(last, c.high + 1e-6) << c.depth;
        EXPECT_GE(lowest, 0.995 - 1e-9);
        EXPECT_LE(highest, 1.005 + 1e-9);
    }
}

TEST_F(AudioOutputTest, ADeviceThatWritesAFileKeepsTheNominalPeriodAndGetsNoSilence) {
    device.queuedBytes = 0;  // would be dry for a real-time device
    for (int frame = 0; frame < 50; ++frame) AdjustSamplePeriod(device, out);
    EXPECT_EQ(out.period, kNominalSamplePeriod);
    ASSERT_TRUE(Step(paced_timing::kCyclesPerSecond / 10));
    EXPECT_EQ(out.stats.silenceQueued, 0);
    EXPECT_EQ(static_cast<int64_t>(device.samples.size()), out.stats.samplesQueued);
}

TEST_F(AudioOutputTest, QueueFailureReturnsFalseAndKeepsTheBuffer) {
    device.failQueue = true;
    device.error = "device unplugged";
    ASSERT_FALSE(Step(512 * 46));
    EXPECT_EQ(out.pendingCount, 1) << "the refused buffer stays stored";
    EXPECT_EQ(AudioErrorText(device), "device unplugged");
    // Once the device takes samples again the buffer goes out.
    device.failQueue = false;
    ASSERT_TRUE(Step(46));
    EXPECT_EQ(device.samples.size(), 512u);
}

TEST_F(AudioOutputTest, OpenStartsAfreshAndCloseCloses) {
    ASSERT_TRUE(Step(1000));
    EXPECT_GT(out.sampleIndex, 0);
    ASSERT_EQ(OpenAudio(device, out), AudioOpenResult::Ok);
    EXPECT_EQ(out.sampleIndex, 0);
    EXPECT_EQ(out.period, kNominalSamplePeriod);
    EXPECT_EQ(+sid.audioDevice, 1);
    EXPECT_EQ(out.deviceOpen, 1);
    EXPECT_TRUE(device.open);
    CloseAudio(device, out);
    EXPECT_FALSE(device.open);
    EXPECT_EQ(out.deviceOpen, 0);
    device.openResult = AudioOpenResult::OpenFailed;
    EXPECT_EQ(OpenAudio(device, out), AudioOpenResult::OpenFailed);
    EXPECT_EQ(out.deviceOpen, 0);
}

}  // namespace
