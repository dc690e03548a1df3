// A loaded state record can hold any bytes. Whatever it holds, the step, the
// renderer and the sprite pass stay inside the frame buffer, and the frame
// still ends within a frame's time so the window keeps answering. The frame
// buffer here is a separate heap block of exactly kFrameWidth x kFrameHeight
// pixels, so the sanitizer build catches any write outside it.
#include <limits>
#include <memory>
#include <vector>

#include "tests/vic/vic_fixture.h"

namespace {

constexpr int kFrameCycles = 20280;

struct HostileState : VicFixture {
    std::vector<uint32_t> frame = std::vector<uint32_t>(kFrameBufferPixels, 0);

    void SetUp() override {
        VicFixture::SetUp();
        bus.frameBuffer = frame.data();
        for (int a = 0; a < 0x10000; ++a) m.machine.memory.ram[a] = static_cast<uint8_t>(a * 37 + (a >> 8));
        for (auto& b : m.machine.memory.colourRam) b = 0xFF;
        for (auto& b : m.machine.memory.characterRom) b = 0xA5;
    }
    // Steps until the frame end is called; returns the steps taken (or the limit).
    int StepsToFrameEnd(int limit) {
        const int before = frameEnds;
        int steps = 0;
        while (frameEnds == before && steps < limit) {
            Step();
            ++steps;
        }
        return steps;
    }
    // Extreme values in every field the renderer and the sprite pass use.
    void Extremes(uint8_t mode) {
        vic.displayMode = mode;
        vic.xScroll = vic.yScroll = 0xFF;
        bus.xScrollLatch = bus.yScrollLatch = 0xFF;
        vic.bankBase = vic.screenBase = vic.charBase = vic.bitmapBase = 0xFFFF;
        vic.borderColour = 0xFF;
        for (auto& c : vic.backgroundColour) c = 0xFF;
        for (auto& c : vic.spriteColour) c = 0xFF;
        for (auto& c : vic.spriteSharedColour) c = 0xFF;
        vic.spriteEnable = 0xFF;
        vic.spriteXMsb = 0xF0;  // sprites 4-7 far right, 0-3 at the left edge
        vic.spriteExpandX = 0xAA;
        vic.spriteExpandY = 0xCC;
        vic.spriteMulticolour = 0x0F;
        vic.spritePriority = 0x55;
        for (int n = 0; n < 8; ++n) {
            vic.spriteX[n] = static_cast<uint8_t>(n < 4 ? 0 : 255 - n);
            vic.spriteY[n] = static_cast<uint8_t>(30 * n);
        }
        vic.rowSelect = vic.columnSelect = 0xFF;
        vic.interruptEnable = 0xFF;
    }
};

struct PositionCase {
    int64_t rasterLine;
    uint8_t cycle;
};

class HostilePosition : public HostileState, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(HostilePosition, FrameEndsWithinAFrameAndThenEveryFrame) {
    const PositionCase c = GetParam();
    Extremes(0);
    vic.rasterLine = c.rasterLine;
    vic.cycle = c.cycle;
    vic.verticalWindow = 1;
    EXPECT_LE(StepsToFrameEnd(2 * kFrameCycles), kFrameCycles);
    EXPECT_EQ(int64_t{vic.rasterLine}, 0);
    EXPECT_EQ(StepsToFrameEnd(2 * kFrameCycles), kFrameCycles);
    EXPECT_GE(vic.cycle, 1);
    EXPECT_LE(vic.cycle, 65);
}

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

INSTANTIATE_TEST_SUITE_P(Table, HostilePosition,
                         ::testing::Values(PositionCase{1'000'000, 1}, PositionCase{1'000'000, 30},
                                           PositionCase{-1, 1}, PositionCase{kMin, 40},
                                           PositionCase{kMax, 63}, PositionCase{312, 2},
                                           PositionCase{100, 200}, PositionCase{100, 0},
                                           PositionCase{311, 255}, PositionCase{5, 66}));

TEST_F(HostileState, EveryModeWithExtremeRegistersStaysInBounds) {
    for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 0xFF}) {
        Extremes(static_cast<uint8_t>(mode));
        vic.rasterLine = 0;
        vic.cycle = 1;
        EXPECT_EQ(StepsToFrameEnd(2 * kFrameCycles), 311 * 65 + 1) << mode;
    }
    // The last pixel of a line never spills into the first of the next.
    for (int line = 0; line < kFrameHeight; ++line) {
        EXPECT_EQ(frame[line * kFrameWidth], 0u) << line;
    }
}

TEST_F(HostileState, DrawingOnLinesOutsideTheBufferDoesNothing) {
    Extremes(0);
    vic.verticalWindow = 1;
    for (int64_t line : {int64_t{-1}, int64_t{312}, int64_t{1'000'000}, kMin, kMax}) {
        for (int cycle = 16; cycle <= 55; ++cycle) DrawCell(vic, bus, cycle, line, 1, 255, 255);
        SpritePass(vic, bus, line);
        DrawBorder(vic, bus, line);
    }
    for (uint32_t p : frame) ASSERT_EQ(p, 0u);
    // Out-of-range columns take no part in collisions.
    TestSpriteCollision(vic, 200, -5);
    TestSpriteCollision(vic, 9, 512);
    TestSpriteCollision(vic, 0, 1 << 30);
}

TEST_F(HostileState, RandomRecordsRunWithoutFault) {
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int round = 0; round < 24; ++round) {
        auto* bytes = reinterpret_cast<uint8_t*>(&vic);
        for (size_t i = 0; i < sizeof vic; ++i) bytes[i] = static_cast<uint8_t>(next());
        bus.xScrollLatch = static_cast<uint8_t>(next());
        bus.yScrollLatch = static_cast<uint8_t>(next());
        // Half of the rounds on a plausible line, so that the wild fields
        // are drawn with before the frame ends.
        if (round & 1) vic.rasterLine = static_cast<int64_t>(next() % 312);
        vic.verticalWindow = 1;
        EXPECT_LE(StepsToFrameEnd(2 * kFrameCycles), kFrameCycles) << round;
    }
}

}  // namespace
