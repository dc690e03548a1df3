// SidStep: one sample kept in 43, 512-sample buffers, the 4096-byte queue
// threshold, queue failures, and the switches that stop the chip.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/scripted_host.h"
#include "sid/audio_output.h"
#include "tests/sid/sid_fixture.h"

namespace {

constexpr int kCyclesPerBuffer = 512 * 43;  // 22,016

struct AudioOutputTest : SidFixture {
    ScriptedAudio device;
    uint8_t soundOn = 1, vsyncOn = 1;
    AudioOutput out;

    void SetUp() override {
        SidFixture::SetUp();
        out.device = &device;
        out.soundOn = &soundOn;
        out.vsyncOn = &vsyncOn;
        device.keepSamples = true;
        ASSERT_EQ(OpenAudio(sid, out), AudioOpenResult::Ok);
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
    // Runs n steps; false as soon as one fails.
    bool Step(int n) {
        for (int i = 0; i < n; ++i)
            if (!SidStep(sid, tables, out)) return false;
        return true;
    }
};

TEST_F(AudioOutputTest, KeepsEvery43rdClockAndQueuesFullBuffers) {
    SidState reference = sid;
    ASSERT_TRUE(Step(kCyclesPerBuffer - 1));
    EXPECT_EQ(device.queueCalls, 0);
    EXPECT_EQ(out.sampleIndex, 511);
    ASSERT_TRUE(Step(1));
    ASSERT_EQ(device.queueCalls, 1);
    ASSERT_EQ(device.samples.size(), 512u);
    EXPECT_EQ(out.sampleIndex, 0);
    EXPECT_EQ(out.decimationCounter, 0);

    // The kept samples are exactly the 43rd, 86th... clock's output.
    std::vector<int16_t> expected;
    for (int cycle = 1; cycle <= kCyclesPerBuffer; ++cycle) {
        const int16_t s = SidClock(reference, tables);
        if (cycle % 43 == 0) expected.push_back(s);
    }
    EXPECT_EQ(device.samples, expected);
    EXPECT_EQ(std::memcmp(&reference.phase, &sid.phase, sizeof sid.phase), 0);

    ASSERT_TRUE(Step(2 * kCyclesPerBuffer));
    EXPECT_EQ(device.queueCalls, 3);
}

TEST_F(AudioOutputTest, BackedUpDeviceOverwritesTheLastSlot) {
    device.queuedBytes = kAudioQueueThresholdBytes;
    ASSERT_TRUE(Step(kCyclesPerBuffer + 5 * 43));
    EXPECT_EQ(device.queueCalls, 0);
    EXPECT_EQ(out.sampleIndex, 511);
    std::vector<int16_t> held(sid.sampleBuffer, sid.sampleBuffer + 511);

    device.queuedBytes = kAudioQueueThresholdBytes - 1;  // drained just below
    ASSERT_TRUE(Step(42));
    EXPECT_EQ(device.queueCalls, 0);
    SidState next = sid;
    const int16_t newest = SidClock(next, tables);
    ASSERT_TRUE(Step(1));
    ASSERT_EQ(device.queueCalls, 1);
    ASSERT_EQ(device.samples.size(), 512u);
    // 511 older samples, then the newest one.
    EXPECT_EQ(std::vector<int16_t>(device.samples.begin(), device.samples.begin() + 511), held);
    EXPECT_EQ(device.samples[511], newest);
    EXPECT_EQ(out.sampleIndex, 0);
}

TEST_F(AudioOutputTest, QueueFailureReturnsFalseAndKeepsTheBuffer) {
    device.failQueue = true;
    device.error = "device unplugged";
    ASSERT_TRUE(Step(kCyclesPerBuffer - 1));
    EXPECT_FALSE(SidStep(sid, tables, out));
    EXPECT_EQ(out.sampleIndex, 511);
    EXPECT_EQ(AudioErrorText(out), "device unplugged");
    // Once the device takes samples again the same buffer goes out.
    device.failQueue = false;
    ASSERT_TRUE(Step(43));
    EXPECT_EQ(device.samples.size(), 512u);
}

TEST_F(AudioOutputTest, SoundOrVsyncOffStopsTheChip) {
    Write(18, 0x21);  // voice 3 running so OSC3 and ENV3 move
    Write(15, 0x20);
    ASSERT_TRUE(Step(100));
    const std::pair<uint8_t, uint8_t> switches[] = {{0, 1}, {1, 0}, {0, 0}};
    for (auto [sound, vsync] : switches) {
        soundOn = sound;
        vsyncOn = vsync;
        const SidState before = sid;
        const AudioOutput outBefore = out;
        ASSERT_TRUE(Step(3 * kCyclesPerBuffer));
        EXPECT_EQ(std::memcmp(&before, &sid, sizeof sid), 0) << int{sound} << int{vsync};
        EXPECT_EQ(out.decimationCounter, outBefore.decimationCounter);
        EXPECT_EQ(out.sampleIndex, outBefore.sampleIndex);
        EXPECT_EQ(device.queueCalls, 0);
    }
    // Both on again: it resumes from the same state.
    soundOn = vsyncOn = 1;
    const uint8_t osc3 = Osc3();
    ASSERT_TRUE(Step(100));
    EXPECT_NE(Osc3(), osc3);
}

TEST_F(AudioOutputTest, OpenSetsTheDeviceNumberAndCloseCloses) {
    EXPECT_EQ(+sid.audioDevice, 1);
    EXPECT_TRUE(device.open);
    EXPECT_FALSE(device.paused);
    CloseAudio(out);
    EXPECT_FALSE(device.open);
    EXPECT_TRUE(device.paused);
    device.openResult = AudioOpenResult::OpenFailed;
    EXPECT_EQ(OpenAudio(sid, out), AudioOpenResult::OpenFailed);
}

}  // namespace
