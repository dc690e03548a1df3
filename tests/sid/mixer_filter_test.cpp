// The mixer, the filter, the master volume and the scaling of the output
// sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/sid/sid_fixture.h"

namespace {

using Mixer = SidFixture;

// A sawtooth frozen at its top ($FFFF) at full level contributes
// (32767 * 255) >> 8 = 32639 to the mix.
constexpr int kTopContribution = 32639;

void FreezeSawAtTop(SidFixture& f, int voice) {
    f.Sustain(voice, 15, 0x20);
    f.sid.phase[voice] = f.sid.previousPhase[voice] = 0xFFFF00;
}

TEST_F(Mixer, VolumeScalesTheSumAndZeroSilences) {
    FreezeSawAtTop(*this, 0);
    const std::pair<uint8_t, int16_t> cases[] = {
        {0, 0}, {1, 441}, {15, 6616}};  // 32639 * V / 74, rounded
    for (auto [volume, sample] : cases) {
        Write(24, volume);
        EXPECT_EQ(Clock(), sample) << int{volume};
    }
    // A silent envelope contributes nothing whatever the waveform.
    sid.envelopeLevel[0] = 0;
    sid.envelopeState[0] = kEnvelopeHeldAtZero | kEnvelopeGate;
    Write(24, 15);
    EXPECT_EQ(Clock(), 0);
}

TEST_F(Mixer, ThreeVoicesAtFullLevelStayBelowTheClamp) {
    for (int v = 0; v < 3; ++v) FreezeSawAtTop(*this, v);
    Write(24, 15);
    EXPECT_EQ(Clock(), 19848);  // 3 * 32639 * 15 / 74
}

TEST_F(Mixer, Voice3OffMutesTheThirdVoiceOnlyWhenItIsNotFiltered) {
    FreezeSawAtTop(*this, 2);
    Write(24, 0x8F);
    EXPECT_EQ(Clock(), 0);
    // The other voices do not listen to that bit.
    FreezeSawAtTop(*this, 0);
    EXPECT_EQ(Clock(), 6616);

    // Routed through the filter (wide-open low-pass), the third voice is heard.
    Write(4, 0x20);
    sid.envelopeLevel[0] = 0;
    sid.envelopeState[0] = kEnvelopeHeldAtZero;
    Write(22, 0xFF);
    Write(23, 0x04);
    Write(24, 0x9F);
    int peak = 0;
    for (int i = 0; i < 2000; ++i) peak = std::max(peak, std::abs(int{Clock()}));
    EXPECT_GT(peak, 3000);
}

TEST_F(Mixer, RoutedVoicesWithNoFilterOutputSelectedAreSilent) {
    FreezeSawAtTop(*this, 0);
    FreezeSawAtTop(*this, 1);
    Write(23, 0x03);
    Write(24, 0x0F);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(Clock(), 0) << i;
}

// Peak output of a low sawtooth (voice 1, about 70 Hz) through the low-pass
// filter at the given cutoff register.
int LowPassPeak(SidFixture& f, uint8_t cutoffHigh) {
    f.Sustain(0, 15, 0x20);
    f.Write(0, 0x00);
    f.Write(1, 0x04);
    f.Write(22, cutoffHigh);
    f.Write(23, 0x01);
    f.Write(24, 0x1F);
    int peak = 0;
    for (int i = 0; i < 40000; ++i) peak = std::max(peak, std::abs(int{f.Clock()}));
    return peak;
}

TEST_F(Mixer, LowPassAtLowestCutoffIsNearlySilentAndOpensWithTheRegister) {
    const int closed = LowPassPeak(*this, 0x00);
    SidReset(sid);
    const int open = LowPassPeak(*this, 0xFF);
    // Unfiltered, this sawtooth peaks at 6616.
    EXPECT_LT(closed, 1000);
    EXPECT_GT(open, 4000);
}

struct ScaleCase {
    int64_t mix;  // direct sum + filter output at volume 1
    int16_t sample;
};

class OutputScaling : public SidFixture, public ::testing::WithParamInterface<ScaleCase> {};

// The low-pass integrator, with a zero cutoff coefficient and the low-pass
// output alone selected at volume 1, feeds a chosen value straight to the
// scaling.
TEST_P(OutputScaling, DividesBy74RoundsAndClamps) {
    const ScaleCase c = GetParam();
    sid.filterCountdown = 100;
    sid.lowPass = static_cast<int32_t>(c.mix);
    Write(24, 0x11);
    EXPECT_EQ(Clock(), c.sample);
    EXPECT_EQ(+sid.lowPass, c.mix) << "the filter state must not move with a zero coefficient";
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, OutputScaling,
    ::testing::Values(ScaleCase{74 * 100 + 36, 100}, ScaleCase{74 * 100 + 38, 101},
                      // Exact halves go to the even neighbour, as the hardware
                      // rounding of a floating-point division does.
                      ScaleCase{74 * 100 + 37, 100}, ScaleCase{74 * 101 + 37, 102},
                      ScaleCase{-(74 * 100 + 37), -100}, ScaleCase{-(74 * 101 + 37), -102},
                      ScaleCase{-(74 * 100 + 38), -101},
                      ScaleCase{74 * 32767, 32767}, ScaleCase{74 * 32767 + 100, 32767},
                      ScaleCase{int64_t{INT32_MAX}, 32767}, ScaleCase{-74 * 32767, -32767},
                      ScaleCase{-74 * 32768, -32767}, ScaleCase{int64_t{INT32_MIN}, -32767}));

// The scaling works by a reciprocal multiply: every numerator the mixer can
// give at any volume, and a margin beyond the clamp, against the
// floating-point division and round-to-nearest-even it replaces.
TEST(OutputScalingByReciprocal, MatchesTheRoundedDivisionEverywhere) {
    constexpr int64_t kLimit = 74 * 32767;
    for (int64_t n = -kLimit - 5000; n <= kLimit + 5000; ++n) {
        const double q = std::nearbyint(static_cast<double>(n) / 74.0);
        const auto want = static_cast<int16_t>(std::clamp(q, -32767.0, 32767.0));
        const int16_t got = sid_clock::ScaleOutput(n);
        if (got != want) FAIL() << n << ": " << got << ", want " << want;
    }
    EXPECT_EQ(sid_clock::ScaleOutput(int64_t{INT32_MAX} * 15), 32767);
    EXPECT_EQ(sid_clock::ScaleOutput(int64_t{INT32_MIN} * 15), -32767);
}

}  // namespace
