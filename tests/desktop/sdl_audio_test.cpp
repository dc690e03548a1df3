// The SDL2 audio device end to end on SDL's dummy driver: opening, queueing
// whole buffers, pausing, closing and reopening, clearing, and SidHear
// feeding it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <vector>

#include "app/audio_feed.h"
#include "desktop/sdl_audio.h"
#include "sid/audio_output.h"
#include "tests/sid/sid_fixture.h"

namespace {

struct SdlAudioTest : SidFixture {
    SdlAudio device;
    void SetUp() override {
        SidFixture::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(device.Open(), AudioOpenResult::Ok) << device.ErrorText();
    }
};

TEST_F(SdlAudioTest, QueuesWholeBuffersAndHoldsThemWhilePaused) {
    device.SetPaused(true);
    const std::vector<int16_t> buffer(512, 1000);
    ASSERT_EQ(device.Queue(buffer.data(), 512), 0) << device.ErrorText();
    EXPECT_EQ(device.QueuedBytes(), 1024);
    ASSERT_EQ(device.Queue(buffer.data(), 512), 0);
    EXPECT_EQ(device.QueuedBytes(), 2048);

    // Playing again, the device drains the queue on its own.
    device.SetPaused(false);
    for (int wait = 0; wait < 500 && device.QueuedBytes() > 0; ++wait) SDL_Delay(10);
    EXPECT_EQ(device.QueuedBytes(), 0);
}

TEST_F(SdlAudioTest, ReopeningStartsWithAnEmptyQueueAndClosedDeviceRefuses) {
    device.SetPaused(true);
    const std::vector<int16_t> buffer(512, -1000);
    ASSERT_EQ(device.Queue(buffer.data(), 512), 0);
    device.Close();
    EXPECT_EQ(device.QueuedBytes(), 0);
    EXPECT_LT(device.Queue(buffer.data(), 512), 0);
    EXPECT_FALSE(device.ErrorText().empty());
    device.Close();  // harmless twice

    ASSERT_EQ(device.Open(), AudioOpenResult::Ok) << device.ErrorText();
    EXPECT_EQ(device.QueuedBytes(), 0);
    device.SetPaused(true);
    ASSERT_EQ(device.Queue(buffer.data(), 512), 0);
    EXPECT_EQ(device.QueuedBytes(), 1024);
}

TEST_F(SdlAudioTest, HeardCyclesQueueWholeBuffersAfterSilenceForTheDryQueue) {
    AudioOutput out;
    ASSERT_EQ(OpenAudio(device, out), AudioOpenResult::Ok);
    EXPECT_EQ(out.realTime, 1) << "SDL's device plays in real time";
    Sustain(0, 15, 0x20);
    Write(1, 0x20);
    Write(24, 0x0F);
    device.SetPaused(true);  // nothing drains: the queue shows exactly what was offered
    int64_t cycles = 3 * 512 * 46;
    ASSERT_TRUE(SidHear(sid, tables, out, cycles));
    ASSERT_TRUE(FeedAudioDevice(device, out));
    EXPECT_EQ(out.stats.buffersQueued, 3);
    EXPECT_EQ(device.QueuedBytes(), 2 * kAudioTargetDepth + 3 * 1024);
    // Past 250 ms the queue is cleared once and filled again from the target.
    while (out.stats.clears == 0) {
        cycles = 46;
        ASSERT_TRUE(SidHear(sid, tables, out, cycles));
        ASSERT_TRUE(FeedAudioDevice(device, out));
    }
    EXPECT_EQ(device.QueuedBytes(), 2 * kAudioTargetDepth + 1024);
}

// The line board's stream at its 22,500 Hz; asked for its own rate (the
// exact board), the device tells the rate SDL opened it at, and the audio
// output's target follows it: the same 34 ms.
TEST_F(SdlAudioTest, OpensAtTheLineRateOrAtItsOwnAndSaysWhich) {
    AudioOutput out;
    ASSERT_EQ(OpenAudio(device, out), AudioOpenResult::Ok);
    EXPECT_EQ(device.Rate(), 22500);
    EXPECT_EQ(out.targetDepth, kAudioTargetDepth);
    CloseAudio(device, out);
    device.AskRate(kAudioOwnRate);
    ASSERT_EQ(OpenAudio(device, out), AudioOpenResult::Ok) << device.ErrorText();
    const int rate = device.Rate();
    EXPECT_GE(rate, 8000);
    EXPECT_LE(rate, 192000);
    EXPECT_EQ(out.rate, rate);
    EXPECT_EQ(out.targetDepth, int64_t{kAudioTargetDepth} * rate / 22500);
    device.AskRate(kAudioLineRate);
    CloseAudio(device, out);
    ASSERT_EQ(OpenAudio(device, out), AudioOpenResult::Ok);
    EXPECT_EQ(device.Rate(), 22500);
}

}  // namespace
