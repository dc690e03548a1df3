// The exact SID's oscillators read back through OSC3: the pure waveforms
// against their formulas at known cycles, the noise register's sequence,
// hard sync, ring modulation, the test bit, and the combined waveforms.
#include <cstring>

#include "exact_sid_fixture.h"

namespace {

constexpr unsigned kVoice3 = 14;  // voice 3's registers

class ExactSidWaveform : public ::testing::TestWithParam<uint8_t> {};

// After n cycles at frequency f the accumulator holds n * f (24 bits). The
// sawtooth is its top 8 bits, the triangle bits 22-15 folded at bit 23, the
// pulse 255 from the pulse width (12 bits) up.
TEST_P(ExactSidWaveform, PureWaveformsFollowTheAccumulator) {
    constexpr unsigned kFrequency = 0x1234;
    constexpr unsigned kPulseWidth = 0x0A00;
    struct Case {
        uint8_t control;
        uint8_t (*expected)(uint32_t accumulator);
    };
    const Case cases[] = {
        {0x20, [](uint32_t a) { return static_cast<uint8_t>(a >> 16); }},
        {0x10, [](uint32_t a) { return static_cast<uint8_t>(((a & 0x800000) ? ~a : a) >> 15); }},
        {0x40, [](uint32_t a) { return static_cast<uint8_t>((a >> 12) >= kPulseWidth ? 0xFF : 0x00); }},
    };
    for (const Case& c : cases) {
        ExactSid chip(GetParam());
        chip.Write16(kVoice3 + 0, kFrequency);
        chip.Write16(kVoice3 + 2, kPulseWidth);
        chip.Write(kVoice3 + 4, c.control);
        for (long n = 1; n <= 5000; ++n) {
            chip.Clock();
            const uint32_t accumulator = static_cast<uint32_t>(n * kFrequency) & 0xFFFFFF;
            ASSERT_EQ(chip.Osc3(), c.expected(accumulator)) << "control " << int{c.control} << " cycle " << n;
        }
    }
}

// The noise register from all ones, shifted (bit 22 XOR bit 17 in) each time
// accumulator bit 19 rises; OSC3 shows its bits 20, 18, 14, 11, 9, 5, 2, 0.
TEST_P(ExactSidWaveform, NoiseFollowsTheShiftRegister) {
    ExactSid chip(GetParam());
    constexpr unsigned kFrequency = 0x2345;
    chip.Write16(kVoice3, kFrequency);
    chip.Write(kVoice3 + 4, 0x80);
    uint32_t lfsr = 0x7FFFFF;
    uint32_t accumulator = 0;
    int shifts = 0;
    for (long n = 1; n <= 200000; ++n) {
        const uint32_t next = (accumulator + kFrequency) & 0xFFFFFF;
        if (~accumulator & next & 0x80000) {
            lfsr = ((lfsr << 1) | (((lfsr >> 22) ^ (lfsr >> 17)) & 1)) & 0x7FFFFF;
            ++shifts;
        }
        accumulator = next;
        chip.Clock();
        const unsigned expected = ((lfsr >> 20) & 1) << 7 | ((lfsr >> 18) & 1) << 6 | ((lfsr >> 14) & 1) << 5 |
                                  ((lfsr >> 11) & 1) << 4 | ((lfsr >> 9) & 1) << 3 | ((lfsr >> 5) & 1) << 2 |
                                  ((lfsr >> 2) & 1) << 1 | (lfsr & 1);
        ASSERT_EQ(chip.Osc3(), expected) << "cycle " << n;
    }
    EXPECT_GT(shifts, 1000);
    // The first values as the chip shows them from power-on: $FF, then $FE.
    ExactSid fresh(GetParam());
    fresh.Write16(kVoice3, 0x8000);  // bit 19 rises at cycle 16
    fresh.Write(kVoice3 + 4, 0x80);
    fresh.Clock(15);
    EXPECT_EQ(fresh.Osc3(), 0xFF);
    fresh.Clock();
    EXPECT_EQ(fresh.Osc3(), 0xFE);
}

// Voice 3 synced to voice 2 (frequency $1000: bit 23 rises at cycle 2048 and
// every 4096 after) restarts from 0 in those cycles.
TEST_P(ExactSidWaveform, HardSyncResetsAtTheSourcesRisingTopBit) {
    ExactSid chip(GetParam());
    chip.Write16(7, 0x1000);
    chip.Write16(kVoice3, 0x0100);
    chip.Write(kVoice3 + 4, 0x22);
    uint32_t expected = 0;
    for (long n = 1; n <= 20000; ++n) {
        chip.Clock();
        expected = (n % 4096 == 2048) ? 0 : (expected + 0x100) & 0xFFFFFF;
        ASSERT_EQ(chip.Osc3(), expected >> 16) << "cycle " << n;
    }
    // Without the sync bit the same voices run free.
    ExactSid free(GetParam());
    free.Write16(7, 0x1000);
    free.Write16(kVoice3, 0x0100);
    free.Write(kVoice3 + 4, 0x20);
    free.Clock(2100);
    EXPECT_EQ(free.Osc3(), (2100u * 0x100) >> 16);
}

// A source reset by its own sync in the cycle its bit 23 rises syncs
// nothing: voices 1 and 3 rise together at cycle 2048, voice 1 synced to
// voice 3 restarts, and voice 2, synced to voice 1, runs on.
TEST_P(ExactSidWaveform, ASyncedSourceDoesNotSync) {
    for (bool voice1Synced : {true, false}) {
        ExactSid chip(GetParam());
        chip.Write16(0, 0x1000);
        chip.Write16(kVoice3, 0x1000);
        chip.Write16(7, 0x0100);
        chip.Write(4, voice1Synced ? 0x22 : 0x20);
        chip.Write(11, 0x22);
        chip.Clock(2048);
        EXPECT_EQ(chip.sid.voice[0].accumulator, voice1Synced ? 0u : 0x800000u);
        EXPECT_EQ(chip.sid.voice[1].accumulator, voice1Synced ? 2048u * 0x100 : 0u);
    }
}

// A write-only register reads the last value written to any register until
// it leaks away.
TEST_P(ExactSidWaveform, WriteOnlyRegistersReadTheBus) {
    ExactSid chip(GetParam());
    chip.Write(3, 0x5A);
    chip.Clock(100);
    EXPECT_EQ(ExactSidRead(chip.sid, 0), 0x5A);
    EXPECT_EQ(ExactSidRead(chip.sid, 24), 0x5A);
    chip.Clock(GetParam() == kSidModel6581 ? 8000 : 700000);
    EXPECT_EQ(ExactSidRead(chip.sid, 0), 0x00);
    EXPECT_EQ(ExactSidRead(chip.sid, 25), 0xFF) << "no paddles";
}

// Ring modulation: voice 3's triangle is inverted while voice 2's bit 23 is
// set (voice 2 at $4000 sets it for 512 cycles out of 1024).
TEST_P(ExactSidWaveform, RingModulationInvertsTheTriangle) {
    ExactSid chip(GetParam());
    chip.Write16(7, 0x4000);
    chip.Write16(kVoice3, 0x0321);
    chip.Write(kVoice3 + 4, 0x14);
    int inverted = 0;
    for (long n = 1; n <= 10000; ++n) {
        chip.Clock();
        const uint32_t a = static_cast<uint32_t>(n * 0x321) & 0xFFFFFF;
        const uint32_t source = static_cast<uint32_t>(n * 0x4000) & 0xFFFFFF;
        const uint32_t flip = (a ^ source) & 0x800000;
        inverted += (source & 0x800000) != 0;
        ASSERT_EQ(chip.Osc3(), static_cast<uint8_t>((flip ? ~a : a) >> 15)) << "cycle " << n;
    }
    EXPECT_GT(inverted, 4000);
}

// The test bit holds the accumulator at 0 and the pulse high; the noise
// register fills with ones when it is held long enough, and shifts once when
// it is released.
TEST_P(ExactSidWaveform, TestBitHoldsTheAccumulatorAndResetsTheNoise) {
    ExactSid chip(GetParam());
    chip.Write16(kVoice3, 0x4321);
    chip.Write16(kVoice3 + 2, 0x0800);
    chip.Write(kVoice3 + 4, 0x20);
    chip.Clock(300);
    EXPECT_NE(chip.Osc3(), 0);
    chip.Write(kVoice3 + 4, 0x28);
    chip.Clock(10);
    EXPECT_EQ(chip.Osc3(), 0);
    EXPECT_EQ(chip.sid.voice[2].accumulator, 0u);
    chip.Write(kVoice3 + 4, 0x48);
    chip.Clock();
    EXPECT_EQ(chip.Osc3(), 0xFF) << "pulse high under the test bit, whatever the width";
    chip.Write(kVoice3 + 4, 0x20);
    chip.Clock(2);
    EXPECT_EQ(chip.Osc3(), (2u * 0x4321) >> 16) << "counts on from 0";

    // Noise: shifted away from all ones, then the test bit. The register
    // keeps its value for a while, then reads all ones.
    chip.Write(kVoice3 + 4, 0x80);
    chip.Clock(5000);
    const uint32_t before = chip.sid.voice[2].noise;
    ASSERT_NE(before, 0x7FFFFFu);
    chip.Write(kVoice3 + 4, 0x88);
    chip.Clock(1000);
    EXPECT_EQ(chip.sid.voice[2].noise, before);
    chip.Clock(GetParam() == kSidModel6581 ? 40000 : 2500000);
    EXPECT_EQ(chip.sid.voice[2].noise, 0x7FFFFFu);
    EXPECT_EQ(chip.Osc3(), 0xFF);
    chip.Write(kVoice3 + 4, 0x80);
    EXPECT_EQ(chip.sid.voice[2].noise, 0x7FFFFEu) << "released: one shift";
    chip.Clock();
    EXPECT_EQ(chip.Osc3(), 0xFE);
}

// Noise combined with another waveform is ANDed with it, and the output
// pulls the register's tap bits down as it shifts: with the pulse low the
// register runs into zeros and pure noise stays silent afterwards, until
// the test bit fills it again.
TEST_P(ExactSidWaveform, CombinedNoiseLocksTheRegisterUp) {
    ExactSid chip(GetParam());
    chip.Write16(kVoice3, 0x8000);
    chip.Write16(kVoice3 + 2, 0x0FFF);
    chip.Write(kVoice3 + 4, 0xC0);
    chip.Clock(32 * 40);
    EXPECT_EQ(chip.sid.voice[2].noise, 0u);
    chip.Write(kVoice3 + 4, 0x80);
    for (int n = 0; n < 20000; ++n) {
        chip.Clock();
        ASSERT_EQ(chip.Osc3(), 0);
    }
    chip.Write(kVoice3 + 4, 0x88);
    chip.Clock(GetParam() == kSidModel6581 ? 40000 : 2500000);
    chip.Write(kVoice3 + 4, 0x80);
    chip.Clock();
    EXPECT_EQ(chip.Osc3(), 0xFE);
}

// Combined waveforms through OSC3 over a whole period: never a bit the
// selected waveforms do not all have; silent at the bottom of the saw; the
// pulse and saw together at the top of the saw read the saw's bits; and the
// 8580 keeps every bit the 6581 keeps.
TEST(ExactSidCombinedWaveforms, ReadBackShape) {
    for (uint8_t control : {uint8_t{0x30}, uint8_t{0x50}, uint8_t{0x60}, uint8_t{0x70}}) {
        ExactSid mos6581(kSidModel6581), mos8580(kSidModel8580);
        for (ExactSid* chip : {&mos6581, &mos8580}) {
            chip->Write16(kVoice3, 0x0800);  // the saw's 12 bits step every 2 cycles
            chip->Write16(kVoice3 + 2, 0x0000);  // pulse always high
            chip->Write(kVoice3 + 4, control);
        }
        unsigned bits6581 = 0, bits8580 = 0;
        for (long n = 1; n <= 0x2000; ++n) {
            mos6581.Clock();
            mos8580.Clock();
            const uint32_t a = static_cast<uint32_t>(n * 0x800) & 0xFFFFFF;
            const unsigned saw = a >> 16;
            const unsigned triangle = (((a & 0x800000) ? ~a : a) >> 15) & 0xFF;
            const unsigned all = (control & 0x10 ? triangle : 0xFF) & (control & 0x20 ? saw : 0xFF);
            ASSERT_EQ(mos6581.Osc3() & ~all, 0) << "control " << int{control} << " cycle " << n;
            ASSERT_EQ(mos8580.Osc3() & ~all, 0);
            ASSERT_EQ(mos6581.Osc3() & ~mos8580.Osc3(), 0);
            bits6581 += static_cast<unsigned>(__builtin_popcount(mos6581.Osc3()));
            bits8580 += static_cast<unsigned>(__builtin_popcount(mos8580.Osc3()));
            if (control == 0x60 && (a >> 12) == 0xFFF) {
                EXPECT_EQ(mos6581.Osc3(), 0xFF);
                EXPECT_EQ(mos8580.Osc3(), 0xFF);
            }
        }
        EXPECT_LT(bits6581, bits8580) << "control " << int{control};
        EXPECT_GT(bits8580, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(BothChips, ExactSidWaveform, ::testing::Values(kSidModel6581, kSidModel8580),
                         [](const auto& param) { return param.param == kSidModel6581 ? "Mos6581" : "Mos8580"; });

}  // namespace
