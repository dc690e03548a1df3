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

}  // namespace
