// The exact SID's output brought from the chip's 985,248 Hz to the host's
// rate (44,100 or 48,000 Hz) by a band-limited resampler: a Kaiser-windowed
// sinc, 1,152 taps at the chip's rate, evaluated only at the output
// instants, from a table of 256 sub-cycle phases (the nearest phase taken:
// a timing error below 1/512 cycle, under -70 dB even at 20 kHz). The
// passband runs to 0.40 of the output rate, the stopband from half of it
// with more than 80 dB of attenuation, so nothing above half the output rate
// folds back. Each phase's taps sum to exactly one (DC passes unchanged).
//
// The board pushes every cycle's sample; a push that passes an output
// instant returns that output sample. Where the instants fall is kept as an
// exact fraction (input rate against output rate), so the pitch is the
// chip's clock's, with no drift.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

constexpr int kSidResamplerTaps = 1152;
constexpr int kSidResamplerPhases = 256;
constexpr uint32_t kSidResamplerInputRate = 985248;

struct SidResamplerTables {
    // Row p: the taps for an output instant p / kSidResamplerPhases cycles
    // before the newest input, oldest input first.
    float kernel[kSidResamplerPhases + 1][kSidResamplerTaps];
    uint32_t outputRate;
};

// Its state: the last kSidResamplerTaps inputs twice over (so the window is
// always contiguous), the write index, and the fraction of an output period
// since the last output instant, in units of 1 / input rate. Little-endian.
#pragma pack(push, 1)
struct SidResamplerState {
    int16_t history[2 * kSidResamplerTaps];
    uint32_t writeIndex;
    uint32_t position;
};
#pragma pack(pop)
static_assert(std::is_trivially_copyable_v<SidResamplerState>);
static_assert(sizeof(SidResamplerState) == 4616);
static_assert(offsetof(SidResamplerState, writeIndex) == 4608);
static_assert(offsetof(SidResamplerState, position) == 4612);

// outputRate between 8,000 and 192,000 Hz (clamped).
void BuildSidResampler(SidResamplerTables& tables, uint32_t outputRate);
void SidResamplerReset(SidResamplerState& state);

// The output sample for the instant `position` input units past the newest
// input, in a period of `step` units (sid_resampler.cpp).
int16_t SidResamplerOutput(const SidResamplerState& state, const SidResamplerTables& tables, uint32_t step);

// One chip cycle's sample in, the output instants `step` / input rate
// output periods apart (the output rate, or the owner's nudge of it: a
// real-time device's queue steers it by a fraction of a percent); true,
// with `out` set, when an output instant fell in this cycle.
inline bool SidResamplerPushAt(SidResamplerState& state, const SidResamplerTables& tables, uint32_t step, int16_t in,
                               int16_t& out) {
    const uint32_t w = state.writeIndex < kSidResamplerTaps ? state.writeIndex : 0;
    state.history[w] = in;
    state.history[w + kSidResamplerTaps] = in;
    state.writeIndex = w + 1 == kSidResamplerTaps ? 0 : w + 1;
    uint32_t position = state.position + step;
    if (position < kSidResamplerInputRate) {
        state.position = position;
        return false;
    }
    position -= kSidResamplerInputRate;
    state.position = position < step ? position : 0;
    out = SidResamplerOutput(state, tables, step);
    return true;
}

// The same at the tables' own output rate.
inline bool SidResamplerPush(SidResamplerState& state, const SidResamplerTables& tables, int16_t in, int16_t& out) {
    return SidResamplerPushAt(state, tables, tables.outputRate, in, out);
}
