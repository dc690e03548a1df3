// The silent SID brought up to date, by jumps while it is quiet.
#include "sid/sid_catch_up.h"

#include <algorithm>
#include <array>

#include "sid/sid_run.h"

namespace {

using namespace sid_clock;

// Cycles clocked before looking for quiet again.
constexpr int64_t kClockedPiece = 8 * kSidRunLength;

// The noise register's step is linear over the bits (a shift with the XOR of
// bits 22 and 17 fed back), x^23 + x^18 + 1 is primitive, so the steps
// repeat after 2^23 - 1 and any number of them is a product of the step's
// powers of two. A linear map is kept as the images of the 23 bits.
constexpr uint32_t kNoisePeriod = (1u << 23) - 1;
using NoiseMap = std::array<uint32_t, 23>;

uint32_t NoiseStep(uint32_t noise) {
    return ((noise << 1) | (((noise >> 22) ^ (noise >> 17)) & 1u)) & kNoiseMask;
}

uint32_t Apply(const NoiseMap& map, uint32_t noise) {
    uint32_t result = 0;
    for (int bit = 0; bit < 23; ++bit)
        if (noise & (1u << bit)) result ^= map[bit];
    return result;
}

// powers[i] steps the register 2^i times.
const std::array<NoiseMap, 23>& NoisePowers() {
    static const std::array<NoiseMap, 23> powers = [] {
        std::array<NoiseMap, 23> p{};
        for (int bit = 0; bit < 23; ++bit) p[0][bit] = NoiseStep(1u << bit);
        for (int i = 1; i < 23; ++i)
            for (int bit = 0; bit < 23; ++bit) p[i][bit] = Apply(p[i - 1], p[i - 1][bit]);
        return p;
    }();
    return powers;
}

// The filter's integrators with no input, one cycle, as SidClock computes
// them.
struct Integrators {
    int32_t lowPass, bandPass;
};
Integrators FilterWithoutInput(Integrators in, int64_t cutoff, int64_t resonance) {
    const int64_t oldBandPass = in.bandPass;
    const int64_t oldLowPass = in.lowPass;
    const int32_t highPass = static_cast<int32_t>((oldBandPass * resonance) / 256 + oldLowPass);
    const int32_t bandPass = static_cast<int32_t>(oldBandPass - ((highPass * cutoff) >> 16));
    const int32_t lowPass = static_cast<int32_t>(oldLowPass + ((bandPass * cutoff) >> 16));
    return {lowPass, bandPass};
}

int32_t TableCutoff(const SidState& sid, const SidTables& tables) {
    return tables.cutoffCoefficients[sid.registers[kRegisterCutoffHigh] * 8u +
                                     (sid.registers[kRegisterCutoffLow] & 7u)];
}
int32_t TableResonance(const SidState& sid, const SidTables& tables) {
    return tables.resonanceCoefficients[sid.registers[kRegisterRouting] >> 4];
}

// Whether the chip, one cycle after a SidClock, would go on changing only in
// ways the jump knows: nothing but the oscillators, the noise registers and
// the counters moves.
bool Quiet(const SidState& sid, const SidTables& tables) {
    const uint8_t routing = sid.registers[kRegisterRouting];
    for (int voice = 0; voice < 3; ++voice) {
        const uint8_t* reg = sid.registers + voice * 7;
        const uint8_t control = reg[4];
        const uint8_t level = sid.envelopeLevel[voice];
        if (!SidEnvelopeSettled(sid, voice)) return false;
        // A synchronised oscillator depends on its neighbour's crossings.
        if ((control & kSync) && !(control & kTest)) return false;
        // Only a silent voice may feed the filter.
        if ((routing & (1u << voice)) && level != 0) return false;
    }
    // With no input the integrators must stay where they are, under the
    // coefficients in use and under those the next update brings.
    // (The record is packed: its fields are copied, never bound by reference.)
    const Integrators now{sid.lowPass, sid.bandPass};
    const int64_t cutoffInUse = sid.cutoffCoefficient, resonanceInUse = sid.resonanceCoefficient;
    for (const auto& [cutoff, resonance] :
         {std::pair<int64_t, int64_t>{cutoffInUse, resonanceInUse},
          std::pair<int64_t, int64_t>{TableCutoff(sid, tables), TableResonance(sid, tables)}}) {
        const Integrators next = FilterWithoutInput(now, cutoff, resonance);
        if (next.lowPass != now.lowPass || next.bandPass != now.bandPass) return false;
    }
    return true;
}

// The filter-coefficient countdown after `cycles` cycles: it reaches 0 after
// its count (256 from 0), then every cyclesPerSample (low byte; 0 is 256).
void JumpFilterCountdown(SidState& sid, const SidTables& tables, int64_t cycles) {
    const int64_t countdown = sid.filterCountdown;
    const int64_t firstUpdate = countdown == 0 ? 256 : countdown;
    if (cycles < firstUpdate) {
        sid.filterCountdown = static_cast<uint8_t>(countdown - cycles);
        return;
    }
    const uint8_t reload = static_cast<uint8_t>(sid.cyclesPerSample);
    const int64_t interval = reload == 0 ? 256 : reload;
    sid.filterCountdown = static_cast<uint8_t>(reload - (cycles - firstUpdate) % interval);
    sid.cutoffCoefficient = TableCutoff(sid, tables);
    sid.resonanceCoefficient = TableResonance(sid, tables);
}

}  // namespace

void SidJumpQuiet(SidState& sid, const SidTables& tables, int64_t cycles) {
    uint32_t lastPhase = 0, beforeLastPhase = 0;
    for (int voice = 0; voice < 3; ++voice) {
        const uint8_t* reg = sid.registers + voice * 7;
        const uint8_t control = reg[4];
        uint32_t phase = 0, beforeLast = 0;
        if (!(control & kTest)) {
            // The test bit holds the accumulator at 0; otherwise it adds the
            // frequency every cycle, and the noise register steps whenever
            // bit 20 changes, that is at every multiple of 2^20 passed.
            const uint64_t start = static_cast<uint32_t>(sid.phase[voice]) & kPhaseMask;
            const uint64_t frequency = Load16(reg);
            const uint64_t end = start + static_cast<uint64_t>(cycles) * frequency;
            phase = static_cast<uint32_t>(end) & kPhaseMask;
            beforeLast = static_cast<uint32_t>(end - frequency) & kPhaseMask;
            if (control & 0x80) {
                const uint64_t steps = (end >> 20) - (start >> 20);
                if (steps != 0) {
                    sid.noiseRegister[voice] = static_cast<int32_t>(
                        NoiseAfterSteps(static_cast<uint32_t>(sid.noiseRegister[voice]), steps));
                }
            }
        }
        sid.phase[voice] = static_cast<int32_t>(phase);
        sid.previousPhase[voice] = static_cast<int32_t>(phase);
        lastPhase = phase;
        beforeLastPhase = beforeLast;
        SidJumpEnvelope(sid, tables, voice, cycles);
    }
    // What the third voice's last cycle leaves for the first one.
    sid.ringSource = static_cast<int32_t>(lastPhase & kPhaseTop);
    sid.syncFlag = static_cast<uint8_t>((lastPhase & ~beforeLastPhase & kPhaseTop) >> 23);
    JumpFilterCountdown(sid, tables, cycles);
}

bool SidEnvelopeSettled(const SidState& sid, int voice) {
    const uint8_t* reg = sid.registers + voice * 7;
    const uint8_t state = sid.envelopeState[voice];
    if ((state ^ reg[4]) & kGate) return false;  // a gate edge is due
    // The level stays put while held at zero, or at the sustain level
    // during decay-sustain.
    return (state & kEnvelopeHeldAtZero) ||
           (!(state & kEnvelopeAttack) && (state & kEnvelopeDecaySustain) &&
            sid.envelopeLevel[voice] == (reg[6] >> 4) * 17);
}

// The rate counter meets the period every period cycles, and each meeting
// steps the exponential counter, which returns to 0 on reaching the level's
// period (or at every meeting during an attack held at zero).
void SidJumpEnvelope(SidState& sid, const SidTables& tables, int voice, int64_t cycles) {
    const uint8_t* reg = sid.registers + voice * 7;
    const uint8_t state = sid.envelopeState[voice];
    const unsigned rate = (state & kEnvelopeAttack)         ? reg[5] >> 4
                          : (state & kEnvelopeDecaySustain) ? reg[5] & 15u
                                                            : reg[6] & 15u;
    const int64_t period = tables.ratePeriods[rate];
    const int64_t counter = sid.rateCounter[voice];
    // A count above the period first runs through $7FFF and wraps.
    const int64_t firstMeeting = counter < period ? period - counter : 0x8000 - counter + period;
    if (cycles < firstMeeting) {
        sid.rateCounter[voice] = static_cast<uint16_t>((counter + cycles) & 0x7FFF);
        return;
    }
    const int64_t meetings = 1 + (cycles - firstMeeting) / period;
    sid.rateCounter[voice] = static_cast<uint16_t>((cycles - firstMeeting) % period);
    if (state & kEnvelopeAttack) {
        sid.expCounter[voice] = 0;
        return;
    }
    const int64_t expPeriod = tables.expPeriods[sid.envelopeLevel[voice]];
    const int64_t exp = sid.expCounter[voice];
    // Meetings until the counter first equals the period (wrapping at 256).
    const int64_t firstReturn = ((expPeriod - exp) & 255) == 0 ? 256 : ((expPeriod - exp) & 255);
    sid.expCounter[voice] = static_cast<uint8_t>(meetings < firstReturn ? (exp + meetings) & 255
                                                                       : (meetings - firstReturn) % expPeriod);
}

bool SidQuietOutput(const SidState& sid, const SidTables& tables, int16_t& output) {
    if (!Quiet(sid, tables)) return false;
    // Every voice that reaches the output is silent.
    const uint8_t routing = sid.registers[kRegisterRouting];
    const uint8_t modeVolume = sid.registers[kRegisterModeVolume];
    for (int voice = 0; voice < 3; ++voice) {
        const bool muted = voice == 2 && !(routing & 4u) && (modeVolume & 0x80);
        if (sid.envelopeLevel[voice] != 0 && !muted) return false;
    }
    // The integrators stand still (Quiet), but the high-pass output follows
    // the resonance: the output must be the same under the coefficients in
    // use and those of the next update.
    auto outputWith = [&](int64_t resonance) {
        const int64_t bandPass = sid.bandPass, lowPass = sid.lowPass;
        const auto highPass = static_cast<int32_t>((bandPass * resonance) / 256 + lowPass);
        uint32_t filtered = 0;
        if (modeVolume & 0x10) filtered += static_cast<uint32_t>(lowPass);
        if (modeVolume & 0x20) filtered -= static_cast<uint32_t>(bandPass);
        if (modeVolume & 0x40) filtered -= static_cast<uint32_t>(highPass);
        return ScaleOutput(int64_t{static_cast<int32_t>(filtered)} * (modeVolume & 15));
    };
    const int16_t now = outputWith(sid.resonanceCoefficient);
    if (now != outputWith(TableResonance(sid, tables))) return false;
    output = now;
    return true;
}

uint32_t NoiseAfterSteps(uint32_t noise, uint64_t steps) {
    if (steps == 0) return noise;
    if (steps < 64) {
        for (uint64_t i = 0; i < steps; ++i) noise = NoiseStep(noise);
        return noise;
    }
    const auto& powers = NoisePowers();
    uint32_t reduced = static_cast<uint32_t>(steps % kNoisePeriod);
    noise &= kNoiseMask;
    for (int i = 0; reduced != 0; ++i, reduced >>= 1)
        if (reduced & 1u) noise = Apply(powers[static_cast<std::size_t>(i)], noise);
    return noise;
}

void SidCatchUp(SidState& sid, const SidTables& tables, int64_t cycles) {
    while (cycles > 0) {
        // One cycle exactly: gate edges are taken and every previousPhase
        // equals its phase. After a jump, this is the cycle that works out
        // the outputs, OSC3/ENV3 and the held waveform values.
        SidClock(sid, tables);
        --cycles;
        if (cycles >= 2 && Quiet(sid, tables)) {
            const int64_t jump = std::min(cycles - 1, kSidLongestJump);
            SidJumpQuiet(sid, tables, jump);
            cycles -= jump;
            continue;
        }
        for (int64_t piece = std::min(cycles, kClockedPiece); piece > 0;) {
            const int run = static_cast<int>(std::min<int64_t>(piece, kSidRunLength));
            SidRun(sid, tables, nullptr, run);
            piece -= run;
            cycles -= run;
        }
    }
}
