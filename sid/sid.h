// The SID (6581): three voices with envelopes, oscillators with sync and ring
// modulation, every waveform and combination (the combined ones from tables),
// a state-variable filter and the master volume.
//
// Emulated: one SidClock per processor cycle, integer arithmetic except the
// coefficient update (every 43 cycles) and the output scaling. Not emulated:
// the paddles (POTX/POTY read back what was written), the external input, and
// the analogue quirks of the real filter.
//
// Calling order: BuildSidTables once per machine, SidReset at power-on, then
// the cycles in runs: SidHear (audio_output.h) while the sound is heard,
// SidCatchUp (sid_catch_up.h) while it is not, both through SidRun
// (sid_run.h), which gives exactly what SidClock gives cycle by cycle. The
// core runs them when a register is read or written and at frame ends
// (core/sound.h), so the chip keeps time whatever the switches say.
//
//   sid_tables.cpp     BuildCombinedTable, BuildSidTables
//   sid_registers.cpp  SidReset, SidWriteRegister, SidReadRegister
//   sid_clock.h        SidClock: envelopes, oscillators, waveforms, mixer, filter
//   sid.cpp            SidClock's rare work: envelope steps, coefficient updates
//   sid_run.cpp        SidRun: a run of cycles voice by voice, then the filter
//   sid_catch_up.cpp   SidCatchUp: silent cycles, by jumps while quiet
//   audio_output.cpp   SidHear, the box filter, the rate control and the device
#pragma once

#include <cstdint>

#include "sid/sid_state.h"

// SID cycles per kept output sample and per filter-coefficient update.
constexpr int32_t kSidCyclesPerSample = 43;

// Tables shared by all voices; built once, never saved.
struct SidTables {
    int32_t ratePeriods[16];  // cycles per envelope step, by 4-bit rate
    uint8_t expPeriods[256];  // envelope steps per level step in decay/release, by level
    // The combined waveforms (saw+triangle, pulse, pulse+saw+triangle) as
    // 16-bit entries, from BuildCombinedTable; and the filter coefficients for
    // every cutoff register value (x - 2) and every resonance, from the same
    // formulas as the periodic update.
    uint16_t combinedWaves[3][4096];
    int32_t cutoffCoefficients[2048];
    int32_t resonanceCoefficients[16];
};

// K of the cutoff coefficient 1 - e^(Kx).
constexpr double kCutoffScale = -3.892372245073426e-05;

// Fills 4097 entries: the combined waveform for every 12-bit phase (0-4095),
// and a 0 after them.
void BuildCombinedTable(int64_t* table, double a, double b, double c);
void BuildSidTables(SidTables& tables);
void SidReset(SidState& sid);  // the audio close/open around it is the driver's
void SidWriteRegister(SidState& sid, unsigned reg, uint8_t value);
uint8_t SidReadRegister(const SidState& sid, unsigned reg);

// SidClock(sid, tables) -> int16_t: one SID cycle; returns the output sample,
// -32767 to 32767. Inline, for the callers that take single cycles (SidRun's
// fallback, the catch-up's first cycle).
#include "sid/sid_clock.h"
