// The exact board's SID in the machine: the 6581 or 8580 of sid/exact_sid.h,
// clocked on demand as the line board's is (core/sound.h), and heard through
// the band-limited resampler (sid/sid_resampler.h) at the device's rate.
//
// The board's cycle end only counts a cycle the chip is owed. Before the
// processor's access to a SID register in cycle N the chip is clocked
// through cycles up to N - 1, so the access is the first thing of cycle N,
// as on the chip: a write acts on the cycle it is made in, OSC3 and ENV3
// read what voice 3 gave in the cycle before. Cycle N itself is owed from
// the cycle's end. The chip is caught up too at each frame end while heard,
// once it is owed a second while silent, before a state is saved or loaded
// (CatchUpSid, core/sound.h, serves both boards) and when the device opens.
//
// Clocking a run of cycles in one loop, with the chip type fixed by the
// template and picked once at cold start through a function pointer, costs
// one indirect call per catch-up rather than per cycle, and lets the
// compiler keep the record in registers across the run.
//
// Heard, every cycle's sample goes into the resampler and each output
// instant's sample into the audio output's store. Silent, the resampler is
// left alone (nobody hears it: the dot products are most of its cost); when
// the sound becomes heard it starts again filled with the chip's present
// output, so the first samples continue from where the chip is, no click.
#pragma once

#include <cstdint>

struct Machine;

// The chip type a cold start builds: the board's own (6581 on the C64, 8580
// on the C64C) unless the SID choice (core/board.h) names one.
uint8_t ExactSidModelFor(uint8_t board, uint8_t sidChoice);

// The exact board's cold start of its SID: tables for the chosen model
// (built again only when it changes), the chip powered on, the resampler
// empty. The resampler's tables follow the device's rate when the chip is
// first heard at it.
void ExactSidColdStart(Machine& m);
// After a state load: the tables and catch-up for the chip type the loaded
// record names.
void ExactSidLoaded(Machine& m);

// The owed cycles clocked, heard or silently as the sound is.
void CatchUpExactSid(Machine& m);
// The owed cycles clocked without a sound, and the resampler started afresh
// from the chip's output: for the moment the sound becomes heard.
void CatchUpExactSidSilently(Machine& m);

// A register access of the current cycle.
uint8_t ReadExactSid(Machine& m, uint16_t address);
void WriteExactSid(Machine& m, uint16_t address, uint8_t value);
