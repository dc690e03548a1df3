// The exact CIA's other parts cycle by cycle: FLAG, the serial port both
// ways, the time of day with its latch, stop and alarm, the state after reset
// and the record's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "cia/exact_cia.h"
#include "tests/cia/exact_cia_chip.h"

namespace {

using namespace cia;

// ---- FLAG ----------------------------------------------------------------

TEST(ExactCiaFlag, FallingEdgeSetsBitFour) {
    ExactChip chip(kCia6526A);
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
    ExactChip chip(kCia6526A);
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
    ExactChip chip(kCia6526);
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
    ExactChip chip{kCia6526};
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
    ExactChip chip(kCia6526A);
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

// The record as a state block: a known state and its bytes, little-endian,
// so that a change of layout or of what a step leaves behind shows here.
TEST(ExactCiaRecord, GoldenBytes) {
    ExactChip chip(kCia6526A);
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
