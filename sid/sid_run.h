// SidRun: SidClock for a run of cycles at once.
//
// The registers cannot change within a run, so the work that SidClock does
// voice after voice in every cycle can be done the other way round: each
// voice through the whole run on its own, its waveform chosen once and its
// envelope level constant between the envelope's events; then the three
// voices' shares are summed and filtered cycle by cycle. The voices' loops
// are short and free of decisions, and the filter's chain of products, which
// no cycle can start before the previous one ends, overlaps with the output
// scaling instead of with everything else.
//
// A voice that is synchronised to its neighbour, or ring-modulated by it,
// needs its neighbour's top bit in every cycle: the neighbour is run first.
// The three voices depend on each other in a ring (the first on the third's
// previous cycle), so when all three do, the run falls back to SidClock
// cycle by cycle.
//
// SidRun(n) leaves the record exactly as n calls of SidClock do and gives
// the same outputs.
#pragma once

#include <cstdint>

#include "sid/sid.h"

// The longest run at once: its working arrays sit on the stack.
constexpr int kSidRunLength = 512;

// `cycles` (1 to kSidRunLength) SID cycles; the outputs to `outputs` when it
// is not null (the silent catch-up needs only the record).
void SidRun(SidState& sid, const SidTables& tables, int16_t* outputs, int cycles);
