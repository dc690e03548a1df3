// Bringing a silent SID up to date: the chip keeps time whether or not its
// output is heard (a program reading OSC3/ENV3 for random numbers must see
// voice 3 move with the sound off), but nobody listens to its samples, so it
// is clocked only when something looks at it.
//
// SidCatchUp(n) leaves the record exactly as n SidClock calls would. While
// the chip is quiet it jumps instead of clocking cycle by cycle: every
// envelope settled (held at zero, or at its sustain level with no gate
// change), no oscillator synchronised, nothing fed into the filter and the
// filter's integrators at rest. Then the oscillators, the noise registers,
// the envelope and filter-update counters all move in closed form, and a
// powered-on machine that never touches the SID (the READY screen) costs
// nothing however long it runs. Anything else is clocked cycle by cycle, in
// pieces, looking for quiet again between them.
#pragma once

#include <cstdint>

#include "sid/sid.h"

void SidCatchUp(SidState& sid, const SidTables& tables, int64_t cycles);

// The longest quiet jump at once, so that cycles × frequency stays within 64
// bits.
constexpr int64_t kSidLongestJump = int64_t{1} << 32;

// Whether a voice's envelope stays at its level: held at zero, or at the
// sustain level during decay-sustain, with no gate edge due. Only its
// counters move then.
bool SidEnvelopeSettled(const SidState& sid, int voice);

// A settled envelope's counters after `cycles` cycles, one cycle after a
// SidClock or SidRun (the rate counter within $7FFF).
void SidJumpEnvelope(SidState& sid, const SidTables& tables, int voice, int64_t cycles);

// For a chip that is heard: whether it is quiet, as above, with every voice
// that reaches the output silent, so that each further cycle gives the same
// output (`output`). Asked one cycle after a SidClock or SidRun.
bool SidQuietOutput(const SidState& sid, const SidTables& tables, int16_t& output);

// `cycles` quiet cycles at once (1 to kSidLongestJump), one cycle after a
// SidClock or SidRun, so that every previousPhase equals its phase. The
// held waveform values and OSC3/ENV3 are worked out by the next cycle
// clocked.
void SidJumpQuiet(SidState& sid, const SidTables& tables, int64_t cycles);

// The 23-bit noise shift register stepped `steps` times (without the test
// bit), in a number of operations that grows with the logarithm of `steps`.
uint32_t NoiseAfterSteps(uint32_t noise, uint64_t steps);
