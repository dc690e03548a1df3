// Raster timing: 65 cycle steps a line, 312 lines a frame, the frame marked
// as ended by the first step of line 0, the raster compare at cycle 2 and the scroll
// latches at cycle 14.
#include "core/interrupt_wiring.h"
#include "tests/vic/vic_fixture.h"

namespace {

constexpr int kFrameCycles = 20280;

struct VicStep_ : VicFixture {
    // What the chip looked like after each step that ended a frame.
    struct Seen {
        int calls = 0;
        int64_t line = -1;
        int cycle = -1;
    } seen;

    void FrameEnded() override {
        ++seen.calls;
        seen.line = vic.rasterLine;
        seen.cycle = vic.cycle;
    }

    // Steps until the frame end has been called `calls` times; returns the steps taken.
    int StepToFrameEnd(int calls, int limit = 3 * kFrameCycles) {
        int steps = 0;
        while (seen.calls < calls && steps < limit) {
            Step();
            ++steps;
        }
        return steps;
    }
};

TEST_F(VicStep_, FirstStepAfterResetStartsLine1) {
    Step();
    EXPECT_EQ(int64_t{vic.rasterLine}, 1);
    EXPECT_EQ(vic.cycle, 2);
}

TEST_F(VicStep_, LineHas65StepsAndCycleWrapsTo1) {
    Step();
    Step(64);
    EXPECT_EQ(int64_t{vic.rasterLine}, 1);
    EXPECT_EQ(vic.cycle, 1);
    Step();
    EXPECT_EQ(int64_t{vic.rasterLine}, 2);
}

TEST_F(VicStep_, FrameEndsOnLine311AndLine0ComesEvery20280Cycles) {
    // From reset: 310 lines up to line 311, then one more line.
    EXPECT_EQ(StepToFrameEnd(1), 311 * 65 + 1);
    EXPECT_EQ(seen.line, 0);
    EXPECT_EQ(seen.cycle, 2);
    EXPECT_EQ(vic.cycle, 2);
    for (int frame = 2; frame <= 4; ++frame) {
        EXPECT_EQ(StepToFrameEnd(frame), kFrameCycles);
        EXPECT_EQ(int64_t{vic.rasterLine}, 0);
    }
}

TEST_F(VicStep_, RasterBit8ShowsInControl1AtLineStart) {
    Write(0x11, 0x1B);
    RunLine(255);
    EXPECT_EQ(vic.control1, 0x1B);
    Step();  // line 256 begins
    EXPECT_EQ(vic.control1, 0x9B);
    EXPECT_EQ(Read(0x11), 0x9B);
    vic.rasterLine = 311;
    vic.cycle = 1;
    Step();  // wrap to line 0
    EXPECT_EQ(vic.control1, 0x1B);
}

TEST_F(VicStep_, LineMasksAreClearedAtLineStart) {
    RunLine(20);
    vic.backgroundMask[100] = 1;
    vic.spriteOccupancy[511] = 0x80;
    vic.foregroundMask[0] = 1;
    Step();
    EXPECT_EQ(vic.backgroundMask[100], 0);
    EXPECT_EQ(vic.spriteOccupancy[511], 0);
    EXPECT_EQ(vic.foregroundMask[0], 0);
}

TEST_F(VicStep_, VerticalWindowCoversLines14To298) {
    for (int line : {13, 14, 298, 299}) {
        RunLine(line);
        EXPECT_EQ(vic.verticalWindow, (line >= 14 && line <= 298) ? 1 : 0) << line;
    }
}

TEST_F(VicStep_, RasterInterruptAtCycle2OfTheChosenLine) {
    uint8_t& irq = m.machine.cpu.irqLines.irq;
    Write(0x1A, 0x01);
    Write(0x12, 100);
    vic.rasterLine = 99;
    vic.cycle = 1;
    Step();  // cycle 1: line 100 begins
    EXPECT_EQ(irq, 0);
    Step();  // cycle 2: compare
    EXPECT_EQ(irq, kIrqVic);
    EXPECT_EQ(Read(0x19), 0xF1);
}

// A compare written equal to the current line after its cycle 2 matches at
// once (the compare goes from no match to match), then once a frame again.
TEST_F(VicStep_, CompareWrittenEqualAfterCycle2RaisesAtOnceThenNextFrame) {
    Write(0x1A, 0x01);
    vic.rasterLine = 99;
    vic.cycle = 1;
    Step(3);  // line 100, cycle 2 done
    Write(0x12, 100);
    EXPECT_EQ(m.machine.cpu.irqLines.irq, kIrqVic);
    Write(0x19, 0x01);
    int steps = 0;
    while (!(vic.interruptStatus & kVicIrqRaster) && steps < 2 * kFrameCycles) {
        Step();
        ++steps;
    }
    // The rest of line 100 (62 steps), a whole frame minus a line, then the
    // first two steps of line 100.
    EXPECT_EQ(steps, kFrameCycles - 1);
    EXPECT_EQ(int64_t{vic.rasterLine}, 100);
}

TEST_F(VicStep_, CompareLineRaisesOncePerFrameAndNeverAbove311) {
    for (const uint16_t compare : {300, 0, 311, 312, 0x1FF}) {
        vic.rasterCompare = compare;
        vic.interruptStatus = 0;
        int raised = 0;
        for (int i = 0; i < 3 * kFrameCycles; ++i) {
            Step();
            if (vic.interruptStatus & kVicIrqRaster) {
                ++raised;
                EXPECT_EQ(int64_t{vic.rasterLine}, compare);
                EXPECT_EQ(vic.cycle, 3);
                Write(0x19, 0x01);
            }
        }
        EXPECT_EQ(raised, compare <= 311 ? 3 : 0) << compare;
    }
}

TEST_F(VicStep_, ScrollValuesAreLatchedAtCycle14) {
    Write(0x16, 0x05);
    Write(0x11, 0x1E);
    vic.rasterLine = 60;
    vic.cycle = 1;
    Step(13);
    EXPECT_EQ(bus.xScrollLatch, 0);
    Step();  // cycle 14
    EXPECT_EQ(bus.xScrollLatch, 5);
    EXPECT_EQ(bus.yScrollLatch, 6);
    Write(0x16, 0x02);
    Step(60);
    EXPECT_EQ(bus.xScrollLatch, 5);
}

TEST_F(VicStep_, BadLineFollowsYScrollWhileDisplayWasEnabledOnLine48) {
    Write(0x11, 0x1B);
    RunLine(48);
    EXPECT_EQ(vic.displayEnableLatch, 16);
    RunLine(51);  // 51 & 7 == 3
    EXPECT_EQ(vic.badLine, 1);
    RunLine(52);
    EXPECT_EQ(vic.badLine, 0);
    EXPECT_EQ(vic.badLineSeen, 1);

    Write(0x11, 0x0B);  // display off during line 48: no bad lines this frame
    vic.badLineSeen = 0;
    RunLines(48, 60);
    EXPECT_EQ(vic.displayEnableLatch, 0);
    EXPECT_EQ(vic.badLineSeen, 0);
}

}  // namespace
