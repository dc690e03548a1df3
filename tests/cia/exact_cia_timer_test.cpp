// The exact CIA's timers cycle by cycle: the pipeline of starts, stops,
// force loads and one-shot, the ICR and IRQ on both models, timer B counting
// timer A, CNT, and the PB6/PB7 outputs. Where a test program of the C64 test
// suite pins a timing down, the case says which.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cia/exact_cia.h"
#include "tests/cia/exact_cia_chip.h"

namespace {

using namespace cia;

// ---- Timer A's pipeline, read cycle by cycle --------------------------------

struct PipelineCase {
    const char* name;
    uint8_t counter;       // loaded while stopped, before
    uint8_t latch;         // then written as the latch's low byte
    uint8_t control;       // written to CRA at cycle 100
    uint16_t reads[6];     // the counter as read in cycles 101-106
};

// cia1ta: a start written in cycle N first shows in the read of N+3; a force
// load is there for the read of N+2 and the count it meets is dropped.
const PipelineCase kPipelineCases[] = {
    {"StartCountsFromTheThirdCycle", 30, 30, 0x01, {30, 30, 29, 28, 27, 26}},
    {"ForceLoadAndStart", 30, 20, 0x11, {30, 20, 20, 19, 18, 17}},
    {"ForceLoadStopped", 30, 20, 0x10, {30, 20, 20, 20, 20, 20}},
    {"UnderflowReloadsAndHoldsACycle", 2, 7, 0x01, {2, 2, 1, 7, 7, 6}},
    {"ZeroUnderflowsBeforeTheFirstCount", 0, 7, 0x01, {0, 7, 7, 6, 5, 4}},
    {"OneShotStopsWithTheLatch", 2, 7, 0x09, {2, 2, 1, 7, 7, 7}},
    {"LatchZeroUnderflowsEveryCycle", 1, 0, 0x01, {1, 1, 0, 0, 0, 0}},
};

void PrintTo(const PipelineCase& c, std::ostream* os) { *os << c.name; }

class ExactCiaPipeline : public ::testing::TestWithParam<PipelineCase> {};

TEST_P(ExactCiaPipeline, CounterAsReadAfterTheControlWrite) {
    const PipelineCase& c = GetParam();
    for (uint8_t model : {kCia6526, kCia6526A}) {
        ExactChip chip(model);
        chip.LoadA(10, c.counter);
        chip.Write(20, kTimerALow, c.latch);  // the low byte alone loads nothing
        chip.Write(100, kControlA, c.control);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(chip.CounterA(101 + i), c.reads[i]) << "cycle N+" << i + 1 << ", model " << int(model);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactCiaPipeline, ::testing::ValuesIn(kPipelineCases),
                         [](const ::testing::TestParamInfo<PipelineCase>& p) { return std::string(p.param.name); });

// Two control writes four cycles apart around an underflow, then a read,
// as the suite's flipos, oneshot and cnto2 programs do them. The counter
// holds `counter`, the latch `latch`.
struct TwoWriteCase {
    const char* name;
    uint16_t counter, latch;
    uint8_t first, second;  // CRA at cycle 100 and 104
    unsigned reg;           // read at cycle 108
    uint8_t expected;
};

const TwoWriteCase kTwoWriteCases[] = {
    // flipos: one-shot written in the cycle of the underflow stops the timer.
    {"OneShotSetInTheUnderflowCycleStops", 3, 0xFFFF, 0x01, 0x09, kTimerAHigh, 0xFF},
    {"OneShotSetInTheUnderflowCycleStopsLow", 3, 0xFFFF, 0x01, 0x09, kTimerALow, 0xFF},
    // ... a cycle after the underflow it is too late: the timer runs on.
    {"OneShotSetAfterTheUnderflowRunsOn", 2, 0xFFFF, 0x01, 0x09, kTimerALow, 0xFC},
    // ... and cleared in the cycle of the underflow, it still acts.
    {"OneShotClearedInTheUnderflowCycleStillStops", 3, 0xFFFF, 0x09, 0x01, kTimerALow, 0xFF},
    // oneshot: CRA reads the stopped timer's start bit as 0.
    {"OneShotStartBitReadsZeroAfterTheUnderflow", 2, 2, 0x09, 0x09, kControlA, 0x08},
    {"OneShotStartBitStillSetBeforeIt", 30, 30, 0x09, 0x09, kControlA, 0x09},
};

void PrintTo(const TwoWriteCase& c, std::ostream* os) { *os << c.name; }

class ExactCiaTwoWrites : public ::testing::TestWithParam<TwoWriteCase> {};

TEST_P(ExactCiaTwoWrites, ReadAfterTheSecondWrite) {
    const TwoWriteCase& c = GetParam();
    for (uint8_t model : {kCia6526, kCia6526A}) {
        ExactChip chip(model);
        chip.LoadA(10, c.counter);
        // The latch written while the timer runs on CNT (no edges), so that
        // the high byte does not load the counter.
        chip.Write(20, kControlA, 0x21);
        chip.Write(24, kTimerALow, static_cast<uint8_t>(c.latch));
        chip.Write(28, kTimerAHigh, static_cast<uint8_t>(c.latch >> 8));
        chip.Write(32, kControlA, 0x00);
        chip.Write(100, kControlA, c.first);
        chip.Write(104, kControlA, c.second);
        EXPECT_EQ(chip.Read(108, c.reg), c.expected) << "model " << int(model);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactCiaTwoWrites, ::testing::ValuesIn(kTwoWriteCases),
                         [](const ::testing::TestParamInfo<TwoWriteCase>& p) { return std::string(p.param.name); });

// cnto2: a timer held on CNT and switched to phi2 counts from the third
// cycle after, as if started.
TEST(ExactCiaTimer, SwitchFromCntToPhi2CountsLikeAStart) {
    ExactChip chip(kCia6526);
    chip.LoadA(10, 0xFFFF);
    chip.Write(20, kControlA, 0x21);
    chip.Write(100, kControlA, 0x01);
    EXPECT_EQ(chip.Read(104, kTimerALow), 0xFD);
}

TEST(ExactCiaTimer, StopLetsTheCountInFlightThrough) {
    ExactChip chip(kCia6526);
    chip.LoadA(10, 1000);
    chip.Write(20, kControlA, 0x01);
    const uint16_t before = chip.CounterA(50);
    chip.Write(50, kControlA, 0x00);
    EXPECT_EQ(chip.CounterA(51), before - 1);
    EXPECT_EQ(chip.CounterA(52), before - 2);
    EXPECT_EQ(chip.CounterA(60), before - 2) << "then it holds";
    EXPECT_EQ(chip.Read(60, kControlA), 0x00);
}

TEST(ExactCiaTimer, ContinuousPeriodIsLatchPlusOne) {
    ExactChip chip(kCia6526A);
    chip.LoadA(10, 9);
    chip.Write(20, kControlA, 0x01);
    std::vector<long> underflows;
    for (long at = 21; at < 80; ++at) {
        chip.RunTo(at);
        if (chip.s.icrFlags & kIcrTimerA) {
            underflows.push_back(at - 1);  // the step that raised it
            chip.s.icrFlags = 0;
        }
    }
    ASSERT_GE(underflows.size(), 3u);
    EXPECT_EQ(underflows[0], 20 + 10) << "nine decrements from N+2 reach 0 in N+10, which underflows";
    EXPECT_EQ(underflows[1] - underflows[0], 10);
    EXPECT_EQ(underflows[2] - underflows[1], 10);
}

// cia1ta: a latch written in the cycle after an underflow's load reaches the
// counter too; a cycle later it does not.
TEST(ExactCiaTimer, LatchWriteRightAfterALoadReachesTheCounter) {
    for (long offset : {1, 2}) {
        ExactChip chip(kCia6526);
        chip.LoadA(10, 3);
        chip.Write(20, kControlA, 0x01);  // decrements in 22, 23, 24: the underflow in 24
        chip.Write(24 + offset, kTimerALow, 40);
        // A cycle later the reloaded 3 has counted once: 2.
        EXPECT_EQ(chip.CounterA(24 + offset + 1), offset == 1 ? 40 : 2) << "write " << offset << " after";
    }
}

// ---- The ICR on both models --------------------------------------------------

struct IcrCase {
    const char* name;
    uint8_t model;
    uint16_t latch;
    uint8_t reads[3];  // $0D read 4, 8 and 12 cycles after CRA = one-shot start
};

// icr01 / icr01new: the timer is masked in, so bit 7 is the IRQ output. The
// 6526 sets the IRQ a cycle after the flag, and a read in that cycle gets the
// flag but not the interrupt, which then never comes; the 6526A sets both in
// the cycle of the underflow, and a read just before it loses nothing.
const IcrCase kIcrCases[] = {
    {"Old6526ReadInTheIrqCycleLosesTheInterrupt", kCia6526, 2, {0x01, 0x00, 0x00}},
    {"New6526ASameCycleGivesFlagAndIrq", kCia6526A, 2, {0x81, 0x00, 0x00}},
    {"New6526AReadBeforeTheUnderflowLosesNothing", kCia6526A, 3, {0x00, 0x81, 0x00}},
    {"Old6526ReadBeforeTheUnderflowLosesNothing", kCia6526, 3, {0x00, 0x81, 0x00}},
    {"Old6526OneCycleLaterSeesBoth", kCia6526, 1, {0x81, 0x00, 0x00}},
};

void PrintTo(const IcrCase& c, std::ostream* os) { *os << c.name; }

class ExactCiaIcr : public ::testing::TestWithParam<IcrCase> {};

TEST_P(ExactCiaIcr, ReadsAroundTheUnderflow) {
    const IcrCase& c = GetParam();
    ExactChip chip(c.model);
    chip.Write(5, kInterruptControl, 0x81);
    chip.LoadA(10, c.latch);
    chip.Write(100, kControlA, 0x09);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(chip.Read(104 + 4 * i, kInterruptControl), c.reads[i]) << "read " << i;
    EXPECT_EQ(chip.s.irq, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactCiaIcr, ::testing::ValuesIn(kIcrCases),
                         [](const ::testing::TestParamInfo<IcrCase>& p) { return std::string(p.param.name); });

// The irq program: CRA = $19 (force load, one-shot, start) with a latch of
// n + 3 (6526) or n + 4 (6526A), the ICR read ten cycles later, for n = 6..2.
TEST(ExactCiaIcr, IrqProgramReadsBothModels) {
    const uint8_t expectedOld[5] = {0x00, 0x00, 0x01, 0x81, 0x81};
    const uint8_t expectedNew[5] = {0x00, 0x00, 0x00, 0x81, 0x81};
    for (uint8_t model : {kCia6526, kCia6526A}) {
        const uint8_t* expected = model == kCia6526 ? expectedOld : expectedNew;
        for (int n = 6; n >= 2; --n) {
            ExactChip chip(model);
            chip.Write(5, kInterruptControl, 0x81);
            chip.Write(10, kTimerALow, static_cast<uint8_t>(n + (model == kCia6526 ? 3 : 4)));
            chip.Write(11, kTimerAHigh, 0);
            chip.Write(100, kControlA, 0x19);
            EXPECT_EQ(chip.Read(110, kInterruptControl), expected[6 - n]) << "n " << n << " model " << int(model);
        }
    }
}

TEST(ExactCiaIcr, IrqLineOneCycleLaterOnTheOldChip) {
    for (uint8_t model : {kCia6526, kCia6526A}) {
        ExactChip chip(model);
        chip.Write(5, kInterruptControl, 0x81);
        chip.LoadA(10, 2);
        chip.Write(100, kControlA, 0x09);  // underflow in the step of cycle 103
        chip.RunTo(103);
        EXPECT_EQ(chip.s.irq, 0);
        chip.Step();  // cycle 103
        EXPECT_EQ(chip.s.irq, model == kCia6526A ? 1 : 0) << "model " << int(model);
        chip.Step();  // cycle 104
        EXPECT_EQ(chip.s.irq, 1) << "model " << int(model);
    }
}

TEST(ExactCiaIcr, MaskingInALatchedFlagRaisesTheIrqWithTheModelsDelay) {
    for (uint8_t model : {kCia6526, kCia6526A}) {
        ExactChip chip(model);
        chip.LoadA(10, 2);
        chip.Write(20, kControlA, 0x09);
        chip.RunTo(40);
        ASSERT_EQ(chip.s.icrFlags, kIcrTimerA);
        EXPECT_EQ(chip.s.irq, 0) << "masked off: no IRQ";
        chip.Write(40, kInterruptControl, 0x81);
        chip.Step();
        EXPECT_EQ(chip.s.irq, model == kCia6526A ? 1 : 0);
        chip.Step();
        EXPECT_EQ(chip.s.irq, 1);
        chip.Write(60, kInterruptControl, 0x01);
        EXPECT_EQ(chip.s.irq, 1) << "clearing the mask lets go of nothing";
        EXPECT_EQ(chip.Read(60, kInterruptControl), 0x81);
        EXPECT_EQ(chip.s.irq, 0);
    }
}

// ---- Timer B counting timer A, and PB6/PB7 --------------------------------

// cia1tab: timer A (counter 21, latch 2, pulse on PB6) started in cycle W,
// timer B (counter 2, latch 2, counting A's underflows, toggle on PB7)
// started six cycles before; each register read at W+22+j, j = 0..11, in a
// fresh run. The rows are the program's own table.
TEST(ExactCiaTimerB, CountsTimerAUnderflowsAsCia1tabShows) {
    const unsigned regs[4] = {kTimerALow, kTimerBLow, kPortB, kInterruptControl};
    const uint8_t expected[4][12] = {
        {0x01, 0x02, 0x02, 0x01, 0x02, 0x02, 0x01, 0x02, 0x02, 0x01, 0x02, 0x02},
        {0x02, 0x02, 0x02, 0x01, 0x01, 0x01, 0x00, 0x00, 0x02, 0x02, 0x02, 0x02},
        {0x80, 0xC0, 0x80, 0x80, 0xC0, 0x80, 0x80, 0xC0, 0x00, 0x00, 0x40, 0x00},
        {0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x03, 0x83, 0x83, 0x83},
    };
    for (int r = 0; r < 4; ++r) {
        for (int j = 0; j < 12; ++j) {
            ExactChip chip(kCia6526);
            chip.Write(2, kDdrB, 0xFF);
            chip.Write(3, kPortB, 0x00);
            chip.Write(10, kTimerALow, 0x15);
            chip.Write(14, kTimerBLow, 0x02);
            chip.Write(18, kTimerAHigh, 0x00);  // stopped: loads $15
            chip.Write(22, kTimerBHigh, 0x00);
            chip.Write(26, kTimerALow, 0x02);   // the latch only
            chip.Write(30, kInterruptControl, 0x82);
            chip.Write(94, kControlB, 0x47);
            chip.Write(100, kControlA, 0x03);
            EXPECT_EQ(chip.Read(122 + j, regs[r]), expected[r][j]) << "register " << regs[r] << ", j " << j;
        }
    }
}

TEST(ExactCiaTimerB, CntModes) {
    ExactChip chip(kCia6526);
    chip.LoadA(10, 2);
    chip.LoadB(12, 100);
    chip.Write(20, kControlA, 0x21);  // timer A counts CNT rising edges
    chip.Write(20, kControlB, 0x61);  // timer B counts A's underflows while CNT is high
    // Ten CNT pulses: A underflows at the third, sixth and ninth rising edge
    // (latch 2: 2, 1, 0, underflow); CNT is high at each underflow.
    long at = 30;
    for (int i = 0; i < 10; ++i) {
        chip.RunTo(at);
        chip.SetPin(kPinCnt, false);
        chip.RunTo(at + 3);
        chip.SetPin(kPinCnt, true);
        at += 6;
    }
    chip.RunTo(at + 10);
    EXPECT_EQ(chip.s.timerA.counter, 2 - 1);  // the tenth edge counted once more
    EXPECT_EQ(chip.s.timerB.counter, 100 - 3);
    // Holding CNT still freezes timer A.
    chip.RunTo(at + 100);
    EXPECT_EQ(chip.s.timerA.counter, 1);
}

TEST(ExactCiaPorts, TimerOutputsOverrideTheDirection) {
    ExactChip chip(kCia6526A);
    chip.Write(1, kDdrB, 0x00);  // all inputs: the timer output still drives PB6
    chip.LoadA(2, 4);
    chip.Write(10, kControlA, 0x07);  // start, PB on, toggle
    EXPECT_EQ(chip.Read(11, kPortB) & 0x40, 0x40) << "starting sets the toggle flip-flop";
    chip.RunTo(30);
    int changes = 0;
    uint8_t last = chip.Read(30, kPortB) & 0x40;
    for (long at = 31; at < 61; ++at) {
        const uint8_t v = chip.Read(at, kPortB) & 0x40;
        changes += v != last;
        last = v;
    }
    EXPECT_EQ(changes, 6) << "a toggle every 5 cycles";
    chip.Write(70, kControlA, 0x06);  // stop
    const uint8_t held = chip.Read(75, kPortB) & 0x40;
    chip.Write(80, kControlA, 0x0E);  // a mode write that does not start
    EXPECT_EQ(chip.Read(81, kPortB) & 0x40, held) << "only a start sets the flip-flop";
    chip.s.pinsB = 0xBF;  // something outside pulls PB6 low
    EXPECT_EQ(chip.Read(82, kPortB) & 0x40, 0);
    chip.s.pinsB = 0xFF;
    chip.Write(90, kControlA, 0x00);  // PB off: the port bit again
    EXPECT_EQ(chip.Read(91, kPortB), 0xFF);
}

TEST(ExactCiaPorts, PinsReadAsTheWiringHoldsThem) {
    ExactChip chip(kCia6526);
    chip.Write(1, kDdrA, 0xFF);
    chip.Write(2, kPortA, 0xFE);  // a keyboard column selected
    EXPECT_EQ(ExactCiaPortAOutput(chip.s), 0xFE);
    chip.s.pinsA = 0x7F;  // the board sees a key pulling bit 7
    EXPECT_EQ(chip.Read(3, kPortA), 0x7E);
    chip.Write(4, kDdrA, 0x0F);
    EXPECT_EQ(ExactCiaPortAOutput(chip.s), 0xFE);
    EXPECT_EQ(chip.Read(5, kPortA), 0x7E);
}

}  // namespace
