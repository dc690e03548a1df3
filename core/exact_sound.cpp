// The exact board's SID clocked on demand and heard through the resampler.
#include "core/exact_sound.h"

#include <cstddef>
#include <iterator>
#include <memory>

#include "core/board.h"
#include "core/machine.h"
#include "core/memory.h"
#include "core/sound.h"
#include "sid/exact_sid.h"
#include "sid/sid_resampler.h"

namespace {

// Cycles clocked between two looks for a quiet chip (sid/exact_sid.h).
constexpr int64_t kQuietCheckCycles = 2048;

// `cycles` of the chip unheard; once it is quiet, the rest is jumped over.
template <uint8_t model>
void ClockExactSid(Machine& m, int64_t cycles) {
    ExactSidState& sid = m.exact.sid;
    const ExactSidTables& tables = *m.exactSidTables;
    while (cycles > 0) {
        const int64_t run = cycles < kQuietCheckCycles ? cycles : kQuietCheckCycles;
        int16_t quiet;
        if (run > 1 && ExactSidQuiet<model>(sid, tables, quiet)) {
            ExactSidJumpQuiet(sid, cycles);
            return;
        }
        ExactSidClockRun<model>(sid, tables, nullptr, run);
        cycles -= run;
    }
}

// `cycles` of the chip, each sample into the resampler and each output into
// the store. A quiet chip's counters are jumped over a run at a time and its
// constant sample pushed. Should the store fill up (nobody has taken its
// buffers), the rest goes unheard.
template <uint8_t model>
void HearExactSid(Machine& m, int64_t cycles) {
    ExactSidState& sid = m.exact.sid;
    const ExactSidTables& tables = *m.exactSidTables;
    SidResamplerState& resampler = m.exact.resampler;
    const SidResamplerTables& rt = *m.resamplerTables;
    AudioOutput& out = m.audioOutput;
    const uint32_t step = out.resampleStep;
    int16_t samples[kQuietCheckCycles];
    while (cycles > 0) {
        const int64_t run = cycles < kQuietCheckCycles ? cycles : kQuietCheckCycles;
        int16_t quiet;
        const bool still = run > 1 && ExactSidQuiet<model>(sid, tables, quiet);
        if (still)
            ExactSidJumpQuiet(sid, run);
        else
            ExactSidClockRun<model>(sid, tables, samples, run);
        for (int64_t n = 0; n < run; ++n) {
            int16_t sample;
            if (SidResamplerPushAt(resampler, rt, step, still ? quiet : samples[n], sample) &&
                !KeepExactSample(out, sample)) [[unlikely]] {
                // The chip has run to the end of this run already.
                ClockExactSid<model>(m, cycles - run);
                return;
            }
        }
        cycles -= run;
    }
}

}  // namespace

uint8_t ExactSidModelFor(uint8_t board, uint8_t sidChoice) {
    if (sidChoice == kSidChoice6581) return kSidModel6581;
    if (sidChoice == kSidChoice8580) return kSidModel8580;
    return board == kBoardC64C ? kSidModel8580 : kSidModel6581;
}

namespace {

// The tables for a chip type (built again only when it changes) and the
// catch-up functions for it.
void UseExactSidModel(Machine& m, uint8_t model) {
    if (!m.exactSidTables) {
        m.exactSidTables = std::make_unique<ExactSidTables>();
        BuildExactSidTables(*m.exactSidTables, model);
    } else if (m.exactSidTables->model != model) {
        BuildExactSidTables(*m.exactSidTables, model);
    }
    m.exactSidHear = model == kSidModel8580 ? HearExactSid<kSidModel8580> : HearExactSid<kSidModel6581>;
    m.exactSidSilent = model == kSidModel8580 ? ClockExactSid<kSidModel8580> : ClockExactSid<kSidModel6581>;
}

}  // namespace

void ExactSidColdStart(Machine& m) {
    UseExactSidModel(m, ExactSidModelFor(m.boardModel, m.nextSidChoice));
    ExactSidPowerOn(m.exact.sid, *m.exactSidTables);
    SidResamplerReset(m.exact.resampler);
}

void ExactSidLoaded(Machine& m) {
    UseExactSidModel(m, m.exact.sid.model == kSidModel8580 ? kSidModel8580 : kSidModel6581);
}

namespace {

// The resampler's tables for the audio output's rate, built when it is
// first heard at that rate (a machine that is never heard never builds
// them).
void FollowExactSoundRate(Machine& m) {
    const auto rate = static_cast<uint32_t>(m.audioOutput.rate);
    if (!m.resamplerTables) {
        m.resamplerTables = std::make_unique<SidResamplerTables>();
        BuildSidResampler(*m.resamplerTables, rate);
    } else if (m.resamplerTables->outputRate != rate) {
        BuildSidResampler(*m.resamplerTables, rate);
    }
}

}  // namespace

void CatchUpExactSid(Machine& m) {
    AudioOutput& out = m.audioOutput;
    const int64_t owed = out.owedCycles;
    out.owedCycles = 0;
    if (owed <= 0) return;
    if (SoundHeard(m)) {
        FollowExactSoundRate(m);
        m.exactSidHear(m, owed);
    } else {
        m.exactSidSilent(m, owed);
    }
}

void CatchUpExactSidSilently(Machine& m) {
    AudioOutput& out = m.audioOutput;
    m.exactSidSilent(m, out.owedCycles);
    out.owedCycles = 0;
    // The resampler's window filled with the chip's output as it stands (the
    // voice outputs and the filter's state held for a cycle), so the heard
    // sound starts from it without a step.
    ExactSidState probe = m.exact.sid;
    const int16_t level = probe.model == kSidModel8580 ? ExactSidClock<kSidModel8580>(probe, *m.exactSidTables)
                                                       : ExactSidClock<kSidModel6581>(probe, *m.exactSidTables);
    SidResamplerState& r = m.exact.resampler;
    // By index, through the packed record, which binds no reference to one
    // of its samples.
    for (std::size_t i = 0; i < std::size(r.history); ++i) r.history[i] = level;
    r.writeIndex = 0;
    r.position = 0;
    ResetAudioOutput(out);
}

uint8_t ReadExactSid(Machine& m, uint16_t address) {
    CatchUpExactSid(m);
    return ExactSidRead(m.exact.sid, address & 0x1F);
}

void WriteExactSid(Machine& m, uint16_t address, uint8_t value) {
    CatchUpExactSid(m);  // the cycles before the write ran with the old value
    ExactSidWrite(m.exact.sid, *m.exactSidTables, address & 0x1F, value);
    WriteExitCodePort(m, address, value);
}
