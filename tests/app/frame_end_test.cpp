#include <gtest/gtest.h>

#include <algorithm>

#include "app/emulator.h"
#include "tests/app/front_fixture.h"

using FrameEnd = FrontEndTest;

TEST_F(FrameEnd, FirstFrameShowsRateAtOnceThenOncePerSecond) {
    OpenWindow();
    m.front.settings.vsyncOn = 0;
    t.host.clockMs = 5000;
    EndFrame(m);
    EXPECT_EQ(t.host.statusText[1], "fps: 1");
    EXPECT_TRUE(t.host.statusCentred[1]);

    // Nothing new until the clock passes the next update a second later.
    for (int i = 0; i < 49; ++i) {
        t.host.clockMs += 20;
        EndFrame(m);
    }
    EXPECT_EQ(t.host.statusText[1], "fps: 1");  // clock at 5980
    t.host.clockMs += 21;                       // 6001 > 6000
    EndFrame(m);
    EXPECT_EQ(t.host.statusText[1], "fps: 50");
    EXPECT_EQ(m.front.frameCount, 0);
    EXPECT_EQ(m.front.nextFpsUpdate, 7001);
    EXPECT_EQ(m.front.framesEnded, 51u);
}

// Warp starting or ending starts the count again: no figure of the paced
// frames is shown as a warp speed, nor the warped frames as a frame rate.
TEST_F(FrameEnd, TheSpeedFigureNeverMixesWarpedAndPacedFrames) {
    OpenWindow();
    m.front.settings.vsyncOn = 0;
    t.host.SetMenuItemChecked(kMenuVsync, false);  // the clock alone says how long a frame took
    t.host.clockMs = 1000;
    auto frames = [&](int count, int64_t msEach) {
        for (int i = 0; i < count; ++i) {
            t.host.clockMs += msEach;
            EndFrame(m);
        }
    };
    frames(60, 20);  // paced, with its figures
    EXPECT_EQ(t.host.statusText[1], "fps: 50");

    // Warp begins (as an autostart does): its first frame shows no figure,
    // nor does any frame before the first count of warped frames is due.
    m.front.settings.warpOn = 1;
    UpdateWarp(m);
    frames(1, 2);
    EXPECT_EQ(t.host.statusText[1], "warp");
    frames(200, 2);  // 400 ms
    EXPECT_EQ(t.host.statusText[1], "warp");
    frames(100, 2);  // 500 frames a second are ten times the machine's speed
    EXPECT_EQ(t.host.statusText[1], "warp: 1000%");

    // Warp ends: the field says so at once and then counts paced frames only.
    m.front.settings.warpOn = 0;
    UpdateWarp(m);
    frames(1, 20);
    EXPECT_EQ(t.host.statusText[1], "fps");
    frames(26, 20);
    EXPECT_EQ(t.host.statusText[1], "fps: 50");
    frames(51, 20);
    EXPECT_EQ(t.host.statusText[1], "fps: 50");
}

TEST_F(FrameEnd, PresentsTheVisibleWindowAndClearsTheBuffer) {
    OpenWindow();
    m.front.settings.vsyncOn = 0;
    for (int i = 0; i < kFrameBufferPixels; ++i) m.machine.video.frameBuffer[i] = static_cast<uint32_t>(i + 1);
    EndFrame(m);
    ASSERT_EQ(t.host.presentCount, 1);
    ASSERT_EQ(t.host.screen.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    // Screen (0, 0) is line 14, column 52; (402, 283) is line 297, column 454.
    EXPECT_EQ(t.host.screen.front(), static_cast<uint32_t>(14 * 504 + 52 + 1));
    EXPECT_EQ(t.host.screen.back(), static_cast<uint32_t>(297 * 504 + 454 + 1));
    EXPECT_EQ(t.host.screen[kScreenWidth], static_cast<uint32_t>(15 * 504 + 52 + 1));
    EXPECT_TRUE(std::all_of(std::begin(m.machine.video.frameBuffer), std::end(m.machine.video.frameBuffer),
                            [](uint32_t p) { return p == 0; }));

    // A host that can't draw skips the picture, but the buffer is still cleared.
    t.host.failPresent = true;
    std::fill(std::begin(m.machine.video.frameBuffer), std::end(m.machine.video.frameBuffer), 7u);
    EndFrame(m);
    EXPECT_EQ(t.host.presentCount, 1);
    EXPECT_TRUE(std::all_of(std::begin(m.machine.video.frameBuffer), std::end(m.machine.video.frameBuffer),
                            [](uint32_t p) { return p == 0; }));
}

// Frames are due every 20 ms from the moment the previous one was due.
TEST_F(FrameEnd, PacesToTwentyMillisecondDeadlines) {
    const struct {
        int64_t workMs;
        std::vector<int> sleeps;
        int64_t next;  // lastFrameTime afterwards
    } cases[] = {
        {0, {20}, 1020}, {5, {15}, 1020}, {18, {2}, 1020}, {19, {1}, 1020},
        {25, {}, 1020},    // late: no sleep, the next frame is due as before
        {120, {}, 1020},   // 100 ms late: still made up
        {121, {}, 1121},   // later than that: the timetable starts again from now
    };
    for (const auto& c : cases) {
        TestMachine machine;
        Emulator& mm = *machine;
        machine.host.clockMs = 1000;
        mm.front.lastFrameTime = 1000;
        machine.host.clockMs += c.workMs;
        EndFrame(mm);
        EXPECT_EQ(machine.host.sleeps, c.sleeps) << c.workMs;
        EXPECT_EQ(mm.front.lastFrameTime, c.next) << c.workMs;
    }
}

// A sleep that overshoots, or a late frame, is made up by the frames after
// it: fifty frames still take one second.
TEST_F(FrameEnd, OvershootingSleepsAreMadeUp) {
    t.host.clockMs = 1000;
    m.front.lastFrameTime = 1000;
    for (int frame = 0; frame < 50; ++frame) {
        t.host.clockMs += frame == 10 ? 30 : 4;  // one slow frame
        PaceFrame(m);
        t.host.clockMs += 2;                     // every sleep 2 ms too long
    }
    EXPECT_EQ(m.front.lastFrameTime, 2000);
    EXPECT_LE(t.host.clockMs, 2002);
}

TEST_F(FrameEnd, NoPacingWhenVsyncIsOff) {
    m.front.settings.vsyncOn = 0;
    EndFrame(m);
    PaceFrame(m);
    EXPECT_TRUE(t.host.sleeps.empty());
}
