// The SID's fixed tables: envelope rates, the exponential decay steps, the
// filter routing bits and the three combined-waveform tables. They never
// change, so a machine builds them once.
#include <cmath>
#include <cstring>
#include <vector>

#include "sid/sid.h"

namespace {

// Cycles per envelope step for each 4-bit attack, decay or release value.
constexpr int32_t kRatePeriods[16] = {9,   32,  63,   95,   149,  220,   267,   313,
                                      392, 977, 1954, 3126, 3907, 11720, 19532, 31251};

}  // namespace

// When two or more waveforms are selected the chip's output transistors pull
// against each other: an output bit stays high only where the neighbouring
// input bits, weighted down by distance, are mostly high. The result is close
// to a bitwise AND of the waveforms with the lone bits eaten away.
void BuildCombinedTable(int64_t* table, double a, double b, double c) {
    double weight[12];  // 1 / b^distance
    for (int d = 0; d < 12; ++d) weight[d] = 1.0 / std::pow(b, d);
    for (int x = 0; x < 4096; ++x) {
        int64_t v = 0;
        for (int j = 0; j < 12; ++j) {
            double s = 0.0;
            for (int k = 0; k < 12; ++k) {
                const double bit = ((x >> k) & 1) - 0.5;
                s += a * bit * weight[k > j ? k - j : j - k];
            }
            if (s >= c) v += int64_t{1} << j;
        }
        table[x] = v * 12;
    }
    table[4096] = 0;
}

void BuildSidTables(SidTables& tables) {
    std::memcpy(tables.ratePeriods, kRatePeriods, sizeof kRatePeriods);
    // The decay and release slow down as the level falls, approximating an
    // exponential curve with a few straight pieces.
    for (int level = 0; level < 256; ++level) {
        uint8_t period = 1;
        if (level == 0) period = 1;
        else if (level <= 6) period = 30;
        else if (level <= 14) period = 16;
        else if (level <= 26) period = 8;
        else if (level <= 54) period = 4;
        else if (level <= 93) period = 2;
        tables.expPeriods[level] = period;
    }

    // Every entry is a multiple of 12 below 65536: 16 bits hold it.
    static constexpr double kShape[3][3] = {{0.8, 2.4, 0.64}, {1.4, 1.9, 0.68}, {0.8, 2.5, 0.64}};
    std::vector<int64_t> combined(4097);
    for (int w = 0; w < 3; ++w) {
        BuildCombinedTable(combined.data(), kShape[w][0], kShape[w][1], kShape[w][2]);
        for (int x = 0; x < 4096; ++x) tables.combinedWaves[w][x] = static_cast<uint16_t>(combined[x]);
    }
    // The cutoff register (11 bits, x = value + 2) sets the integrators' gain,
    // 1 - e^(Kx) with 16 fractional bits; the resonance R the feedback of the
    // band-pass, 2^((4 - R) / 8) with 8 fractional bits.
    for (int value = 0; value < 2048; ++value) {
        const int x = value + 2;
        tables.cutoffCoefficients[value] = static_cast<int32_t>((1.0 - std::exp(x * kCutoffScale)) * 65536.0);
    }
    for (int resonance = 0; resonance < 16; ++resonance)
        tables.resonanceCoefficients[resonance] = static_cast<int32_t>(std::exp2((4 - resonance) / 8.0) * 256.0);
}
