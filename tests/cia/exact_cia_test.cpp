// The exact CIA cycle by cycle, on its own: the board's calling order (pins,
// the access of the cycle, then the step) with a cycle number the cases can
// name. Where a test program of the C64 test suite pins a timing down, the
// case says which.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "cia/exact_cia.h"

namespace {

using namespace cia;

// The chip with a cycle counter. Cycle N's access happens before the step
// that ends cycle N.
struct Chip {
    ExactCiaState s{};
    uint8_t model;
    long cycle = 0;  // the cycle now being run

    explicit Chip(uint8_t m) : model(m) { ExactCiaReset(s, m); }

    ExactCiaStepFunction step = ExactCiaStepFor(model);

    void Step() {
        step(s);
        ++cycle;
    }
    // Runs the cycles before `at`, leaving cycle `at` to an access.
    void RunTo(long at) {
        while (cycle < at) Step();
    }
    void Write(long at, unsigned reg, uint8_t v) {
        RunTo(at);
        ExactCiaWrite(s, reg, v);
    }
    uint8_t Read(long at, unsigned reg) {
        RunTo(at);
        return ExactCiaRead(s, reg);
    }
    uint16_t CounterA(long at) {
        RunTo(at);
        return s.timerA.counter;  // both bytes of the same cycle
    }
    // A timer A stopped with `value` in its counter and latch.
    void LoadA(long at, uint16_t value) {
        Write(at, kTimerALow, static_cast<uint8_t>(value));
        Write(at + 1, kTimerAHigh, static_cast<uint8_t>(value >> 8));  // stopped: loads
    }
    void LoadB(long at, uint16_t value) {
        Write(at, kTimerBLow, static_cast<uint8_t>(value));
        Write(at + 1, kTimerBHigh, static_cast<uint8_t>(value >> 8));
    }
    void SetPin(uint8_t pin, bool high) {
        s.pins = static_cast<uint8_t>(high ? (s.pins | pin) : (s.pins & ~pin));
    }
};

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

class ExactCiaPipeline : public ::testing::TestWithParam<PipelineCase> {};

TEST_P(ExactCiaPipeline, CounterAsReadAfterTheControlWrite) {
    const PipelineCase& c = GetParam();
    for (uint8_t model : {kCia6526, kCia6526A}) {
        Chip chip(model);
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

class ExactCiaTwoWrites : public ::testing::TestWithParam<TwoWriteCase> {};

TEST_P(ExactCiaTwoWrites, ReadAfterTheSecondWrite) {
    const TwoWriteCase& c = GetParam();
    for (uint8_t model : {kCia6526, kCia6526A}) {
        Chip chip(model);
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
    Chip chip(kCia6526);
    chip.LoadA(10, 0xFFFF);
    chip.Write(20, kControlA, 0x21);
    chip.Write(100, kControlA, 0x01);
    EXPECT_EQ(chip.Read(104, kTimerALow), 0xFD);
}

TEST(ExactCiaTimer, StopLetsTheCountInFlightThrough) {
    Chip chip(kCia6526);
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
    Chip chip(kCia6526A);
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
        Chip chip(kCia6526);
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

class ExactCiaIcr : public ::testing::TestWithParam<IcrCase> {};

TEST_P(ExactCiaIcr, ReadsAroundTheUnderflow) {
    const IcrCase& c = GetParam();
    Chip chip(c.model);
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
            Chip chip(model);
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
        Chip chip(model);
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
        Chip chip(model);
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
            Chip chip(kCia6526);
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
    Chip chip(kCia6526);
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
    Chip chip(kCia6526A);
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
    Chip chip(kCia6526);
    chip.Write(1, kDdrA, 0xFF);
    chip.Write(2, kPortA, 0xFE);  // a keyboard column selected
    EXPECT_EQ(ExactCiaPortAOutput(chip.s), 0xFE);
    chip.s.pinsA = 0x7F;  // the board sees a key pulling bit 7
    EXPECT_EQ(chip.Read(3, kPortA), 0x7E);
    chip.Write(4, kDdrA, 0x0F);
    EXPECT_EQ(ExactCiaPortAOutput(chip.s), 0xFE);
    EXPECT_EQ(chip.Read(5, kPortA), 0x7E);
}

// ---- FLAG ----------------------------------------------------------------

TEST(ExactCiaFlag, FallingEdgeSetsBitFour) {
    Chip chip(kCia6526A);
    chip.Write(1, kInterruptControl, 0x90);
    chip.RunTo(10);
    chip.SetPin(kPinFlag, false);
    EXPECT_EQ(chip.Read(10, kInterruptControl), 0x00) << "seen by the step of the cycle";
    chip.RunTo(11);
    EXPECT_EQ(chip.s.irq, 1);
    EXPECT_EQ(chip.Read(11, kInterruptControl), 0x90);
    chip.RunTo(20);
    EXPECT_EQ(chip.Read(20, kInterruptControl), 0x00) << "a held low level is one edge";
    chip.SetPin(kPinFlag, true);
    chip.RunTo(30);
    EXPECT_EQ(chip.Read(30, kInterruptControl), 0x00) << "the rising edge sets nothing";
}

// ---- Serial port --------------------------------------------------------

TEST(ExactCiaSerial, SendsEightBitsOnTimerAThenInterrupts) {
    Chip chip(kCia6526A);
    chip.Write(1, kInterruptControl, 0x88);
    chip.LoadA(2, 3);
    chip.Write(10, kControlA, 0x41);  // start, continuous, serial out
    chip.Write(11, kSerialData, 0xA5);  // taken by the first underflow, in 14
    // Sample SP at each rising CNT edge, as a receiver would.
    std::vector<uint8_t> bits;
    uint8_t lastCnt = ExactCiaCntOutput(chip.s);
    long irqAt = -1;
    for (long at = 12; at < 12 + 4 * 40; ++at) {
        if (at == 20) chip.Write(20, kSerialData, 0x3C);  // the next byte waits in SDR
        chip.RunTo(at + 1);
        const uint8_t cnt = ExactCiaCntOutput(chip.s);
        if (cnt && !lastCnt) bits.push_back(ExactCiaSpOutput(chip.s));
        lastCnt = cnt;
        if (chip.s.irq && irqAt < 0) irqAt = at;
    }
    ASSERT_GE(bits.size(), 16u);
    uint8_t first = 0, second = 0;
    for (int i = 0; i < 8; ++i) first = static_cast<uint8_t>(first << 1 | bits[i]);
    for (int i = 8; i < 16; ++i) second = static_cast<uint8_t>(second << 1 | bits[i]);
    EXPECT_EQ(first, 0xA5);
    EXPECT_EQ(second, 0x3C) << "the buffered byte follows without a gap";
    // Sixteen underflows, four cycles apart, from the one that took the byte.
    EXPECT_EQ(irqAt, 14 + 15 * 4);
    EXPECT_EQ(chip.Read(chip.cycle, kInterruptControl), 0x89) << "the serial flag beside timer A's";
}

TEST(ExactCiaSerial, ReceivesOnCntEdges) {
    Chip chip(kCia6526);
    chip.Write(1, kInterruptControl, 0x88);
    const uint8_t byte = 0x5B;
    long at = 10;
    for (int i = 7; i >= 0; --i) {
        chip.RunTo(at);
        chip.SetPin(kPinCnt, false);
        chip.SetPin(kPinSp, (byte >> i) & 1);
        chip.RunTo(at + 2);
        chip.SetPin(kPinCnt, true);  // the bit is taken on this edge
        if (i > 0) {
            EXPECT_EQ(chip.Read(at + 3, kInterruptControl), 0x00);
        }
        at += 4;
    }
    chip.RunTo(at + 2);
    EXPECT_EQ(chip.Read(at + 2, kSerialData), byte);
    EXPECT_EQ(chip.Read(at + 2, kInterruptControl), 0x88);
}

// ---- Time of day ------------------------------------------------------------

struct Tod : ::testing::Test {
    Chip chip{kCia6526};
    long at = 10;

    // n rising edges on the TOD pin.
    void Pulses(int n) {
        for (int i = 0; i < n; ++i) {
            chip.RunTo(at);
            chip.SetPin(kPinTod, true);
            chip.RunTo(at + 2);
            chip.SetPin(kPinTod, false);
            at += 4;
        }
        chip.RunTo(at);
    }
    void Set(uint8_t h, uint8_t m, uint8_t s, uint8_t t) {
        chip.Write(at++, kTodHours, h);
        chip.Write(at++, kTodMinutes, m);
        chip.Write(at++, kTodSeconds, s);
        chip.Write(at++, kTodTenths, t);
    }
    std::vector<uint8_t> Time() {
        std::vector<uint8_t> v;
        for (unsigned r : {kTodHours, kTodMinutes, kTodSeconds, kTodTenths}) v.push_back(chip.Read(at++, r));
        return v;
    }
};

TEST_F(Tod, FiveOrSixPulsesMakeATenth) {
    chip.Write(at++, kControlA, 0x80);  // 50 Hz
    Set(0x01, 0x00, 0x00, 0x00);
    Pulses(4);
    EXPECT_EQ(Time(), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x00}));
    Pulses(1);
    EXPECT_EQ(Time(), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x01}));
    Pulses(5 * 9);
    EXPECT_EQ(Time(), (std::vector<uint8_t>{0x01, 0x00, 0x01, 0x00})) << "ten tenths carry into the seconds";
    chip.Write(at++, kControlA, 0x00);  // 60 Hz
    Set(0x01, 0x00, 0x00, 0x00);
    Pulses(5);
    EXPECT_EQ(chip.Read(at++, kTodTenths), 0x00);
    Pulses(1);
    EXPECT_EQ(chip.Read(at++, kTodTenths), 0x01);
}

TEST_F(Tod, ReadingHoursLatchesUntilTenths) {
    chip.Write(at++, kControlA, 0x80);
    Set(0x03, 0x59, 0x59, 0x09);
    EXPECT_EQ(chip.Read(at++, kTodHours), 0x03);
    Pulses(5);  // 4:00:00.0 inside, but the reads stay latched
    EXPECT_EQ(chip.Read(at++, kTodMinutes), 0x59);
    EXPECT_EQ(chip.Read(at++, kTodSeconds), 0x59);
    EXPECT_EQ(chip.Read(at++, kTodTenths), 0x09);
    EXPECT_EQ(chip.Read(at++, kTodTenths), 0x00) << "the tenths read released the latch";
    EXPECT_EQ(chip.Read(at++, kTodSeconds), 0x00);
    EXPECT_EQ(chip.Read(at++, kTodHours), 0x04);
}

TEST_F(Tod, WritingHoursStopsUntilTenths) {
    chip.Write(at++, kControlA, 0x80);
    chip.Write(at++, kTodHours, 0x05);
    Pulses(20);
    chip.Write(at++, kTodMinutes, 0x10);
    chip.Write(at++, kTodSeconds, 0x20);
    Pulses(20);
    EXPECT_EQ(Time(), (std::vector<uint8_t>{0x05, 0x10, 0x20, 0x00})) << "stopped";
    chip.Write(at++, kTodTenths, 0x03);
    Pulses(4);
    EXPECT_EQ(chip.Read(at++, kTodTenths), 0x03) << "a fresh tenth after the restart";
    Pulses(1);
    EXPECT_EQ(chip.Read(at++, kTodTenths), 0x04);
}

struct WrapCase {
    uint8_t from[4];  // hours, minutes, seconds, tenths
    uint8_t to[4];
};

TEST_F(Tod, TwelveHourWrap) {
    const WrapCase cases[] = {
        {{0x11, 0x59, 0x59, 0x09}, {0x92, 0x00, 0x00, 0x00}},  // 11 AM to 12 PM
        {{0x91, 0x59, 0x59, 0x09}, {0x12, 0x00, 0x00, 0x00}},  // 11 PM to 12 AM
        {{0x92, 0x59, 0x59, 0x09}, {0x81, 0x00, 0x00, 0x00}},  // 12 PM to 1 PM
        {{0x09, 0x59, 0x59, 0x09}, {0x10, 0x00, 0x00, 0x00}},
        {{0x01, 0x09, 0x59, 0x09}, {0x01, 0x10, 0x00, 0x00}},
    };
    chip.Write(at++, kControlA, 0x80);
    for (const WrapCase& c : cases) {
        // Hour 12 written flips PM: write the opposite to get the one wanted.
        const uint8_t hours = (c.from[0] & 0x1F) == 0x12 ? c.from[0] ^ 0x80 : c.from[0];
        Set(hours, c.from[1], c.from[2], c.from[3]);
        ASSERT_EQ(chip.Read(at++, kTodHours), c.from[0]);
        chip.Read(at++, kTodTenths);
        Pulses(5);
        EXPECT_EQ(Time(), (std::vector<uint8_t>{c.to[0], c.to[1], c.to[2], c.to[3]})) << "from " << int(c.from[0]);
    }
}

TEST_F(Tod, HourTwelveWriteFlipsPm) {
    chip.Write(at++, kTodHours, 0x12);
    EXPECT_EQ(chip.Read(at++, kTodHours), 0x92);
    chip.Read(at++, kTodTenths);
    chip.Write(at++, kTodHours, 0x92);
    EXPECT_EQ(chip.Read(at++, kTodHours), 0x12);
    chip.Read(at++, kTodTenths);
    chip.Write(at++, kTodHours, 0x91);
    EXPECT_EQ(chip.Read(at++, kTodHours), 0x91);
}

TEST_F(Tod, AlarmRaisesBitTwo) {
    chip.Write(at++, kControlA, 0x80);
    chip.Write(at++, kInterruptControl, 0x84);
    chip.Write(at++, kControlB, 0x80);  // writes go to the alarm
    Set(0x02, 0x00, 0x00, 0x03);
    chip.Write(at++, kControlB, 0x00);
    EXPECT_EQ(Time(), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00})) << "the clock itself untouched";
    Set(0x02, 0x00, 0x00, 0x01);
    Pulses(5);
    EXPECT_EQ(chip.s.irq, 0);
    Pulses(5);
    EXPECT_EQ(chip.s.irq, 1) << "2:00:00.3";
    EXPECT_EQ(chip.Read(at++, kInterruptControl), 0x84);
    Pulses(5);
    EXPECT_EQ(chip.Read(at++, kInterruptControl), 0x00) << "only on becoming equal";
}

// ---- Reset ---------------------------------------------------------------

TEST(ExactCiaReset, AsTheResetPinLeavesIt) {
    Chip chip(kCia6526A);
    EXPECT_EQ(chip.s.model, kCia6526A);
    EXPECT_EQ(chip.Read(0, kPortA), 0xFF);
    EXPECT_EQ(chip.Read(0, kPortB), 0xFF);
    EXPECT_EQ(chip.Read(0, kTimerALow), 0xFF);
    EXPECT_EQ(chip.Read(0, kTimerBHigh), 0xFF);
    EXPECT_EQ(chip.Read(0, kControlA), 0x00);
    EXPECT_EQ(chip.Read(0, kInterruptControl), 0x00);
    chip.RunTo(1000);
    EXPECT_EQ(chip.Read(1000, kTimerALow), 0xFF) << "stopped";
    EXPECT_EQ(chip.s.irq, 0);
}

}  // namespace

namespace {

// The record as a state block: a known state and its bytes, little-endian,
// so that a change of layout or of what a step leaves behind shows here.
TEST(ExactCiaRecord, GoldenBytes) {
    Chip chip(kCia6526A);
    chip.Write(1, kDdrA, 0x3F);
    chip.Write(2, kPortA, 0x17);
    chip.Write(3, kTimerALow, 0x34);
    chip.Write(4, kTimerAHigh, 0x12);  // stopped: loads
    chip.Write(5, kInterruptControl, 0x81);
    chip.Write(6, kControlB, 0x80);
    chip.Write(7, kTodHours, 0x05);    // the alarm
    chip.Write(8, kControlB, 0x00);
    chip.Write(9, kTodHours, 0x11);    // the clock, which stops
    chip.Write(10, kControlA, 0x01);
    chip.RunTo(20);  // eight counts: $122C
    const uint8_t expected[sizeof(ExactCiaState)] = {
        0x01, 0x17, 0x00, 0x3F, 0x00, 0xFF, 0xFF, 0x07,  // model, ports, pins
        0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,  // lastPins, ICR, serial
        0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00,  // serial, TOD state
        0x2C, 0x12, 0x34, 0x12, 0x03, 0x00, 0x01, 0x01,  // timer A: counting, toggle high from the start
        0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,  // timer B
        0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00,  // clock, latch
        0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00,  // alarm, reserved
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    uint8_t bytes[sizeof(ExactCiaState)];
    std::memcpy(bytes, &chip.s, sizeof bytes);
    for (size_t i = 0; i < sizeof bytes; ++i) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
}

}  // namespace
