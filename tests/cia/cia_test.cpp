// The CIA chips through the memory map: timers, interrupt flags and lines,
// the $0D acknowledge, register mirrors and CIA2's VIC-II bank selection.
#include <gtest/gtest.h>

#include <cstring>

#include "app/emulator.h"
#include "cia/cia.h"
#include "core/driver.h"
#include "core/interrupt_wiring.h"
#include "core/board.h"
#include "core/memory.h"
#include "tests/support/test_machine.h"

namespace {

struct CiaFixture : ::testing::Test {
    TestMachine t{""};
    Emulator& m = *t;

    void SetUp() override {
        PowerOnMemory(m.machine);  // I/O visible at $D000
        CiaReset(m.machine.cia1);
        CiaReset(m.machine.cia2);
        ResetInputState(m.machine.input);
        // The port directions as the KERNAL sets them.
        Write(0xDC02, 0xFF);
        Write(0xDD02, 0x3F);
    }
    uint8_t Read(uint16_t address) { return ReadMemory(m.machine, address); }
    void Write(uint16_t address, uint8_t value) { WriteMemory(m.machine, address, value); }
    void Advance(int cycles) { CiaAdvanceTimers(m.machine.cia1, m.machine.cia1Bus, cycles); }
    uint16_t CounterA() { return static_cast<uint16_t>(Read(0xDC04) | Read(0xDC05) << 8); }
    uint16_t CounterB() { return static_cast<uint16_t>(Read(0xDC06) | Read(0xDC07) << 8); }
    bool Cia1Irq() const { return (m.machine.cpu.irqLines.irq & kIrqCia1) != 0; }
};

TEST_F(CiaFixture, ResetLeavesPortsHighAndEverythingElseZero) {
    m.machine.cia2.registers[0xE] = 0x55;
    m.machine.cia2.timerA.counter = 0x1234;
    CiaReset(m.machine.cia2);
    // Every pin is an input and floats high: through the inverting drivers
    // the machine itself holds the serial bus's CLOCK and DATA lines low, so
    // bits 6 and 7 read 0.
    EXPECT_EQ(Read(0xDD00), 0x3F);
    EXPECT_EQ(Read(0xDD01), 0xFF);
    for (uint16_t r : {0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xA, 0xB, 0xC, 0xE, 0xF}) {
        EXPECT_EQ(Read(static_cast<uint16_t>(0xDD00 + r)), 0) << "register " << r;
    }
}

// The usual set-up of the KERNAL's system timer, step by step.
TEST_F(CiaFixture, TimerAContinuousRaisesIrqAtEachUnderflowUntilAcknowledged) {
    Write(0xDC04, 0x25);
    EXPECT_EQ(CounterA(), 0) << "the latch's low byte alone does not load the counter";
    Write(0xDC05, 0x40);
    EXPECT_EQ(CounterA(), 0x4025) << "its high byte does, the timer being stopped";
    Write(0xDC0D, 0x81);
    Write(0xDC0E, 0x11);  // start + force load
    EXPECT_EQ(CounterA(), 0x4025);
    EXPECT_EQ(Read(0xDC0E), 0x01) << "force load is a strobe and reads 0";

    Advance(0x4024);
    EXPECT_EQ(CounterA(), 1);
    EXPECT_FALSE(Cia1Irq());
    Advance(2);
    EXPECT_TRUE(Cia1Irq());
    EXPECT_EQ(CounterA(), 0x4025) << "continuous mode reloads from the latch";

    EXPECT_EQ(Read(0xDC0D), 0x81);
    EXPECT_FALSE(Cia1Irq());
    EXPECT_EQ(Read(0xDC0D), 0x00) << "the read acknowledges: flags cleared";

    Advance(0x4025);
    EXPECT_TRUE(Cia1Irq()) << "the next period interrupts again";
    EXPECT_EQ(Read(0xDC0D), 0x81);
}

struct AdvanceCase {
    const char* name;
    uint16_t latch, counter;
    uint8_t control;  // written to $DC0E before the counter is set
    int cycles;
    uint16_t counterAfter;
    bool runningAfter;
    bool underflow;
};

class TimerAdvance : public CiaFixture, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(TimerAdvance, CountsDownAndUnderflowsAtMostOnce) {
    const AdvanceCase& c = GetParam();
    Write(0xDC0D, 0x81);
    m.machine.cia1.timerA.latch = c.latch;
    Write(0xDC0E, c.control);
    m.machine.cia1.timerA.counter = c.counter;
    Advance(c.cycles);
    EXPECT_EQ(uint16_t{m.machine.cia1.timerA.counter}, c.counterAfter);  // a copy: the field is packed
    EXPECT_EQ(m.machine.cia1.timerA.started, c.runningAfter ? 1 : 0);
    EXPECT_EQ(Cia1Irq(), c.underflow);
    EXPECT_EQ(m.machine.cia1.timerA.interruptFlag, c.underflow ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerAdvance,
    ::testing::Values(
        AdvanceCase{"Subtracts", 100, 50, 0x01, 7, 43, true, false},
        AdvanceCase{"OneLeftOfCyclesIsNoUnderflow", 100, 8, 0x01, 7, 1, true, false},
        AdvanceCase{"ReachesZeroExactly", 100, 7, 0x01, 7, 100, true, true},
        AdvanceCase{"PassesZeroDropsTheRest", 300, 5, 0x01, 7, 300, true, true},
        AdvanceCase{"OneShotPassesZeroReloadsAndStops", 300, 5, 0x09, 7, 300, false, true},
        AdvanceCase{"OneShotReachesZeroReloadsAndStops", 300, 7, 0x09, 7, 300, false, true},
        AdvanceCase{"LatchZeroUnderflowsEveryCall", 0, 0, 0x01, 2, 0, true, true},
        AdvanceCase{"ManyPeriodsInOneCallUnderflowOnce", 3, 3, 0x01, 20, 3, true, true},
        AdvanceCase{"StoppedTimerHolds", 100, 50, 0x00, 7, 50, false, false},
        AdvanceCase{"CountingCntHolds", 100, 50, 0x21, 7, 50, true, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(CiaFixture, LatchFFFFUnderflowsOnceSixtyFiveThousandFiveHundredThirtyFiveCyclesAreCounted) {
    Write(0xDC04, 0xFF);
    Write(0xDC05, 0xFF);
    Write(0xDC0D, 0x81);
    Write(0xDC0E, 0x11);
    int cycles = 0;
    while (!Cia1Irq() && cycles < 70000) {
        Advance(7);
        cycles += 7;
    }
    EXPECT_EQ(cycles, 65541);  // the first multiple of 7 at or above 65,535
    EXPECT_EQ(CounterA(), 0xFFFF);
}

// Bit 0 of a control register says whether the timer runs: a one-shot timer
// clears it at its underflow. The other bits read as written, but for the
// force-load strobe.
TEST_F(CiaFixture, ControlRegisterShowsTheStartBitClearedByAOneShotUnderflow) {
    Write(0xDC06, 20);
    Write(0xDC07, 0);
    Write(0xDC0F, 0x19);  // one-shot, force load, start
    EXPECT_EQ(Read(0xDC0F), 0x09);
    Advance(20);
    EXPECT_EQ(Read(0xDC0F), 0x08);
    EXPECT_EQ(CounterB(), 20) << "reloaded from the latch as it stopped";
    Write(0xDC0E, 0xC1);  // continuous, TOD 50 Hz, serial out: read back
    Advance(50);
    EXPECT_EQ(Read(0xDC0E), 0xC1);
}

// Enabling a mask whose flag is already latched pulls the line at once;
// clearing a mask lets go of nothing until $0D is read.
TEST_F(CiaFixture, EnablingTheMaskOfALatchedFlagRaisesTheLineAtOnce) {
    Write(0xDD04, 10);
    Write(0xDD05, 0);
    Write(0xDD0E, 0x19);
    CiaAdvanceTimers(m.machine.cia2, m.machine.cia2Bus, 10);
    EXPECT_EQ(m.machine.cpu.irqLines.nmi, 0) << "masked";
    Write(0xDD0D, 0x81);
    EXPECT_EQ(m.machine.cpu.irqLines.nmi, kNmiCia2);
    Write(0xDD0D, 0x01);
    EXPECT_EQ(m.machine.cpu.irqLines.nmi, kNmiCia2) << "clearing the mask does not release the line";
    EXPECT_EQ(Read(0xDD0D), 0x01);
    EXPECT_EQ(m.machine.cpu.irqLines.nmi, 0);
    Write(0xDD0D, 0x81);
    EXPECT_EQ(m.machine.cpu.irqLines.nmi, 0) << "no flag left to raise it";
}

TEST_F(CiaFixture, LatchWritesNeverTouchARunningCounter) {
    Write(0xDC06, 0x10);
    Write(0xDC07, 0x00);
    Write(0xDC0F, 0x11);
    Advance(4);
    Write(0xDC06, 0x99);
    Write(0xDC07, 0x77);
    EXPECT_EQ(CounterB(), 0x0C);
    EXPECT_EQ(uint16_t{m.machine.cia1.timerB.latch}, 0x7799);
    Write(0xDC0F, 0x01);  // restarting does not load either
    EXPECT_EQ(CounterB(), 0x0C);
    Write(0xDC0F, 0x10);  // force load alone, timer stopped
    EXPECT_EQ(CounterB(), 0x7799);
    EXPECT_EQ(m.machine.cia1.timerB.started, 0);
    Write(0xDC06, 0x11);  // stopped: the low byte still goes to the latch only
    EXPECT_EQ(CounterB(), 0x7799);
}

// Counting CNT pulses or timer A underflows is not emulated: such a timer
// stands still instead of counting cycles.
TEST_F(CiaFixture, OtherCountSourcesHoldTheTimers) {
    m.machine.cia1.timerA.latch = 50;
    m.machine.cia1.timerB.latch = 50;
    Write(0xDC0E, 0x31);  // CNT pulses, force load, start
    Write(0xDC0F, 0x51);  // timer A underflows, force load, start
    EXPECT_EQ(m.machine.cia1.timerA.countSource, 1);
    EXPECT_EQ(m.machine.cia1.timerB.countSource, 2);
    Advance(100);
    EXPECT_EQ(CounterA(), 50);
    EXPECT_EQ(CounterB(), 50);
}

// Programs that run with the timer interrupt masked poll $0D for the
// underflow: the flag is latched but no line is raised.
TEST_F(CiaFixture, MaskedUnderflowRaisesNoLineButIsReportedOnce) {
    m.machine.cia1.timerA.latch = 10;
    Write(0xDC0E, 0x11);
    Advance(10);
    EXPECT_FALSE(Cia1Irq());
    EXPECT_EQ(Read(0xDC0D), 0x01) << "timer A flag, no bit 7 since it is masked";
    EXPECT_EQ(Read(0xDC0D), 0x00);
}

TEST_F(CiaFixture, InterruptStatusNamesEachTimerAndMasksAreSetAndClearedByBit7) {
    m.machine.cia1.timerA.latch = 10;
    m.machine.cia1.timerB.latch = 10;
    Write(0xDC0D, 0x83);  // enable both
    Write(0xDC0D, 0x01);  // disable A again
    EXPECT_EQ(m.machine.cia1.timerA.interruptEnabled, 0);
    EXPECT_EQ(m.machine.cia1.timerB.interruptEnabled, 1);
    Write(0xDC0E, 0x11);
    Write(0xDC0F, 0x11);
    Advance(10);
    EXPECT_TRUE(Cia1Irq()) << "timer B is enabled";
    EXPECT_EQ(Read(0xDC0D), 0x83);
    EXPECT_FALSE(Cia1Irq());

    Write(0xDC0D, 0x7F);  // clear every mask
    Advance(10);
    EXPECT_FALSE(Cia1Irq());
    EXPECT_EQ(Read(0xDC0D), 0x03);
}

TEST_F(CiaFixture, AcknowledgeReleasesOnlyTheChipsOwnLine) {
    m.machine.cia1.timerA.latch = 5;
    m.machine.cia2.timerA.latch = 5;
    Write(0xDC0D, 0x81);
    Write(0xDD0D, 0x81);
    Write(0xDC0E, 0x11);
    Write(0xDD0E, 0x11);
    m.machine.cpu.irqLines.irq |= kIrqVic;
    CiaAdvanceTimers(m.machine.cia1, m.machine.cia1Bus, 5);
    CiaAdvanceTimers(m.machine.cia2, m.machine.cia2Bus, 5);
    EXPECT_EQ(m.machine.cpu.irqLines.irq, kIrqCia1 | kIrqVic);
    EXPECT_EQ(m.machine.cpu.irqLines.nmi, kNmiCia2);

    EXPECT_EQ(Read(0xDC0D), 0x81);
    EXPECT_EQ(m.machine.cpu.irqLines.irq, kIrqVic) << "the VIC-II's request stays";
    EXPECT_EQ(m.machine.cpu.irqLines.nmi, kNmiCia2) << "CIA1 does not touch the NMI";
    EXPECT_EQ(Read(0xDD1D), 0x81) << "$DD1D mirrors CIA2's $0D";
    EXPECT_EQ(m.machine.cpu.irqLines.nmi, 0);
    EXPECT_EQ(m.machine.cpu.irqLines.irq, kIrqVic);
}

TEST_F(CiaFixture, RegistersAreMirroredEverySixteenBytes) {
    Write(0xDC12, 0x5A);
    EXPECT_EQ(m.machine.cia1.ddrA, 0x5A);
    EXPECT_EQ(Read(0xDCF2), 0x5A);
    Write(0xDDF8, 0x33);
    EXPECT_EQ(Read(0xDD08), 0x33);
    EXPECT_EQ(m.machine.cia2.registers[8], 0x33);
}

struct BankCase {
    uint8_t value;
    uint16_t bankBase;
};

class VicBank : public CiaFixture, public ::testing::WithParamInterface<BankCase> {};

TEST_P(VicBank, Cia2PortASelectsTheInvertedBank) {
    m.machine.vic.bankBase = 0x1111;
    Write(0xDD00, GetParam().value);
    EXPECT_EQ(m.machine.vic.bankBase, GetParam().bankBase);
    Write(0xDD02, 0x3C);  // bits 0-1 as inputs: the pins float high, bank 0
    EXPECT_EQ(m.machine.vic.bankBase, 0x0000);
    Write(0xDD02, 0x3F);
    EXPECT_EQ(m.machine.vic.bankBase, GetParam().bankBase);
    EXPECT_EQ(Read(0xDD00) & 0x3F, GetParam().value & 0x3F);
    m.machine.vic.bankBase = 0x1111;
    Write(0xDC00, GetParam().value);
    EXPECT_EQ(m.machine.vic.bankBase, 0x1111) << "CIA1's port A selects no bank";
}

INSTANTIATE_TEST_SUITE_P(Values, VicBank,
                         ::testing::Values(BankCase{0x00, 0xC000}, BankCase{0x01, 0x8000},
                                           BankCase{0x02, 0x4000}, BankCase{0x03, 0x0000},
                                           BankCase{0x97, 0x0000}, BankCase{0xFE, 0x4000}));

// The chip alone knows no keyboard or serial bus: a port reads its own
// outputs and the levels the board puts on its pins, bit by bit.
TEST(CiaPins, APortReadsItsOutputsAndThePinLevelsTogether) {
    CiaState cia;
    CiaReset(cia);
    CiaBus bus;
    CiaWriteRegister(cia, bus, 0x2, 0xF0);  // port A: high nibble out
    CiaWriteRegister(cia, bus, 0x0, 0x5F);  // drives 0101 there
    CiaWriteRegister(cia, bus, 0x3, 0x00);  // port B: all in
    EXPECT_EQ(CiaReadRegister(cia, bus, 0x0), 0x5F) << "nothing outside: the inputs float high";
    EXPECT_EQ(CiaReadRegister(cia, bus, 0x1), 0xFF);
    bus.portAPins = 0x3C;
    bus.portBPins = 0xA5;
    EXPECT_EQ(CiaReadRegister(cia, bus, 0x0), 0x1C);
    EXPECT_EQ(CiaReadRegister(cia, bus, 0x1), 0xA5);
    EXPECT_EQ(CiaPortAOutput(cia), 0x5F) << "what the chip drives is its own";
}

// A state file is untrusted: whatever a loaded record holds, the chip stays
// in bounds, a read of $0D still acknowledges and lets go of the line, and
// the registers written afresh bring back a timer that works.
TEST_F(CiaFixture, ArbitraryLoadedRecordsAreHarmless) {
    for (int fill : {0x00, 0x7F, 0xFF}) {
        SCOPED_TRACE(fill);
        std::memset(&m.machine.cia1, fill, sizeof m.machine.cia1);
        std::memset(&m.machine.input.matrix, fill, sizeof m.machine.input.matrix);
        m.machine.cpu.irqLines.irq = kIrqCia1 | kIrqVic;
        for (uint16_t r = 0; r < 16; ++r) Read(static_cast<uint16_t>(0xDC00 + r));
        EXPECT_EQ(m.machine.cia1.timerA.interruptFlag, 0);
        EXPECT_EQ(m.machine.cia1.timerB.interruptFlag, 0);
        EXPECT_EQ(m.machine.cpu.irqLines.irq, kIrqVic) << "the read of $0D let go of CIA1's line only";
        Advance(7);
        Advance(0);

        Write(0xDC0E, 0x00);  // stop both timers, count cycles
        Write(0xDC0F, 0x00);
        Read(0xDC0D);
        Write(0xDC0D, 0x7F);  // every mask cleared
        Write(0xDC0D, 0x81);  // timer A's set
        Write(0xDC04, 10);
        Write(0xDC05, 0);
        Write(0xDC0E, 0x11);  // force load, start, continuous
        Advance(6);
        EXPECT_EQ(CounterA(), 4);
        EXPECT_FALSE(Cia1Irq());
        Advance(6);
        EXPECT_TRUE(Cia1Irq());
        EXPECT_EQ(Read(0xDC0D), 0x81);
        EXPECT_FALSE(Cia1Irq());
    }
}

// A program with every CIA interrupt masked waits for each underflow by
// polling $DC0D: the flag must show up once per period and the read must
// clear it, or the loop counts wrongly.
TEST(CiaPolling, ProgramCountsUnderflowsByPollingTheInterruptRegister) {
    TestMachine t{""};
    Emulator& m = *t;
    ColdStart(m.machine);
    const uint8_t program[] = {
        0xA9, 0x10, 0x8D, 0x04, 0xDC,  // timer A latch = 10000
        0xA9, 0x27, 0x8D, 0x05, 0xDC,
        0xA9, 0x7F, 0x8D, 0x0D, 0xDC,  // every interrupt masked
        0xA9, 0x11, 0x8D, 0x0E, 0xDC,  // force load, start continuous
        0xAD, 0x0D, 0xDC,              // $C014: LDA $DC0D
        0x29, 0x01,                    // AND #1
        0xF0, 0xF9,                    // BEQ $C014
        0xE6, 0x02,                    // INC $02
        0x4C, 0x14, 0xC0,              // JMP $C014
    };
    for (std::size_t i = 0; i < sizeof program; ++i) {
        PokeRam(m.machine, static_cast<uint16_t>(0xC000 + i), program[i]);
    }
    PokeRam(m.machine, 0x02, 0);
    m.machine.cpu.PC = 0xC000;
    m.machine.cpu.I = 1;
    const int64_t end = m.machine.cpu.cycleCounter + 100500;
    while (m.machine.cpu.cycleCounter < end && !(m.machine.runFlags & kRunError)) {
        MachineStep(m.machine);
        ASSERT_EQ(m.machine.cpu.irqLines.irq & kIrqCia1, 0);
    }
    EXPECT_EQ(ReadMemory(m.machine, 0x02), 10);
}

}  // namespace

namespace {

// CIA2's port A bits 6 and 7 read the serial bus's CLOCK and DATA lines. No
// device is attached, so a line is low only while the machine's own output
// (bit 4 CLOCK OUT, bit 5 DATA OUT, through inverting drivers) pulls it: the
// KERNAL, finding DATA released after ATN, reports DEVICE NOT PRESENT at
// once instead of waiting for ever.
struct SerialCase {
    uint8_t written;
    uint8_t read;
};

class SerialBus : public CiaFixture, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(SerialBus, InputsReadTheLinesOnlyTheMachinePulls) {
    Write(0xDD00, GetParam().written);
    EXPECT_EQ(Read(0xDD00), GetParam().read);
    EXPECT_EQ(Read(0xDD10), GetParam().read) << "mirror";
    EXPECT_EQ(Read(0xDC00) & 0xC0, 0xC0) << "CIA1's port A has no serial bus";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SerialBus,
    ::testing::Values(SerialCase{0x07, 0xC7},   // the KERNAL's idle value: both lines released
                      SerialCase{0x0F, 0xCF},   // ATN out alone pulls neither line
                      SerialCase{0x17, 0x97},   // CLOCK OUT held: CLOCK IN low
                      SerialCase{0x27, 0x67},   // DATA OUT held: DATA IN low
                      SerialCase{0x37, 0x37},   // both held
                      SerialCase{0xC7, 0xC7},   // bits 6-7 written as 1 read the lines
                      SerialCase{0x00, 0xC0}));

}  // namespace
