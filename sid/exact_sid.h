// The SID of the exact board (6581 or 8580), clocked once per phi2 cycle at
// 985,248 Hz. The line machine's SID (sid.h) is a separate chip and is left
// as it is.
//
// Emulated, at the cycle:
// - Three 24-bit phase accumulators, each adding its frequency every cycle;
//   the test bit holds an accumulator at 0. Hard sync resets a voice in the
//   cycle its source's (the previous voice's; voice 1's is voice 3) bit 23
//   rises, unless that source is itself being reset by its own sync in that
//   cycle. Ring modulation inverts the triangle while the source's bit 23 is
//   set.
// - Waveforms at the chip's 12 bits: triangle (bits 22-11 folded at bit 23),
//   sawtooth (bits 23-12), pulse from the 12-bit comparator (high while the
//   accumulator's top 12 bits are >= the pulse width, and while the test bit
//   is set), and noise from the 23-bit shift register, clocked when bit 19
//   rises, taps 22 and 17, output bits 20, 18, 14, 11, 9, 5, 2, 0.
// - Combined waveforms from a model of the selector (exact_sid_tables.cpp):
//   the selected waveforms short their bit lines together, and a bit reads
//   high only where it and its neighbours, weighted by distance, hold it up.
//   The 6581's lines pull down harder than the 8580's. Noise combined with
//   another waveform is ANDed with it, and at each shift the output lines
//   pull the shift register's tap bits down, so it runs into zeros.
// - The test bit on the noise register: while it is set the register fills
//   with ones (after a leak time, 6581 and 8580 apart); when it is cleared
//   the register shifts once.
// - The envelope as the chip counts it: a 15-bit rate counter compared with
//   the rate's period (9 ... 31,251 cycles), so that a rate lowered below
//   the count lets the counter run round through 32,767 first (the ADSR
//   delay); the exponential divider (1, 2, 4, 8, 16, 30 at and below 255,
//   93, 54, 26, 14, 6); attack to 255, decay to sustain x 17 (stopping at an
//   equal count, never climbing back), release, and the counter frozen at 0
//   until the gate opens again.
// - OSC3 and ENV3 read what voice 3 produced in the last cycle. A write-only
//   register reads the last value written to any register, which leaks
//   away (to 0) after a while.
// - Output: each voice's wave times its envelope, offset by the chip's DAC
//   zero; the filter (state-variable, two integrators; the 6581's cut-off
//   curve and its saturating integrators, the 8580's linear one); the mixer's
//   DC offset times the volume, so that writing the volume plays samples on
//   a 6581 (and barely on an 8580); and the C64's output stage, a 16 Hz
//   high-pass and a 16 kHz low-pass.
// Approximated: the combined waveforms (a model, not the chips' sampled
// values); the 6581's filter (a published cut-off curve and a knee for the
// saturation, not a transistor model); the DC levels; the leak times of the
// noise register and of the data bus. Not emulated: the waveform DAC's
// non-linearity, the floating output fading with no waveform selected (it
// holds), the paddle inputs ($D419/$D41A read $FF), EXT IN.
//
// The board, every cycle: a register access of that cycle first
// (ExactSidWrite / ExactSidRead), then ExactSidClock<model>, whose sample
// goes into the resampler (sid_resampler.h). The tables are built once at
// power-on for the model; the model is a template argument of the clock.
#pragma once

#include <cstdint>

#include "sid/exact_sid_state.h"

// What the model fixes at power-on: the combined waveforms and the filter's
// coefficients for each cut-off and resonance value.
struct ExactSidTables {
    // [0] saw+triangle, [1] pulse+triangle, [2] pulse+saw, [3] all three (with
    // the pulse high; a low pulse gives 0). Indexed by accumulator bits 23-11
    // with bit 13 set when the triangle is inverted (bit 23 XOR ring source).
    uint16_t combined[4][16384];
    int32_t cutoff[2048];  // 2 sin(pi fc / clock), 20 fractional bits
    int32_t damping[16];   // 1/Q, 12 fractional bits
    uint8_t model;
};

// Builds the tables for a model (kSidModel6581 or kSidModel8580).
void BuildExactSidTables(ExactSidTables& tables, uint8_t model);

// Power-on: registers, accumulators and envelopes at 0, noise register all
// ones, the record's model set.
void ExactSidPowerOn(ExactSidState& sid, const ExactSidTables& tables);

// Register access, the register number masked to 0-31 by the board.
void ExactSidWrite(ExactSidState& sid, const ExactSidTables& tables, unsigned reg, uint8_t value);
uint8_t ExactSidRead(const ExactSidState& sid, unsigned reg);

// One cycle; returns the output stage's sample (about +-32,767 at full
// scale, DC-free through the high-pass, clamped to 16 bits).
template <uint8_t model>
int16_t ExactSidClock(ExactSidState& sid, const ExactSidTables& tables);

extern template int16_t ExactSidClock<kSidModel6581>(ExactSidState&, const ExactSidTables&);
extern template int16_t ExactSidClock<kSidModel8580>(ExactSidState&, const ExactSidTables&);

// `cycles` cycles with the registers as they stand (no access between
// them), each cycle's sample into `samples` (which may be null), leaving
// the record exactly as that many ExactSidClock calls would: what depends
// only on the registers is worked out once for the run, and the chip's
// moving parts are kept in locals.
template <uint8_t model>
void ExactSidClockRun(ExactSidState& sid, const ExactSidTables& tables, int16_t* samples, int64_t cycles);

extern template void ExactSidClockRun<kSidModel6581>(ExactSidState&, const ExactSidTables&, int16_t*, int64_t);
extern template void ExactSidClockRun<kSidModel8580>(ExactSidState&, const ExactSidTables&, int16_t*, int64_t);

// A quiet chip: every envelope held at 0 (released to the end), and one
// cycle changes nothing but the envelopes' rate counters and the data bus's
// leak: the accumulators stand (frequency 0, or the test bit held with no
// noise refill under way), and the filter and the output stage have
// settled. Then it stays so until a register is written, and
// ExactSidJumpQuiet moves those counters on by `cycles` in closed form,
// leaving the record exactly as clocking it would. `sample` is the output
// the chip then gives every cycle. The READY prompt, and the silence between
// a program's notes once their releases have ended, are quiet.
template <uint8_t model>
bool ExactSidQuiet(const ExactSidState& sid, const ExactSidTables& tables, int16_t& sample);
extern template bool ExactSidQuiet<kSidModel6581>(const ExactSidState&, const ExactSidTables&, int16_t&);
extern template bool ExactSidQuiet<kSidModel8580>(const ExactSidState&, const ExactSidTables&, int16_t&);
void ExactSidJumpQuiet(ExactSidState& sid, int64_t cycles);

// The envelope's rate periods in cycles (the same for attack, decay and
// release) and the divider's period for a counter value.
extern const uint16_t kExactSidRatePeriods[16];
unsigned ExactSidExponentialPeriod(unsigned envelopeCounter);
