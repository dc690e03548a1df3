// Oscillators and waveforms: sync, ring modulation, the test bit, noise, the
// combined waveforms and the output held while no waveform is selected. The
// third voice is used where the output can be read back through OSC3.
#include <gtest/gtest.h>

#include "tests/sid/sid_fixture.h"

namespace {

using Waveform = SidFixture;

TEST_F(Waveform, AccumulatorAddsTheFrequencyAndWrapsAt24Bits) {
    Write(14, 0x34);
    Write(15, 0x12);
    Write(18, 0x20);
    sid.phase[2] = 0xFFF000;
    Clock();
    EXPECT_EQ(+sid.phase[2], 0x000234);
    EXPECT_EQ(+sid.lastOutput[2], 0x0002);
    Clock(0x100);
    EXPECT_EQ(+sid.phase[2], 0x123634);
    EXPECT_EQ(Osc3(), 0x12);  // sawtooth: the accumulator's top byte
}

struct WaveCase {
    const char* name;
    uint8_t control;
    int32_t phase;      // frequency 0, so the accumulator stays here
    uint16_t pulseWidth;  // 12 bits
    uint16_t output;
};

class Waveforms : public SidFixture, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(Waveforms, OutputForAGivenAccumulator) {
    const WaveCase c = GetParam();
    Write(16, static_cast<uint8_t>(c.pulseWidth));
    Write(17, static_cast<uint8_t>(c.pulseWidth >> 8));
    Write(18, c.control);
    sid.phase[2] = sid.previousPhase[2] = c.phase;
    Clock();
    EXPECT_EQ(+sid.lastOutput[2], c.output);
    EXPECT_EQ(Osc3(), c.output >> 8);
}

// Combined-table entry 3840 is 43008 for saw+triangle and pulse(+saw or
// +triangle), 18432 for all three; accumulator 0xF00000 (or 0x780000 for the
// triangle, which counts twice as fast) selects it.
INSTANTIATE_TEST_SUITE_P(
    EveryWaveform, Waveforms,
    ::testing::Values(WaveCase{"TriangleRising", 0x10, 0x400000, 0, 0x8000},
                      WaveCase{"TriangleFalling", 0x10, 0xC00000, 0, 0x7FFF},
                      WaveCase{"TriangleTop", 0x10, 0x7FFFFF, 0, 0xFFFF},
                      WaveCase{"Sawtooth", 0x20, 0xABCDEF, 0, 0xABCD},
                      WaveCase{"PulseHigh", 0x40, 0x800000, 0x800, 0xFFFF},
                      WaveCase{"PulseLow", 0x40, 0x7FFFFF, 0x800, 0x0000},
                      WaveCase{"PulseWidthZeroAlwaysHigh", 0x40, 0x000000, 0x000, 0xFFFF},
                      WaveCase{"SawTriangle", 0x30, 0xF00000, 0, 43008},
                      WaveCase{"PulseTriangle", 0x50, 0x780000, 0, 43008},
                      WaveCase{"PulseTriangleFolded", 0x50, 0x87FFFF, 0, 43008},
                      WaveCase{"PulseSaw", 0x60, 0xF00000, 0, 43008},
                      WaveCase{"PulseSawTriangle", 0x70, 0xF00000, 0, 18432},
                      WaveCase{"CombinedPulseLowIsSilent", 0x60, 0xF00000, 0xFFF, 0},
                      WaveCase{"NoiseWithTriangle", 0x90, 0x123456, 0, 0},
                      WaveCase{"NoiseWithPulse", 0xC0, 0x123456, 0, 0},
                      WaveCase{"AllFour", 0xF0, 0x123456, 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Waveform, TestBitHoldsTheAccumulatorAtZeroWithPulseHigh) {
    Write(14, 0xFF);
    Write(15, 0xFF);
    Write(17, 0x0F);  // pulse width $FFF: low almost all the time
    Write(18, 0x48);
    sid.phase[2] = 0x123456;
    Clock(10);
    EXPECT_EQ(+sid.phase[2], 0);
    EXPECT_EQ(Osc3(), 0xFF);
    Write(18, 0x40);  // released: counts from zero
    Clock();
    EXPECT_EQ(+sid.phase[2], 0xFFFF);
}

TEST_F(Waveform, TestBitStepsTheNoiseOnceAndShiftsInAOne) {
    Write(18, 0x88);
    sid.phase[2] = sid.previousPhase[2] = 0x100000;  // reset to 0 flips bit 20
    sid.noiseRegister[2] = 0x420000;  // bits 22 and 17 agree: the feedback alone gives 0
    Clock();
    EXPECT_EQ(+sid.noiseRegister[2], 0x040001);
    Clock(100);
    EXPECT_EQ(+sid.noiseRegister[2], 0x040001);
}

TEST_F(Waveform, NoiseStepsWhenAccumulatorBit20ChangesAndTapsEightBits) {
    Write(18, 0x80);
    // From reset ($7FFFF8) bits 22 and 17 agree, so a zero comes in.
    Write(15, 0x10);  // frequency $1000: bit 20 changes every 256 cycles
    Clock(255);
    EXPECT_EQ(+sid.noiseRegister[2], 0x7FFFF8);
    Clock();
    EXPECT_EQ(+sid.noiseRegister[2], 0x7FFFF0);
    Clock(256);
    EXPECT_EQ(+sid.noiseRegister[2], 0x7FFFE0);

    // The output bits 15-8 come from register bits 20, 18, 14, 11, 9, 5, 2, 0.
    Write(15, 0x00);
    const std::pair<int32_t, uint16_t> taps[] = {
        {1 << 20, 0x8000}, {1 << 18, 0x4000}, {1 << 14, 0x2000}, {1 << 11, 0x1000},
        {1 << 9, 0x0800},  {1 << 5, 0x0400},  {1 << 2, 0x0200},  {1 << 0, 0x0100},
        {0x6BB5DA, 0x0000}};  // every bit but the taps
    for (auto [reg, out] : taps) {
        sid.noiseRegister[2] = reg;
        Clock();
        EXPECT_EQ(+sid.lastOutput[2], out) << std::hex << reg;
    }
}

TEST_F(Waveform, NoWaveformHoldsTheLastOutput) {
    Write(14, 0x00);
    Write(15, 0xAA);
    Write(18, 0x21);
    Clock(3);
    const uint16_t held = sid.lastOutput[2];
    ASSERT_EQ(held, 3 * 0xAA00 >> 8);
    Write(18, 0x00);
    Clock(50);
    EXPECT_EQ(+sid.lastOutput[2], held);
    EXPECT_EQ(Osc3(), held >> 8);
    EXPECT_EQ(+sid.phase[2], 53 * 0xAA00);  // the oscillator runs on
}

TEST_F(Waveform, SyncResetsTheNextVoiceInTheCycleItsSourceCrossesTheTop) {
    // Voice 0 crosses $800000 in the second cycle; voice 1 (sync on) is reset
    // in that same cycle and runs on from zero.
    Write(0, 0x00);
    Write(1, 0x01);  // frequency $100
    sid.phase[0] = 0x7FFF00;
    Write(7, 0x10);
    Write(11, 0x22);  // sawtooth + sync
    sid.phase[1] = 0x400000;
    Clock();
    EXPECT_EQ(+sid.phase[0], 0x800000);
    EXPECT_EQ(+sid.phase[1], 0);
    Clock();
    EXPECT_EQ(+sid.phase[1], 0x10);

    // Voice 0 follows voice 2 of the previous cycle.
    Write(4, 0x02);
    Write(14, 0x00);
    Write(15, 0x01);
    sid.phase[2] = 0x7FFF00;
    sid.phase[0] = 0x100000;
    Clock();
    EXPECT_EQ(+sid.phase[2], 0x800000);
    EXPECT_EQ(+sid.phase[0], 0x100100);
    Clock();
    EXPECT_EQ(+sid.phase[0], 0);
}

TEST_F(Waveform, RingModulationFlipsTheTriangleWhileTheSourceTopBitIsSet) {
    Write(18, 0x14);  // voice 3: triangle + ring, modulated by voice 2
    sid.phase[2] = 0x400000;
    sid.phase[1] = 0x000000;
    Clock();
    EXPECT_EQ(+sid.lastOutput[2], 0x8000);
    sid.phase[1] = 0x800000;
    Clock();
    EXPECT_EQ(+sid.lastOutput[2], 0x7FFF);
    Write(18, 0x10);  // ring off: the source no longer matters
    Clock();
    EXPECT_EQ(+sid.lastOutput[2], 0x8000);
}

}  // namespace
