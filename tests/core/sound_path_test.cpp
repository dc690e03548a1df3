// The whole road of the sound in simulated time: a steady triangle on voice 1
// (frequency register 7217) for 60 emulated seconds, through the machine,
// the frame end's pacing on a scripted clock, and a device that plays
// exactly its rate's samples per simulated second in 512-sample periods:
// 22,500 for the line board, 48,000 (the device's own) for the exact board,
// whose resampler makes them and whose frames are paced at 50.125 a second. What it
// plays must be the continuous stream: no sample overwritten or dropped, no
// underrun, the queue near its target; also with sleeps that overshoot by
// 1-2 ms, and with one 200 ms stall of the host, after which it recovers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

#include "app/emulator.h"
#include "app/app.h"
#include "core/driver.h"
#include "core/board.h"
#include "core/memory.h"
#include "sid/audio_output.h"
#include "tests/support/test_machine.h"

namespace {

constexpr int kFrames = 3000;  // 60 s at 20 ms, 59.85 s on the exact board
constexpr int kFrameWorkMs = 3;

// A host whose frames take kFrameWorkMs of simulated time, whose sleeps may
// overshoot, and which may stand still once.
class PacedHost : public ScriptedHost {
public:
    bool overshoot = false;
    int stallAtFrame = -1;
    int stallMs = 0;

    PacedHost() { manualClock = true; }
    bool PresentScreen(const uint32_t*, int) override {
        ++presentCount;
        clockMs += kFrameWorkMs;
        if (presentCount == stallAtFrame) clockMs += stallMs;
        return true;
    }
    void Sleep(int milliseconds) override {
        random_ = random_ * 6364136223846793005ull + 1442695040888963407ull;
        clockMs += milliseconds + (overshoot ? 1 + static_cast<int>((random_ >> 33) & 1) : 0);
    }

private:
    uint64_t random_ = 1;
};

// Plays the queue on the host's clock: device period j ends at
// j × 512 / rate s after opening, and then takes 512 samples (fewer, padded
// with silence, is an underrun). Pulls are worked out whenever the program
// touches the device, so they see the queue as it was at their moment.
class ClockedAudio : public AudioDevice {
public:
    explicit ClockedAudio(const int64_t& clockMs) : clock_(clockMs) {}

    std::vector<int16_t> played;
    std::vector<int64_t> depthBeforePull;  // samples
    std::vector<std::size_t> underrunsAt;  // index in `played`
    int64_t received = 0;

    AudioOpenResult Open() override {
        queue_.clear();
        origin_ = clock_;
        pulls_ = 0;
        rate_ = Rate();
        return AudioOpenResult::Ok;
    }
    void Close() override { Advance(); }
    void SetPaused(bool) override {}
    int64_t QueuedBytes() override {
        Advance();
        return 2 * static_cast<int64_t>(queue_.size());
    }
    int Queue(const int16_t* samples, int count) override {
        Advance();
        queue_.insert(queue_.end(), samples, samples + count);
        received += count;
        started_ = true;
        return 0;
    }
    void ClearQueue() override {
        Advance();
        queue_.clear();
    }
    std::string ErrorText() override { return {}; }

    void Advance() {
        const int64_t due = (clock_ - origin_) * rate_ / (kAudioDeviceBufferSamples * 1000);
        for (; pulls_ < due; ++pulls_) {
            const std::size_t n = std::min<std::size_t>(queue_.size(), kAudioDeviceBufferSamples);
            if (started_) {
                depthBeforePull.push_back(static_cast<int64_t>(queue_.size()));
                if (n < kAudioDeviceBufferSamples) underrunsAt.push_back(played.size());
            }
            played.insert(played.end(), queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
            played.insert(played.end(), kAudioDeviceBufferSamples - n, 0);
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        }
    }

private:
    const int64_t& clock_;
    std::deque<int16_t> queue_;
    int64_t origin_ = 0;
    int64_t pulls_ = 0;
    int64_t rate_ = kAudioFrequency;
    bool started_ = false;
};

// A machine without ROMs looping at $C000, voice 1 holding a triangle.
void StartTone(Emulator& m, uint8_t board) {
    m.front.romFolder = "/nonexistent/";
    SetBoardModel(m.machine, board);
    PowerOn(m);
    PokeRam(m.machine, 0xC000, 0x4C);
    PokeRam(m.machine, 0xC001, 0x00);
    PokeRam(m.machine, 0xC002, 0xC0);
    m.machine.cpu.PC = 0xC000;
    const std::pair<uint16_t, uint8_t> tone[] = {{0xD418, 0x0F}, {0xD405, 0x00}, {0xD406, 0xF0},
                                                 {0xD400, 7217 & 0xFF}, {0xD401, 7217 >> 8}, {0xD404, 0x11}};
    for (auto [address, value] : tone) {
        if (board == kBoardLine) {
            WriteMemory(m.machine, address, value);
        } else {
            ExactWriteMemory(m.machine, address, value);
        }
    }
}

void RunFrames(Emulator& m, int frames) {
    const uint64_t target = m.front.framesEnded + static_cast<uint64_t>(frames);
    while (m.front.framesEnded < target) ASSERT_TRUE(RunOneFrame(m));
}

// The largest step between neighbouring samples of the tone made without
// loss at the nominal period (what --wav records).
int ContinuousLargestStep(uint8_t board) {
    TestMachine t{""};
    t.audio.keepSamples = true;
    StartTone(*t, board);
    RunFrames(*t, 100);
    int largest = 0;
    for (std::size_t i = 2000; i < t.audio.samples.size(); ++i)
        largest = std::max(largest, std::abs(t.audio.samples[i] - t.audio.samples[i - 1]));
    return largest;
}

struct Case {
    const char* name;
    bool overshoot;
    int stallMs;
    uint8_t board;
};

class SoundPath : public ::testing::TestWithParam<Case> {};

TEST_P(SoundPath, PlaysTheContinuousStream) {
    const Case& c = GetParam();
    const int largestStep = ContinuousLargestStep(c.board);
    ASSERT_GT(largestStep, 100);
    ASSERT_LT(largestStep, 1500);

    PacedHost host;
    host.overshoot = c.overshoot;
    host.stallMs = c.stallMs;
    host.stallAtFrame = c.stallMs > 0 ? kFrames / 2 : -1;
    ClockedAudio device(host.clockMs);
    auto machine = CreateEmulator(host, device);
    Emulator& m = *machine;
    StartTone(m, c.board);
    RunFrames(m, kFrames);
    device.Advance();
    const AudioStats& stats = m.machine.audioOutput.stats;
    const int64_t rate = device.Rate();
    const int64_t target = m.machine.audioOutput.targetDepth;
    EXPECT_EQ(rate, c.board == kBoardLine ? 22500 : 48000);
    const FrameLength frame = BoardFrameLength(m.machine);
    const double frameMs = 1000.0 * static_cast<double>(frame.cycles) / static_cast<double>(frame.cyclesPerSecond);

    // Nothing overwritten or dropped: every sample made went to the device,
    // and the only silence added refilled a dry queue (at the start, and
    // once after the stall).
    const int dry = c.stallMs > 0 ? 2 : 1;
    EXPECT_EQ(stats.clears, 0);
    EXPECT_EQ(stats.samplesQueued + m.machine.audioOutput.sampleIndex, stats.samplesKept);
    EXPECT_EQ(stats.dryQueues, dry);
    EXPECT_EQ(stats.silenceQueued, dry * target);
    EXPECT_EQ(device.received, stats.samplesQueued + stats.silenceQueued);
    // The machine kept real time.
    EXPECT_NEAR(static_cast<double>(host.clockMs), frameMs * kFrames + c.stallMs, 25.0);

    // Underruns and discontinuities only while the host stood still.
    std::size_t windowFrom = device.played.size(), windowTo = 0;
    if (c.stallMs > 0) {
        ASSERT_FALSE(device.underrunsAt.empty());
        windowFrom = device.underrunsAt.front() - 2 * kAudioDeviceBufferSamples;
        // ...through the silence that gives the queue its depth back.
        windowTo = device.underrunsAt.back() + 2 * kAudioDeviceBufferSamples + static_cast<std::size_t>(target);
        EXPECT_LT(windowTo - windowFrom, static_cast<std::size_t>(rate / 2)) << "the stall's trace is short";
    } else {
        EXPECT_TRUE(device.underrunsAt.empty()) << device.underrunsAt.size() << " underruns";
    }
    const auto first = std::find_if(device.played.begin(), device.played.end(), [](int16_t s) { return s != 0; });
    ASSERT_NE(first, device.played.end());
    // On the exact board's 6581 the volume write before the tone plays the
    // mixer's DC step, as on the chip: the tone is followed from 2,000
    // samples on, as in the continuous reference.
    const std::size_t from = static_cast<std::size_t>(first - device.played.begin()) + (c.board == kBoardLine ? 1 : 2000);
    int discontinuities = 0;
    for (std::size_t i = from; i < device.played.size(); ++i) {
        if (i >= windowFrom && i <= windowTo) continue;
        if (std::abs(device.played[i] - device.played[i - 1]) > largestStep * 3 / 2) ++discontinuities;
    }
    EXPECT_EQ(discontinuities, 0);

    // The queue's depth, once settled (after 5 s): never dry, near the
    // target on average, never near 250 ms.
    std::vector<int64_t> depth(device.depthBeforePull.begin() + 5 * rate / 512, device.depthBeforePull.end());
    const int64_t deepest = *std::max_element(depth.begin(), depth.end());
    std::nth_element(depth.begin(), depth.begin() + static_cast<std::ptrdiff_t>(depth.size() / 2), depth.end());
    const int64_t median = depth[depth.size() / 2];
    EXPECT_LE(median, 60 * rate / 1000) << "at most 60 ms queued";
    EXPECT_GE(median, kAudioDeviceBufferSamples);
    EXPECT_LT(deepest, rate / 8) << "far from the 250 ms that clear the queue";
    if (c.stallMs == 0) {
        EXPECT_GE(*std::min_element(depth.begin(), depth.end()), kAudioDeviceBufferSamples);
    }
    RecordProperty("median_depth_samples", static_cast<int>(median));
    RecordProperty("deepest_samples", static_cast<int>(deepest));
}

INSTANTIATE_TEST_SUITE_P(Pacing, SoundPath,
                         ::testing::Values(Case{"Exact", false, 0, kBoardLine}, Case{"Overshoot", true, 0, kBoardLine},
                                           Case{"Stall", true, 200, kBoardLine},
                                           Case{"ExactBoard", false, 0, kBoardC64},
                                           Case{"ExactBoardOvershoot", true, 0, kBoardC64},
                                           Case{"ExactBoardStall", true, 200, kBoardC64C}),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
