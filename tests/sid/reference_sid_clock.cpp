// A frozen copy of SidClock from before it was tuned for speed, kept as the
// oracle of the differential test: the fast SidClock must give the same
// sample and leave the same record, byte for byte, after every cycle. Do not
// change this file when SidClock changes; only a deliberate change of the
// chip's behaviour may touch both.
#include "tests/sid/reference_sid_clock.h"

#include <cmath>
#include <cstring>

namespace {

// The combined waveforms as the first SidClock read them, 64-bit entries
// straight from BuildCombinedTable.
struct WideTables {
    int64_t combinedSawTri[4097];
    int64_t combinedPulse[4097];
    int64_t combinedPulseSawTri[4097];
    WideTables() {
        BuildCombinedTable(combinedSawTri, 0.8, 2.4, 0.64);
        BuildCombinedTable(combinedPulse, 1.4, 1.9, 0.68);
        BuildCombinedTable(combinedPulseSawTri, 0.8, 2.5, 0.64);
    }
};

const WideTables& Wide() {
    static const WideTables tables;
    return tables;
}

constexpr uint32_t kPhaseMask = 0xFFFFFF;
constexpr uint32_t kPhaseTop = 0x800000;
constexpr uint32_t kNoiseMask = 0x7FFFFF;

// Control register bits: 0 gate, 1 sync, 2 ring modulation, 3 test, 4-7
// triangle, sawtooth, pulse, noise.
constexpr uint8_t kGate = 0x01;

// Filter and volume registers. Register 24 holds the volume in bits 0-3, the
// low-, band- and high-pass outputs in bits 4, 5, 6 and "voice 3 off" in 7.
constexpr int kRegisterCutoffLow = 21, kRegisterCutoffHigh = 22, kRegisterRouting = 23,
              kRegisterModeVolume = 24, kRegisterOsc3 = 27, kRegisterEnv3 = 28;

// One envelope step, taken when the rate counter reaches the period of the
// current phase (every 9 to 31,251 cycles).
void StepEnvelope(SidState& sid, const SidTables& tables, int voice, uint8_t state,
                  uint8_t sustainRelease) {
    uint8_t expCounter = static_cast<uint8_t>(sid.expCounter[voice] + 1);
    uint8_t level = sid.envelopeLevel[voice];
    if ((state & kEnvelopeAttack) || expCounter == tables.expPeriods[level]) {
        expCounter = 0;
        if (!(state & kEnvelopeHeldAtZero)) {
            if (state & kEnvelopeAttack) {
                // Attack counts up linearly; a gate raised at 255 wraps to 0.
                ++level;
                if (level == 255) state &= 0x7F;
            } else if (!((state & kEnvelopeDecaySustain) && level == (sustainRelease >> 4) * 17)) {
                // Decay stops at the sustain level (or runs on to zero when
                // the level is already below it); release runs to zero. A
                // release from level 0 wraps to 255 first.
                --level;
                if (level == 0) state |= kEnvelopeHeldAtZero;
            }
        }
    }
    sid.expCounter[voice] = expCounter;
    sid.envelopeLevel[voice] = level;
    sid.envelopeState[voice] = state;
}

// The triangle is the accumulator folded at its top bit; ring modulation
// flips the fold while the previous voice's top bit is set.
inline uint32_t Fold(uint32_t accumulator) {
    return accumulator ^ ((0u - (accumulator >> 23)) & kPhaseMask);
}

inline uint32_t NoiseOutput(uint32_t noise) {
    return ((noise >> 20) & 1) << 15 | ((noise >> 18) & 1) << 14 | ((noise >> 14) & 1) << 13 |
           ((noise >> 11) & 1) << 12 | ((noise >> 9) & 1) << 11 | ((noise >> 5) & 1) << 10 |
           ((noise >> 2) & 1) << 9 | (noise & 1) << 8;
}

// What passes from voice to voice within a cycle, and the two sums.
struct Mix {
    uint32_t syncFlag;    // top bit of the voice clocked last rose in its cycle
    uint32_t ringSource;  // top bit of the voice clocked last
    int32_t filterInput;
    int32_t direct;
};

// One voice from start to finish: envelope, oscillator, waveform and its
// share of the mix; returns the waveform output. Everything is read into
// locals first: byte stores into the record may alias anything, and
// reloading after each of them would cost more than the work itself.
template <int voice>
inline uint32_t ClockVoice(SidState& sid, const SidTables& tables, uint8_t routing,
                           uint8_t modeVolume, Mix& mix) {
    const uint8_t* reg = sid.registers + voice * 7;
    const uint32_t frequency = reg[0] | uint32_t{reg[1]} << 8;
    const uint8_t control = reg[4];
    const uint8_t attackDecay = reg[5];
    const uint8_t sustainRelease = reg[6];
    uint8_t state = sid.envelopeState[voice];
    const unsigned counter = (sid.rateCounter[voice] + 1u) & 0x7FFFu;
    const uint32_t previous = static_cast<uint32_t>(sid.previousPhase[voice]);
    const uint32_t oldPhase = static_cast<uint32_t>(sid.phase[voice]);

    // Envelope.
    if ((state ^ control) & kGate) [[unlikely]] {
        // A rising gate starts the attack and releases the hold at zero; a
        // falling one ends attack and decay, which leaves the release.
        state = (control & kGate) ? uint8_t{kEnvelopeAttack | kEnvelopeDecaySustain | kEnvelopeGate}
                                  : uint8_t(state & 0x3E);
        sid.envelopeState[voice] = state;
    }
    const unsigned rate = (state & kEnvelopeAttack)         ? attackDecay >> 4
                          : (state & kEnvelopeDecaySustain) ? attackDecay & 15u
                                                            : sustainRelease & 15u;
    // The counter only matches the period exactly: a period lowered below the
    // running count is reached after the counter wraps through $7FFF.
    if (counter == static_cast<unsigned>(tables.ratePeriods[rate])) [[unlikely]] {
        sid.rateCounter[voice] = 0;
        StepEnvelope(sid, tables, voice, state, sustainRelease);
    } else {
        sid.rateCounter[voice] = static_cast<uint16_t>(counter);
    }
    const int32_t level = sid.envelopeLevel[voice];

    // Oscillator: the test bit holds it at zero, and so does a sync from the
    // voice clocked just before.
    const uint32_t test = (control >> 3) & 1u;
    const uint32_t reset = test | ((control >> 1) & mix.syncFlag);
    const uint32_t phase = (oldPhase + frequency) & kPhaseMask & (reset - 1u);
    const uint32_t top = phase & kPhaseTop;
    // Triangle: ring modulation XORs the previous voice's top bit in.
    auto triangle = [&] { return Fold(phase ^ (mix.ringSource & (0u - ((control >> 2) & 1u)))); };
    // Pulse: high from the pulse width up, and always while the test bit is set.
    auto pulse = [&] {
        const uint32_t pulseWidth = (reg[2] | (reg[3] & 15u) << 8) << 4;
        return (test | ((phase >> 8) >= pulseWidth)) ? 0xFFFFu : 0u;
    };

    uint32_t out;
    switch (control >> 4) {
    case 0x0:  // no waveform: the output holds its last value
        out = sid.lastOutput[voice];
        break;
    case 0x1:
        out = triangle() >> 7;
        break;
    case 0x2:
        out = phase >> 8;
        break;
    case 0x3:
        out = static_cast<uint32_t>(Wide().combinedSawTri[phase >> 12]);
        break;
    case 0x4:
        out = pulse();
        break;
    case 0x5:
        out = static_cast<uint32_t>(Wide().combinedPulse[triangle() >> 11]) & pulse();
        break;
    case 0x6:
        out = static_cast<uint32_t>(Wide().combinedPulse[phase >> 12]) & pulse();
        break;
    case 0x7:
        out = static_cast<uint32_t>(Wide().combinedPulseSawTri[phase >> 12]) & pulse();
        break;
    default: {
        // The noise shift register steps when bit 19 of the accumulator
        // rises or falls (bit 20 of ours); the test bit forces ones in.
        uint32_t noise = static_cast<uint32_t>(sid.noiseRegister[voice]);
        if ((phase ^ previous) & 0x100000) {
            const uint32_t feedback = ((noise >> 22) ^ (noise >> 17)) & 1u;
            noise = ((noise << 1) | feedback | test) & kNoiseMask;
            sid.noiseRegister[voice] = static_cast<int32_t>(noise);
        }
        // Noise combined with any other waveform locks up to 0.
        out = (control & 0x70) ? 0u : NoiseOutput(noise);
        break;
    }
    }
    sid.lastOutput[voice] = static_cast<uint16_t>(out);
    sid.phase[voice] = static_cast<int32_t>(phase);
    sid.previousPhase[voice] = static_cast<int32_t>(phase);
    mix.syncFlag = (top & ~previous) >> 23;
    mix.ringSource = top;  // read by the triangle above before it changes

    // Centred on zero and scaled by the envelope, so a silent envelope adds
    // exactly nothing whatever the waveform.
    const int32_t contribution = ((static_cast<int32_t>(out) - 0x8000) * level) >> 8;
    // routing bit = the voice's bit (1 << voice)
    const int32_t toFilter = contribution & -static_cast<int32_t>((routing >> voice) & 1u);
    mix.filterInput += toFilter;
    if constexpr (voice == 2) {
        // The third voice can be switched off, but only when it is not
        // routed through the filter.
        mix.direct += (contribution - toFilter) & (static_cast<int32_t>(modeVolume >> 7) - 1);
    } else {
        mix.direct += contribution - toFilter;
    }
    return out;
}

// Coefficients of the filter, recomputed from the registers every
// cyclesPerSample cycles rather than every cycle.
void UpdateFilterCoefficients(SidState& sid, const SidTables&) {
    const int x = sid.registers[kRegisterCutoffHigh] * 8 + (sid.registers[kRegisterCutoffLow] & 7) + 2;
    sid.cutoffCoefficient = static_cast<int32_t>((1.0 - std::exp(x * kCutoffScale)) * 65536.0);
    const int resonance = sid.registers[kRegisterRouting] >> 4;
    sid.resonanceCoefficient = static_cast<int32_t>(std::exp2((4 - resonance) / 8.0) * 256.0);
}

// Rounds numerator / 74 to the nearest integer, halves to even, as the
// floating-point division and conversion would.
inline int64_t DivideRounded74(int64_t numerator) {
    int64_t quotient = numerator / 74;
    const int64_t remainder = numerator % 74;
    if (remainder > 37 || (remainder == 37 && (quotient & 1))) ++quotient;
    if (remainder < -37 || (remainder == -37 && (quotient & 1))) --quotient;
    return quotient;
}

}  // namespace

int16_t ReferenceSidClock(SidState& sid, const SidTables& tables) {
    const uint8_t routing = sid.registers[kRegisterRouting];
    const uint8_t modeVolume = sid.registers[kRegisterModeVolume];
    const int32_t oldLowPass = sid.lowPass;
    const int32_t oldBandPass = sid.bandPass;
    Mix mix{sid.syncFlag == 1 ? 1u : 0u, static_cast<uint32_t>(sid.ringSource) & kPhaseTop, 0, 0};
    ClockVoice<0>(sid, tables, routing, modeVolume, mix);
    ClockVoice<1>(sid, tables, routing, modeVolume, mix);
    const uint32_t out = ClockVoice<2>(sid, tables, routing, modeVolume, mix);
    sid.syncFlag = static_cast<uint8_t>(mix.syncFlag);
    sid.ringSource = static_cast<int32_t>(mix.ringSource);
    sid.registers[kRegisterOsc3] = static_cast<uint8_t>(out >> 8);
    sid.registers[kRegisterEnv3] = sid.envelopeLevel[2];

    if (--sid.filterCountdown == 0) [[unlikely]] {
        sid.filterCountdown = static_cast<uint8_t>(sid.cyclesPerSample);
        UpdateFilterCoefficients(sid, tables);
    }

    // Two integrators in a loop (a state-variable filter): high-pass from the
    // input and the feedback, band-pass integrated from it, low-pass from the
    // band-pass. Products are 64 bits wide and every result is kept to 32.
    const int64_t resonance = sid.resonanceCoefficient;
    const int64_t cutoff = sid.cutoffCoefficient;
    const int32_t highPass =
        static_cast<int32_t>(mix.filterInput + (oldBandPass * resonance) / 256 + int64_t{oldLowPass});
    const int32_t bandPass = static_cast<int32_t>(oldBandPass - ((highPass * cutoff) >> 16));
    const int32_t lowPass = static_cast<int32_t>(oldLowPass + ((bandPass * cutoff) >> 16));
    sid.bandPass = bandPass;
    sid.lowPass = lowPass;
    // The selected outputs, summed with 32-bit wrap-around (a loaded state
    // can hold integrator values near the limits).
    const uint32_t filtered = (static_cast<uint32_t>(lowPass) & (0u - ((modeVolume >> 4) & 1u))) -
                              (static_cast<uint32_t>(bandPass) & (0u - ((modeVolume >> 5) & 1u))) -
                              (static_cast<uint32_t>(highPass) & (0u - ((modeVolume >> 6) & 1u)));

    const int64_t mixed =
        (int64_t{mix.direct} + static_cast<int32_t>(filtered)) * (modeVolume & 15);
    const int64_t sample = DivideRounded74(mixed);
    if (sample >= 32767) return 32767;
    if (sample <= -32767) return -32767;
    return static_cast<int16_t>(sample);
}
