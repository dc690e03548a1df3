// The exact SID's resampler: DC and passband gain, stopband, and a
// sawtooth from the chip at $8000 (985,248 / 512 = 1,924.3 Hz) whose
// inharmonic components (aliases) stay 60 dB under the fundamental, where
// averaging the cycles of each output period (a box filter) lets them
// through about 20-30 dB down.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "exact_sid_fixture.h"
#include "sid/sid_resampler.h"
#include "spectrum.h"

namespace {

// Each case feeds the resampler one input sample per chip cycle and looks only at the samples for
// which SidResamplerPush returns true. The tables depend on the output rate, which is the test
// parameter, while the state carries the signal's history from push to push and so must be reset
// before an unrelated signal. The gain tests measure level by RMS; the sawtooth test compares
// spectra.
class SidResampler : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        tables = std::make_unique<SidResamplerTables>();
        BuildSidResampler(*tables, GetParam());
        SidResamplerReset(state);
    }
    // A sine of `hz` at the chip's rate in; the output samples out.
    std::vector<double> Sine(double hz, double amplitude, long cycles) {
        std::vector<double> out;
        for (long n = 0; n < cycles; ++n) {
            const double x = amplitude * std::sin(2 * std::numbers::pi * hz * n / kSidResamplerInputRate);
            int16_t y;
            // The amplitude must stay within 32767 for the cast to hold; y is used only after a
            // push that returns true.
            if (SidResamplerPush(state, *tables, static_cast<int16_t>(std::lround(x)), y)) out.push_back(y);
        }
        return out;
    }
    static double Rms(const std::vector<double>& v, size_t from) {
        // The first `from` outputs are left out as start-up; v must be longer than that, or the
        // division fails.
        double sum = 0;
        for (size_t i = from; i < v.size(); ++i) sum += v[i] * v[i];
        return std::sqrt(sum / static_cast<double>(v.size() - from));
    }
    std::unique_ptr<SidResamplerTables> tables;
    SidResamplerState state{};
};

TEST_P(SidResampler, OutputRateAndDcGain) {
    long outputs = 0;
    for (long n = 0; n < 985248; ++n) {
        int16_t y;
        if (SidResamplerPush(state, *tables, 12345, y)) {
            ++outputs;
            // The first 2000 cycles, about 90 outputs at 44100 Hz, still reflect the empty history
            // after the reset.
            if (n > 2000) {
                ASSERT_NEAR(y, 12345, 1) << "cycle " << n;
            }
        }
    }
    EXPECT_EQ(outputs, static_cast<long>(GetParam())) << "one second of cycles, one second of samples";
}

TEST_P(SidResampler, PassbandFlatStopbandGone) {
    const double rate = GetParam();
    for (double hz : {100.0, 1000.0, 10000.0, 0.38 * rate}) {
        // Clears the previous tone's history, which would otherwise leak into this measurement.
        SetUp();
        const auto out = Sine(hz, 20000, 200000);
        // A sine's RMS times the square root of 2 is its amplitude, so unity gain gives 0 dB.
        EXPECT_NEAR(Decibels(Rms(out, 200) * std::numbers::sqrt2 / 20000), 0.0, 0.1) << hz << " Hz";
    }
    // At 44100 Hz the first tone, 22491 Hz, would fold to 21609 Hz; RMS catches it wherever it
    // lands.
    for (double hz : {0.51 * rate, 0.6 * rate, 40000.0, 100000.0}) {
        SetUp();
        const auto out = Sine(hz, 20000, 200000);
        EXPECT_LT(Decibels(Rms(out, 200) * std::numbers::sqrt2 / 20000), -75.0) << hz << " Hz";
    }
}

// The sawtooth of voice 1 at $8000 with the envelope at 255, from the 6581.
TEST_P(SidResampler, SawtoothWithoutAliases) {
    const double rate = GetParam();
    ExactSid chip(kSidModel6581);
    chip.Write16(0, 0x8000);
    chip.Write(5, 0x00);
    chip.Write(6, 0xF0);
    chip.Write(24, 0x0F);
    // The gate goes up last, so the attack starts with the envelope registers already set.
    chip.Write(4, 0x21);
    chip.Clock(50000);  // attack done, the output stage settled
    constexpr size_t kSize = 16384;
    std::vector<double> banded, box;
    double boxSum = 0;
    long boxCount = 0;
    while (banded.size() < kSize) {
        const int16_t sample = chip.Clock();
        boxSum += sample;
        ++boxCount;
        int16_t y;
        if (SidResamplerPush(state, *tables, sample, y)) {
            // Both lists grow on the same push, so they cover the same cycles; a box spans 22 or
            // 23 of them at 44100 Hz.
            banded.push_back(y);
            box.push_back(boxSum / static_cast<double>(boxCount));
            boxSum = 0;
            boxCount = 0;
        }
    }
    const double f0 = 985248.0 / 512;
    // At 44100 Hz the 12th harmonic, 23091.75 Hz, folds to 21008.25 Hz, 159 Hz from the 11th, so
    // it counts as inharmonic.
    const Harmonics good = MeasureHarmonics(Spectrum(banded, kSize), rate, kSize, f0);
    const Harmonics poor = MeasureHarmonics(Spectrum(box, kSize), rate, kSize, f0);
    const double goodDb = Decibels(good.fundamental / good.worstInharmonic);
    const double poorDb = Decibels(poor.fundamental / poor.worstInharmonic);
    RecordProperty("banded_db", std::to_string(goodDb));
    RecordProperty("box_db", std::to_string(poorDb));
    std::printf("%u Hz: inharmonic components %.1f dB below the fundamental (box filter %.1f dB)\n", GetParam(), goodDb,
                poorDb);
    EXPECT_GE(goodDb, 60.0);
    EXPECT_LT(poorDb, 45.0) << "the box filter's aliases, for comparison";
    // The tolerance is one bin, about 2.7 Hz at 44100 Hz.
    EXPECT_NEAR(good.peakHz, f0, rate / kSize) << "the pitch is the clock's";
}

INSTANTIATE_TEST_SUITE_P(Rates, SidResampler, ::testing::Values(44100u, 48000u));

}  // namespace
