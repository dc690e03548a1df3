// One SID cycle: the three voices (envelope, oscillator, waveform), the mixer,
// the state-variable filter and the master volume.
//
// Values read from the record are masked before they index a table, so a
// loaded state holding any bytes at all keeps every access in bounds.
#include "sid/sid.h"

#include <cmath>

namespace {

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

// The envelope advances only when its rate counter reaches the period of the
// current phase; most cycles end after the counter increment.
inline void ClockEnvelope(SidState& sid, const SidTables& tables, int voice, uint8_t control,
                          uint8_t attackDecay, uint8_t sustainRelease) {
    uint8_t state = sid.envelopeState[voice];
    if ((state ^ control) & kGate) {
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
    const unsigned counter = (sid.rateCounter[voice] + 1u) & 0x7FFFu;
    if (counter != static_cast<unsigned>(tables.ratePeriods[rate])) [[likely]] {
        sid.rateCounter[voice] = static_cast<uint16_t>(counter);
        return;
    }
    sid.rateCounter[voice] = 0;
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

struct VoiceLink {
    uint32_t syncFlag;    // top bit of the voice clocked last rose in its cycle
    uint32_t ringSource;  // top bit of the voice clocked last
};

// Oscillator and waveform of one voice; returns the 16-bit output.
inline uint32_t ClockWaveform(SidState& sid, const SidTables& tables, int voice, uint8_t control,
                              VoiceLink& link) {
    const uint8_t* reg = sid.registers + voice * 7;
    const uint32_t frequency = reg[0] | uint32_t{reg[1]} << 8;
    const uint32_t test = (control >> 3) & 1u;
    const uint32_t reset = test | ((control >> 1) & link.syncFlag);
    const uint32_t previous = static_cast<uint32_t>(sid.previousPhase[voice]);
    const uint32_t phase =
        (static_cast<uint32_t>(sid.phase[voice]) + frequency) & kPhaseMask & (reset - 1u);
    const uint32_t top = phase & kPhaseTop;
    const uint32_t accumulator = phase ^ (link.ringSource & (0u - ((control >> 2) & 1u)));

    uint32_t out;
    switch (control >> 4) {
    case 0x0:  // no waveform: the output holds its last value
        out = sid.lastOutput[voice];
        break;
    case 0x1:
        out = Fold(accumulator) >> 7;
        break;
    case 0x2:
        out = phase >> 8;
        break;
    case 0x3:
        out = static_cast<uint32_t>(tables.combinedSawTri[phase >> 12]);
        break;
    default: {  // pulse, alone or combined
        const uint32_t pulseWidth = (reg[2] | (reg[3] & 15u) << 8) << 4;
        const uint32_t pulse = (test | ((phase >> 8) >= pulseWidth)) ? 0xFFFFu : 0u;
        switch (control >> 4) {
        case 0x4: out = pulse; break;
        case 0x5: out = static_cast<uint32_t>(tables.combinedPulse[Fold(accumulator) >> 11]) & pulse; break;
        case 0x6: out = static_cast<uint32_t>(tables.combinedPulse[phase >> 12]) & pulse; break;
        default: out = static_cast<uint32_t>(tables.combinedPulseSawTri[phase >> 12]) & pulse; break;
        }
        break;
    }
    case 0x8: case 0x9: case 0xA: case 0xB: case 0xC: case 0xD: case 0xE: case 0xF: {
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

    link.syncFlag = (top & ~previous) >> 23;
    link.ringSource = top;
    sid.phase[voice] = static_cast<int32_t>(phase);
    sid.previousPhase[voice] = static_cast<int32_t>(phase);
    return out;
}

// One voice from start to finish, its share of the mix included; returns its
// waveform output.
template <int voice>
inline uint32_t ClockVoice(SidState& sid, const SidTables& tables, VoiceLink& link, uint8_t routing,
                           uint8_t modeVolume, int32_t& filterInput, int32_t& direct) {
    const uint8_t* reg = sid.registers + voice * 7;
    const uint8_t control = reg[4];
    ClockEnvelope(sid, tables, voice, control, reg[5], reg[6]);
    const uint32_t out = ClockWaveform(sid, tables, voice, control, link);
    // Centred on zero and scaled by the envelope, so a silent envelope adds
    // exactly nothing whatever the waveform.
    const int32_t contribution =
        ((static_cast<int32_t>(out) - 0x8000) * sid.envelopeLevel[voice]) >> 8;
    const int32_t filtered = -static_cast<int32_t>((routing & tables.voiceMasks[voice]) != 0);
    // The third voice can be switched off, but only when it is not routed
    // through the filter.
    const int32_t muted = voice == 2 ? -static_cast<int32_t>(modeVolume >> 7) : 0;
    filterInput += contribution & filtered;
    direct += contribution & ~filtered & ~muted;
    return out;
}

// Coefficients of the filter, recomputed from the registers every
// cyclesPerSample cycles rather than every cycle.
void UpdateFilterCoefficients(SidState& sid, const SidTables& tables) {
    const int x = sid.registers[kRegisterCutoffHigh] * 8 + (sid.registers[kRegisterCutoffLow] & 7) + 2;
    sid.cutoffCoefficient = static_cast<int32_t>((1.0 - std::exp(x * tables.cutoffScale)) * 65536.0);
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

int16_t SidClock(SidState& sid, const SidTables& tables) {
    VoiceLink link{sid.syncFlag == 1 ? 1u : 0u, static_cast<uint32_t>(sid.ringSource) & kPhaseTop};
    const uint8_t routing = sid.registers[kRegisterRouting];
    const uint8_t modeVolume = sid.registers[kRegisterModeVolume];
    int32_t filterInput = 0;
    int32_t direct = 0;
    ClockVoice<0>(sid, tables, link, routing, modeVolume, filterInput, direct);
    ClockVoice<1>(sid, tables, link, routing, modeVolume, filterInput, direct);
    const uint32_t out = ClockVoice<2>(sid, tables, link, routing, modeVolume, filterInput, direct);
    sid.syncFlag = static_cast<uint8_t>(link.syncFlag);
    sid.ringSource = static_cast<int32_t>(link.ringSource);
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
        static_cast<int32_t>(filterInput + (sid.bandPass * resonance) / 256 + int64_t{sid.lowPass});
    const int32_t bandPass = static_cast<int32_t>(sid.bandPass - ((highPass * cutoff) >> 16));
    const int32_t lowPass = static_cast<int32_t>(sid.lowPass + ((bandPass * cutoff) >> 16));
    sid.bandPass = bandPass;
    sid.lowPass = lowPass;
    int64_t filtered = 0;
    filtered -= highPass & -static_cast<int64_t>((modeVolume >> 6) & 1);
    filtered -= bandPass & -static_cast<int64_t>((modeVolume >> 5) & 1);
    filtered += lowPass & -static_cast<int64_t>((modeVolume >> 4) & 1);

    const int64_t mixed = (int64_t{direct} + static_cast<int32_t>(filtered)) * (modeVolume & 15);
    const int64_t sample = DivideRounded74(mixed);
    if (sample >= 32767) return 32767;
    if (sample <= -32767) return -32767;
    return static_cast<int16_t>(sample);
}
