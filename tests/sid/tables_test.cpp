// The SID's fixed tables and the filter coefficients derived from the
// registers.
#include <gtest/gtest.h>

#include <vector>

#include "tests/sid/sid_fixture.h"

namespace {

// Rebuilds each combined waveform as 64-bit entries with the parameters listed here, checks known
// entries, then compares it with the shared table entry by entry. The order of the cases must
// match the first index of combinedWaves.
TEST(SidTables, CombinedWaveformsHaveTheirTellingEntries) {
    const SidTables& t = SharedSidTables();
    struct Case {
        const char* name;
        double a, b, c;
        int64_t at3840;
        int firstNonZero;
    };
    const Case cases[] = {{"saw+triangle", 0.8, 2.4, 0.64, 43008, 15},
                          {"pulse", 1.4, 1.9, 0.68, 43008, 7},
                          {"pulse+saw+triangle", 0.8, 2.5, 0.64, 18432, 15}};
    for (int w = 0; w < 3; ++w) {
        const Case& c = cases[w];
        SCOPED_TRACE(c.name);
        // Prefilled with -1 so that an entry the builder leaves unwritten fails the checks below:
        // -1 is neither 0 nor a multiple of 12.
        std::vector<int64_t> built(4097, -1);
        BuildCombinedTable(built.data(), c.a, c.b, c.c);
        const int64_t* table = built.data();
        EXPECT_EQ(table[0], 0);
        EXPECT_EQ(table[2048], 0);
        EXPECT_EQ(table[3840], c.at3840);
        EXPECT_EQ(table[4095], 49140);
        EXPECT_EQ(table[4096], 0);
        int first = 0;
        while (first < 4096 && table[first] == 0) ++first;
        EXPECT_EQ(first, c.firstNonZero);
        for (int x = 0; x < 4096; ++x) {
            ASSERT_EQ(table[x] % 12, 0) << x;
            // An assertion rather than an expectation, so a wrong table stops at its first bad
            // entry instead of reporting thousands.
            ASSERT_LT(table[x], 65536) << x;  // fits the 16-bit waveform output
            ASSERT_EQ(t.combinedWaves[w][x], table[x]) << x;  // what SidClock reads
        }
    }
}

TEST(SidTables, EnvelopePeriods) {
    const SidTables& t = SharedSidTables();
    const int32_t rates[16] = {9,   32,  63,   95,   149,  220,   267,   313,
                               392, 977, 1954, 3126, 3907, 11720, 19532, 31251};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t.ratePeriods[i], rates[i]) << i;

    // Level -> steps of the rate counter per level step in decay and release.
    const std::pair<int, int> exp[] = {{0, 1},  {1, 30}, {6, 30}, {7, 16},  {14, 16},
                                       {15, 8}, {26, 8}, {27, 4}, {54, 4},  {55, 2},
                                       {93, 2}, {94, 1}, {200, 1}, {255, 1}};
    for (auto [level, period] : exp) EXPECT_EQ(t.expPeriods[level], period) << level;
}

struct CoefficientCase {
    uint8_t cutoffLow, cutoffHigh;  // x = high * 8 + (low & 7) + 2
    uint8_t resonance;
    int32_t cutoff, feedback;
};

// SidFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FilterCoefficients : public SidFixture, public ::testing::WithParamInterface<CoefficientCase> {};

TEST_P(FilterCoefficients, FollowTheRegistersAtTheNextUpdate) {
    const CoefficientCase c = GetParam();
    Write(21, c.cutoffLow);
    Write(22, c.cutoffHigh);
    Write(23, static_cast<uint8_t>(c.resonance << 4));
    // The next clock counts this down to zero, which recomputes the coefficients and reloads the
    // countdown.
    sid.filterCountdown = 1;
    Clock();
    EXPECT_EQ(+sid.cutoffCoefficient, c.cutoff);
    EXPECT_EQ(+sid.resonanceCoefficient, c.feedback);
    EXPECT_EQ(sid.filterCountdown, 43);
}

// Feedback is 2^((4 - resonance) / 8) x 256, truncated: resonance 15 gives 98.7, stored as 98. The
// low byte 0xFE counts only as 6, so x = 124 x 8 + 6 + 2 = 1000.
INSTANTIATE_TEST_SUITE_P(SpotValues, FilterCoefficients,
                         ::testing::Values(CoefficientCase{0x00, 0, 0, 5, 362},       // x = 2
                                           CoefficientCase{0xFE, 124, 4, 2501, 256},  // x = 1000
                                           CoefficientCase{0x07, 255, 8, 5023, 181},  // x = 2049
                                           CoefficientCase{0x07, 255, 15, 5023, 98}));

// Reset leaves the countdown at 0, and the first decrement wraps it to 255, so it reaches zero on
// clock 256.
TEST_F(SidFixture, FirstCoefficientUpdateComes256CyclesAfterReset) {
    Write(22, 0x80);
    Clock(255);
    EXPECT_EQ(+sid.cutoffCoefficient, 0);
    EXPECT_EQ(+sid.resonanceCoefficient, 0);
    Clock();
    EXPECT_GT(+sid.cutoffCoefficient, 0);
    EXPECT_EQ(+sid.resonanceCoefficient, 362);
    // From then on every 43 cycles: a resonance change waits for the next one.
    Write(23, 0x40);
    // Takes the countdown from 43 to 1, one cycle short of the update.
    Clock(42);
    EXPECT_EQ(+sid.resonanceCoefficient, 362);
    Clock();
    EXPECT_EQ(+sid.resonanceCoefficient, 256);
}

}  // namespace
