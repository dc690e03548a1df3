// The exact SID's tables: the combined waveforms and the filter curves,
// computed at power-on from a few numbers per chip type.
//
// Combined waveforms. Selecting two or three waveforms connects their
// outputs to the same twelve bit lines of the waveform DAC, so a line that
// one waveform drives high and another low goes low, and a line driven high
// by all of them is still dragged down by low neighbours through the
// selector's transistors. The model: bit b of the output is high when every
// selected waveform has bit b high and the average over the selected
// waveforms' bits k, weighted by 0.5^|k - b|, reaches a threshold. The 6581's
// selector pulls down harder (threshold 0.85) than the 8580's (0.70), so the
// 8580's combined waveforms are louder and keep more bits, as on the chips;
// the 8580's bits are a superset of the 6581's for every input. A high pulse
// drives all twelve lines high; a low pulse gives 0.
//
// Filter. The 6581's cut-off rises along an S-shaped curve of the 11-bit
// register (about 230 Hz at 0, a few kHz in the middle, about 18 kHz at the
// top, the shape measured on the chip), the 8580's linearly from 30 Hz to
// about 12 kHz. The resonance nibble raises Q from 0.707 (to about 2.2 on
// the 6581, 4.3 on the 8580).
#include <cmath>
#include <numbers>

#include "sid/exact_sid.h"

namespace {

constexpr double kClock = 985248.0;

// One bit of the model: waves holds the selected waveforms' 12-bit values.
// 0.5 per bit of distance: 2^-d, exact in a double (a table, since the
// tables are built at every cold start that changes the chip).
constexpr double kDistanceWeight[12] = {1.0,        0.5,         0.25,         0.125,        0.0625,        0.03125,
                                        0.015625,   0.0078125,   0.00390625,   0.001953125,  0.0009765625,  0.00048828125};

unsigned CombineBits(const unsigned* waves, int count, double threshold) {
    unsigned all = 0xFFF;
    for (int w = 0; w < count; ++w) all &= waves[w];
    unsigned out = 0;
    for (int b = 0; b < 12; ++b) {
        if (!((all >> b) & 1)) continue;
        double sum = 0, weight = 0;
        for (int k = 0; k < 12; ++k) {
            const double wk = kDistanceWeight[k > b ? k - b : b - k];
            weight += wk * count;
            for (int w = 0; w < count; ++w) sum += wk * ((waves[w] >> k) & 1);
        }
        if (sum >= threshold * weight) out |= 1u << b;
    }
    return out;
}

}  // namespace

void BuildExactSidTables(ExactSidTables& tables, uint8_t model) {
    tables.model = model == kSidModel8580 ? kSidModel8580 : kSidModel6581;
    const bool is8580 = tables.model == kSidModel8580;
    const double threshold = is8580 ? 0.70 : 0.85;
    for (unsigned i = 0; i < 16384; ++i) {
        const unsigned saw = (i >> 1) & 0xFFF;
        const unsigned triangle = (i & 0xFFF) ^ ((i >> 13) ? 0xFFFu : 0u);
        const unsigned st[2] = {saw, triangle};
        const unsigned pt[2] = {0xFFF, triangle};
        const unsigned ps[2] = {0xFFF, saw};
        const unsigned pst[3] = {0xFFF, saw, triangle};
        tables.combined[0][i] = static_cast<uint16_t>(CombineBits(st, 2, threshold));
        tables.combined[1][i] = static_cast<uint16_t>(CombineBits(pt, 2, threshold));
        tables.combined[2][i] = static_cast<uint16_t>(CombineBits(ps, 2, threshold));
        tables.combined[3][i] = static_cast<uint16_t>(CombineBits(pst, 3, threshold));
    }
    for (int fc = 0; fc < 2048; ++fc) {
        const double hz = is8580 ? 30.0 + fc * (12000.0 / 2047.0)
                                 : 220.0 + 17800.0 * (std::tanh((fc - 1200.0) / 350.0) + 1.0) / 2.0;
        tables.cutoff[fc] = static_cast<int32_t>(std::lround(2.0 * std::sin(std::numbers::pi * hz / kClock) * 1048576.0));
    }
    for (int res = 0; res < 16; ++res) {
        const double q = std::numbers::sqrt2 / 2.0 + res * (is8580 ? 0.24 : 0.10);
        tables.damping[res] = static_cast<int32_t>(std::lround(4096.0 / q));
    }
}
