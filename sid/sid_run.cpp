// SidRun: a run of SID cycles voice by voice, then the filter cycle by cycle.
#include "sid/sid_run.h"

#include <algorithm>
#include <array>

#include "sid/sid_catch_up.h"

namespace {

using namespace sid_clock;

// A voice's run: its envelope levels (input), its neighbour's top bit in
// every cycle with bit 0 set when that bit has just risen (input, for a
// synchronised or ring-modulated voice), and its own top bits and shares of
// the mix (output).
struct VoiceArrays {
    const int32_t* levels;
    const uint32_t* source;
    uint32_t* tops;
    int32_t* shares;
};

// The envelope level after each cycle of the run. The counter only counts
// between its events, so the level stays put from one event to the next;
// the events themselves (a gate edge, the counter meeting the period) are
// SidClock's own.
void RunEnvelope(SidState& sid, const SidTables& tables, int voice, int32_t* levels, int n) {
    const uint8_t* reg = sid.registers + voice * 7;
    const uint8_t control = reg[4];
    int i = 0;
    while (i < n) {
        // Once a cycle has counted (and kept the counter within $7FFF), a
        // settled envelope keeps its level to the end of the run: only the
        // counters are moved on.
        if (i > 0 && SidEnvelopeSettled(sid, voice)) {
            std::fill_n(levels + i, n - i, int32_t{sid.envelopeLevel[voice]});
            SidJumpEnvelope(sid, tables, voice, n - i);
            return;
        }
        const uint8_t state = sid.envelopeState[voice];
        if (!((state ^ control) & kGate)) {
            const unsigned rate = (state & kEnvelopeAttack)         ? reg[5] >> 4
                                  : (state & kEnvelopeDecaySustain) ? reg[5] & 15u
                                                                    : reg[6] & 15u;
            const auto period = static_cast<unsigned>(tables.ratePeriods[rate]);
            const unsigned counter = sid.rateCounter[voice];
            // The counter, counting modulo $8000, meets the period in this
            // many cycles (the last of them is the event's).
            const int untilEvent = static_cast<int>(((period - counter - 1u) & 0x7FFFu) + 1u);
            const int steady = std::min(untilEvent - 1, n - i);
            if (steady > 0) {
                std::fill_n(levels + i, steady, int32_t{sid.envelopeLevel[voice]});
                sid.rateCounter[voice] = static_cast<uint16_t>((counter + static_cast<unsigned>(steady)) & 0x7FFFu);
                i += steady;
                if (i == n) break;
            }
        }
        EnvelopeEvent(sid, tables, voice);
        levels[i++] = sid.envelopeLevel[voice];
    }
}

// The triangle's fold of an accumulator at its top bit.
inline uint32_t Fold(uint32_t accumulator) { return accumulator ^ ((0u - (accumulator >> 23)) & kPhaseMask); }

// One waveform output for an accumulator value (kWaveform is the control
// register's top four bits; noise is done by the caller). `source` carries
// the neighbour's top bit for ring modulation.
template <unsigned kWaveform>
inline uint32_t WaveOutput(const uint16_t* combined, uint32_t next, uint32_t source, uint32_t ringTop,
                           uint32_t pulseWidth, uint32_t held) {
    const uint32_t pulse = (next >> 12) >= pulseWidth ? 0xFFFFu : 0u;
    if constexpr (kWaveform == 0x0) return held;
    if constexpr (kWaveform == 0x1) return Fold(next ^ (source & ringTop)) >> 7;
    if constexpr (kWaveform == 0x2) return next >> 8;
    if constexpr (kWaveform == 0x3) return combined[next >> 12];
    if constexpr (kWaveform == 0x4) return pulse;
    if constexpr (kWaveform == 0x5) return combined[Fold(next ^ (source & ringTop)) >> 11] & pulse;
    if constexpr (kWaveform == 0x6 || kWaveform == 0x7) return combined[next >> 12] & pulse;
    return 0;
}

// One voice's oscillator and waveform through the run; returns its last
// output. kWaveform is the control register's top four bits; kDependent says
// whether the neighbour's top bits are read (sync, or ring with a triangle).
template <unsigned kWaveform, bool kDependent>
uint32_t RunVoice(SidState& sid, const SidTables& tables, int voice, const VoiceArrays& a, int n) {
    const uint8_t* reg = sid.registers + voice * 7;
    const uint8_t control = reg[4];
    // The test bit holds the accumulator at 0 and the pulse high.
    const bool test = (control & kTest) != 0;
    const uint32_t frequency = test ? 0u : Load16(reg);
    const uint32_t pulseWidth = test ? 0u : (Load16(reg + 2) & 0xFFFu);
    const uint32_t ringTop = (control & kRing) ? kPhaseTop : 0u;
    const uint32_t start = test ? 0u : static_cast<uint32_t>(sid.phase[voice]);
    const uint16_t* combined = tables.combinedWaves[kWaveform == 3 ? 0 : kWaveform == 7 ? 2 : 1];
    const uint32_t held = sid.lastOutput[voice];
    uint32_t out = held;
    uint32_t phase = start;

    if (!(kWaveform & 0x8) && !(kDependent && (control & kSync))) {
        // Nothing carried from cycle to cycle but the accumulator, which only
        // adds: the loop is one the compiler can widen.
        for (int i = 0; i < n; ++i) {
            const uint32_t next = (start + frequency * static_cast<uint32_t>(i + 1)) & kPhaseMask;
            const uint32_t source = kDependent ? a.source[i] : 0u;
            const uint32_t wave = WaveOutput<kWaveform>(combined, next, source, ringTop, pulseWidth, held);
            a.tops[i] = next & kPhaseTop;
            a.shares[i] = ((static_cast<int32_t>(wave) - 0x8000) * a.levels[i]) >> 8;
        }
        phase = (start + frequency * static_cast<uint32_t>(n)) & kPhaseMask;
        const uint32_t lastSource = kDependent ? a.source[n - 1] : 0u;
        out = WaveOutput<kWaveform>(combined, phase, lastSource, ringTop, pulseWidth, held);
    } else {
        const uint32_t syncBit = (control & kSync) ? 1u : 0u;
        const uint32_t testBit = test ? 1u : 0u;
        uint32_t previous = static_cast<uint32_t>(sid.previousPhase[voice]);
        uint32_t noise = static_cast<uint32_t>(sid.noiseRegister[voice]);
        for (int i = 0; i < n; ++i) {
            uint32_t next = (phase + frequency) & kPhaseMask;
            uint32_t source = 0;
            if constexpr (kDependent) {
                source = a.source[i];
                next &= (source & syncBit) - 1u;  // a sync holds it at 0
            }
            if constexpr ((kWaveform & 0x8) != 0) {
                if ((next ^ previous) & 0x100000) {
                    const uint32_t feedback = ((noise >> 22) ^ (noise >> 17)) & 1u;
                    noise = ((noise << 1) | feedback | testBit) & kNoiseMask;
                }
                out = (kWaveform & 0x7) ? 0u : NoiseOutput(noise);
            } else {
                out = WaveOutput<kWaveform>(combined, next, source, ringTop, pulseWidth, held);
            }
            a.tops[i] = next & kPhaseTop;
            a.shares[i] = ((static_cast<int32_t>(out) - 0x8000) * a.levels[i]) >> 8;
            previous = next;
            phase = next;
        }
        if constexpr ((kWaveform & 0x8) != 0) sid.noiseRegister[voice] = static_cast<int32_t>(noise);
    }
    sid.phase[voice] = static_cast<int32_t>(phase);
    sid.previousPhase[voice] = static_cast<int32_t>(phase);
    sid.lastOutput[voice] = static_cast<uint16_t>(out);
    return out;
}

using VoiceRunner = uint32_t (*)(SidState&, const SidTables&, int, const VoiceArrays&, int);

template <bool kDependent, unsigned... kWaveforms>
constexpr std::array<VoiceRunner, 16> MakeRunners(std::integer_sequence<unsigned, kWaveforms...>) {
    return {&RunVoice<kWaveforms, kDependent>...};
}
constexpr std::array<std::array<VoiceRunner, 16>, 2> kRunners = {
    MakeRunners<false>(std::make_integer_sequence<unsigned, 16>{}),
    MakeRunners<true>(std::make_integer_sequence<unsigned, 16>{}),
};

// Whether the voice reads its neighbour: a sync, or ring modulation of a
// waveform with the triangle in it.
bool Dependent(uint8_t control) {
    const unsigned waveform = control >> 4;
    return (control & kSync) || ((control & kRing) && (waveform == 0x1 || waveform == 0x5));
}

// The voices' shares summed into the filter's input and the direct output.
struct Mix {
    int32_t input[kSidRunLength];
    int32_t direct[kSidRunLength];
    bool silentInput;  // nothing goes into the filter in the whole run
    uint32_t lowMask, bandMask, highMask;
    int32_t volume;
};

void MixVoices(const int32_t (&shares)[3][kSidRunLength], uint8_t routing, uint8_t modeVolume, Mix& mix, int n) {
    int32_t toFilter[3], toDirect[3];  // all ones where the voice goes there
    for (int v = 0; v < 3; ++v) {
        const bool filtered = (routing & (1u << v)) != 0;
        const bool muted = v == 2 && (modeVolume & 0x80);  // "voice 3 off"
        toFilter[v] = filtered ? -1 : 0;
        toDirect[v] = !filtered && !muted ? -1 : 0;
    }
    int32_t anyInput = 0;
    for (int i = 0; i < n; ++i) {
        const int32_t s0 = shares[0][i], s1 = shares[1][i], s2 = shares[2][i];
        const int32_t input = (s0 & toFilter[0]) + (s1 & toFilter[1]) + (s2 & toFilter[2]);
        mix.input[i] = input;
        mix.direct[i] = (s0 & toDirect[0]) + (s1 & toDirect[1]) + (s2 & toDirect[2]);
        anyInput |= input;
    }
    mix.silentInput = anyInput == 0;
    mix.lowMask = (modeVolume & 0x10) ? ~0u : 0u;
    mix.bandMask = (modeVolume & 0x20) ? ~0u : 0u;
    mix.highMask = (modeVolume & 0x40) ? ~0u : 0u;
    mix.volume = modeVolume & 15;
}

// The resonance's share of the high-pass: bandPass × resonance / 256,
// rounded towards zero (a negative product is raised by 255 first). The
// product's sign comes from the factors', before the product is ready, which
// takes the test off the chain that runs from one cycle to the next.
inline int64_t Feedback(int64_t bandPass, int64_t resonance) {
    const int64_t towardZero = ((bandPass ^ resonance) >> 63) & 255;
    return (bandPass * resonance + towardZero) >> 8;
}

// Whether a cycle without input leaves the integrators where they are.
bool AtRest(int32_t lowPass, int32_t bandPass, int64_t cutoff, int64_t resonance) {
    const auto highPass = static_cast<int32_t>(Feedback(bandPass, resonance) + lowPass);
    const auto nextBandPass = static_cast<int32_t>(bandPass - ((highPass * cutoff) >> 16));
    const auto nextLowPass = static_cast<int32_t>(lowPass + ((nextBandPass * cutoff) >> 16));
    return nextBandPass == bandPass && nextLowPass == lowPass;
}

// The filter through a span of the run with one pair of coefficients:
// SidClock's state-variable filter, the same products and widths.
template <bool kOutputs>
void FilterSpan(const Mix& mix, int32_t& lowPassInOut, int32_t& bandPassInOut, int64_t cutoff, int64_t resonance,
                int16_t* outputs, int begin, int end) {
    int32_t lowPass = lowPassInOut, bandPass = bandPassInOut;
    const uint32_t lowMask = mix.lowMask, bandMask = mix.bandMask, highMask = mix.highMask;
    const int64_t volume = mix.volume;
    if (mix.silentInput && AtRest(lowPass, bandPass, cutoff, resonance)) {
        // The filter stays where it is: its share of the output is constant.
        if constexpr (kOutputs) {
            const int32_t highPass = static_cast<int32_t>(Feedback(bandPass, resonance) + lowPass);
            const uint32_t filtered = (static_cast<uint32_t>(lowPass) & lowMask) -
                                      (static_cast<uint32_t>(bandPass) & bandMask) -
                                      (static_cast<uint32_t>(highPass) & highMask);
            for (int i = begin; i < end; ++i)
                outputs[i] = ScaleOutput((int64_t{mix.direct[i]} + static_cast<int32_t>(filtered)) * volume);
        }
        return;
    }
    auto emit = [&](int i, int32_t highPass) {
        if constexpr (kOutputs) {
            const uint32_t filtered = (static_cast<uint32_t>(lowPass) & lowMask) -
                                      (static_cast<uint32_t>(bandPass) & bandMask) -
                                      (static_cast<uint32_t>(highPass) & highMask);
            outputs[i] = ScaleOutput((int64_t{mix.direct[i]} + static_cast<int32_t>(filtered)) * volume);
        }
    };
    int i = begin;
    // While the values stay within 32 bits, cutting them back to 32 bits
    // changes nothing and they can be kept 64 bits wide, which saves the
    // chain from cycle to cycle two sign extensions. With coefficients of the
    // tables' size no product overflows within a cycle; a cycle that leaves
    // 32 bits is done again below, cut back as SidClock does.
    constexpr int64_t kHalf = int64_t{1} << 31;
    if (cutoff >= -(int64_t{1} << 17) && cutoff <= (int64_t{1} << 17) && resonance >= -(int64_t{1} << 16) &&
        resonance <= (int64_t{1} << 16)) {
        int64_t wideLowPass = lowPass, wideBandPass = bandPass;
        for (; i < end; ++i) {
            const int64_t highPass = mix.input[i] + wideLowPass + Feedback(wideBandPass, resonance);
            const int64_t nextBandPass = wideBandPass - ((highPass * cutoff) >> 16);
            const int64_t nextLowPass = wideLowPass + ((nextBandPass * cutoff) >> 16);
            const uint64_t outside = static_cast<uint64_t>(highPass + kHalf) |
                                     static_cast<uint64_t>(nextBandPass + kHalf) |
                                     static_cast<uint64_t>(nextLowPass + kHalf);
            if (outside >> 32) [[unlikely]]
                break;
            wideBandPass = nextBandPass;
            wideLowPass = nextLowPass;
            bandPass = static_cast<int32_t>(nextBandPass);
            lowPass = static_cast<int32_t>(nextLowPass);
            emit(i, static_cast<int32_t>(highPass));
        }
    }
    for (; i < end; ++i) {
        const int64_t oldBandPass = bandPass;
        const int64_t oldLowPass = lowPass;
        const int32_t highPass = static_cast<int32_t>(mix.input[i] + oldLowPass + Feedback(oldBandPass, resonance));
        bandPass = static_cast<int32_t>(oldBandPass - ((highPass * cutoff) >> 16));
        lowPass = static_cast<int32_t>(oldLowPass + ((bandPass * cutoff) >> 16));
        emit(i, highPass);
    }
    lowPassInOut = lowPass;
    bandPassInOut = bandPass;
}

// The filter through the run. The coefficient countdown reaches 0 at most
// once with new values: the registers stay as they are, so later updates
// bring the same coefficients again.
template <bool kOutputs>
void RunFilter(SidState& sid, const SidTables& tables, const Mix& mix, int16_t* outputs, int n) {
    int32_t lowPass = sid.lowPass, bandPass = sid.bandPass;
    const int countdown = sid.filterCountdown;
    const int firstUpdate = countdown == 0 ? 256 : countdown;  // in this cycle of the run, counted from 1
    const int before = std::min(n, firstUpdate - 1);
    FilterSpan<kOutputs>(mix, lowPass, bandPass, sid.cutoffCoefficient, sid.resonanceCoefficient, outputs, 0, before);
    if (n >= firstUpdate) {
        UpdateFilterCoefficients(sid, tables);
        FilterSpan<kOutputs>(mix, lowPass, bandPass, sid.cutoffCoefficient, sid.resonanceCoefficient, outputs,
                             before, n);
        const auto reload = static_cast<uint8_t>(sid.cyclesPerSample);
        const int interval = reload == 0 ? 256 : reload;
        sid.filterCountdown = static_cast<uint8_t>(reload - (n - firstUpdate) % interval);
    } else {
        sid.filterCountdown = static_cast<uint8_t>(countdown - n);
    }
    sid.lowPass = lowPass;
    sid.bandPass = bandPass;
}

// The neighbour's top bits as the dependent voice sees them: the second and
// third voices the previous voice's in the same cycle, the first voice the
// third's in the cycle before (before the run: the record's ring source and
// sync flag).
void SourceBits(const uint32_t* tops, uint32_t topBefore, int voice, const SidState& sid, uint32_t* source, int n) {
    if (voice == 0) {
        source[0] = (static_cast<uint32_t>(sid.ringSource) & kPhaseTop) | (sid.syncFlag == 1 ? 1u : 0u);
        ++source;
        if (--n == 0) return;
    }
    source[0] = tops[0] | ((tops[0] & ~topBefore) >> 23);
    for (int i = 1; i < n; ++i) source[i] = tops[i] | ((tops[i] & ~tops[i - 1]) >> 23);
}

template <bool kOutputs>
void Run(SidState& sid, const SidTables& tables, int16_t* outputs, int n) {
    const bool dependent[3] = {Dependent(sid.registers[4]), Dependent(sid.registers[11]), Dependent(sid.registers[18])};
    if (dependent[0] && dependent[1] && dependent[2]) {
        for (int i = 0; i < n; ++i) {
            const int16_t sample = SidClock(sid, tables);
            if constexpr (kOutputs) outputs[i] = sample;
        }
        return;
    }
    // Start from a voice that reads nobody; each next voice reads the one
    // before it.
    const int first = !dependent[0] ? 0 : !dependent[1] ? 1 : 2;
    uint32_t topBefore[3];
    for (int v = 0; v < 3; ++v) topBefore[v] = static_cast<uint32_t>(sid.previousPhase[v]) & kPhaseTop;

    int32_t levels[kSidRunLength];
    uint32_t source[kSidRunLength];
    uint32_t tops[3][kSidRunLength];
    int32_t shares[3][kSidRunLength];
    uint32_t lastOut[3] = {};
    for (int k = 0; k < 3; ++k) {
        const int v = (first + k) % 3;
        const int neighbour = (v + 2) % 3;
        RunEnvelope(sid, tables, v, levels, n);
        if (dependent[v]) SourceBits(tops[neighbour], topBefore[neighbour], v, sid, source, n);
        const VoiceArrays arrays{levels, source, tops[v], shares[v]};
        lastOut[v] = kRunners[dependent[v] ? 1 : 0][sid.registers[v * 7 + 4] >> 4](sid, tables, v, arrays, n);
    }
    // What the third voice's last cycle leaves for the first one, and
    // OSC3/ENV3.
    const uint32_t lastTop = tops[2][n - 1];
    sid.syncFlag = static_cast<uint8_t>((lastTop & ~(n >= 2 ? tops[2][n - 2] : topBefore[2])) >> 23);
    sid.ringSource = static_cast<int32_t>(lastTop);
    sid.registers[kRegisterOsc3] = static_cast<uint8_t>(lastOut[2] >> 8);
    sid.registers[kRegisterEnv3] = sid.envelopeLevel[2];

    Mix mix;
    MixVoices(shares, sid.registers[kRegisterRouting], sid.registers[kRegisterModeVolume], mix, n);
    RunFilter<kOutputs>(sid, tables, mix, outputs, n);
}

}  // namespace

void SidRun(SidState& sid, const SidTables& tables, int16_t* outputs, int cycles) {
    const int n = std::clamp(cycles, 0, kSidRunLength);
    if (n == 0) return;
    if (outputs)
        Run<true>(sid, tables, outputs, n);
    else
        Run<false>(sid, tables, nullptr, n);
}
