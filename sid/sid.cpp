// One SID cycle: the three voices (envelope, oscillator, waveform), the mixer,
// the state-variable filter and the master volume.
//
// SidClock runs about a million times per emulated second, so its common
// path is kept short: each field of the record is read once and written
// once, the envelope's rare events (a gate edge, the rate counter reaching
// its period) leave the path for a function of their own, and the filter
// coefficients and the combined waveforms come from tables.
//
// Values read from the record are masked before they index a table, so a
// loaded state holding any bytes at all keeps every access in bounds.
#include "sid/sid.h"

#include <cstring>

namespace {

constexpr uint32_t kPhaseMask = 0xFFFFFF;
constexpr uint32_t kPhaseTop = 0x800000;
constexpr uint32_t kNoiseMask = 0x7FFFFF;

// Control register bits: 0 gate, 1 sync, 2 ring modulation, 3 test, 4-7
// triangle, sawtooth, pulse, noise.
constexpr uint8_t kGate = 0x01, kSync = 0x02, kRing = 0x04, kTest = 0x08;

// Filter and volume registers. Register 24 holds the volume in bits 0-3, the
// low-, band- and high-pass outputs in bits 4, 5, 6 and "voice 3 off" in 7.
constexpr int kRegisterCutoffLow = 21, kRegisterCutoffHigh = 22, kRegisterRouting = 23,
              kRegisterModeVolume = 24, kRegisterOsc3 = 27, kRegisterEnv3 = 28;

// Register pairs are little-endian, like the host.
inline uint32_t Load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The envelope's rare work, out of the common path: a gate edge, or the
// rate counter reaching the period of the current phase (every 9 to 31,251
// cycles), which steps the exponential counter and perhaps the level.
[[gnu::noinline]] void EnvelopeEvent(SidState& sid, const SidTables& tables, int voice) {
    const uint8_t* reg = sid.registers + voice * 7;
    const uint8_t control = reg[4];
    const uint8_t attackDecay = reg[5];
    const uint8_t sustainRelease = reg[6];
    uint8_t state = sid.envelopeState[voice];
    if ((state ^ control) & kGate) {
        // A rising gate starts the attack and releases the hold at zero; a
        // falling one ends attack and decay, which leaves the release.
        state = (control & kGate) ? uint8_t{kEnvelopeAttack | kEnvelopeDecaySustain | kEnvelopeGate}
                                  : uint8_t(state & 0x3E);
    }
    const unsigned rate = (state & kEnvelopeAttack)         ? attackDecay >> 4
                          : (state & kEnvelopeDecaySustain) ? attackDecay & 15u
                                                            : sustainRelease & 15u;
    // The counter only matches the period exactly: a period lowered below the
    // running count is reached after the counter wraps through $7FFF.
    const unsigned counter = (sid.rateCounter[voice] + 1u) & 0x7FFFu;
    if (counter != static_cast<unsigned>(tables.ratePeriods[rate])) {
        sid.rateCounter[voice] = static_cast<uint16_t>(counter);
        sid.envelopeState[voice] = state;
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
inline uint32_t Triangle(uint32_t phase, uint8_t control, uint32_t ringSource) {
    const uint32_t accumulator = phase ^ ((control & kRing) ? ringSource : 0u);
    return accumulator ^ ((0u - (accumulator >> 23)) & kPhaseMask);
}

// Pulse: high from the pulse width up (compared at 12 bits), and always while
// the test bit is set.
inline uint32_t Pulse(const uint8_t* reg, uint32_t phase, uint8_t control) {
    const uint32_t pulseWidth = Load16(reg + 2) & 0xFFFu;
    return ((control & kTest) || (phase >> 12) >= pulseWidth) ? 0xFFFFu : 0u;
}

inline uint32_t NoiseOutput(uint32_t noise) {
    return ((noise >> 20) & 1) << 15 | ((noise >> 18) & 1) << 14 | ((noise >> 14) & 1) << 13 |
           ((noise >> 11) & 1) << 12 | ((noise >> 9) & 1) << 11 | ((noise >> 5) & 1) << 10 |
           ((noise >> 2) & 1) << 9 | (noise & 1) << 8;
}

// What passes from voice to voice within a cycle, and the two sums.
struct Carry {
    uint32_t sync;        // kSync if the top bit of the voice clocked last rose in its cycle
    uint32_t ringSource;  // top bit of the voice clocked last
    int32_t filterInput;
    int32_t direct;
};

// One voice from start to finish: envelope, oscillator, waveform and its
// share of the mix; returns the waveform output.
template <int voice>
[[gnu::always_inline]] inline uint32_t ClockVoice(SidState& sid, const SidTables& tables, uint8_t routing,
                                                  uint8_t modeVolume, Carry& carry) {
    const uint8_t* reg = sid.registers + voice * 7;
    const uint8_t control = reg[4];

    // Envelope: the common cycle only counts.
    const uint8_t state = sid.envelopeState[voice];
    const unsigned counter = (sid.rateCounter[voice] + 1u) & 0x7FFFu;
    const unsigned rate = (state & kEnvelopeAttack)         ? reg[5] >> 4
                          : (state & kEnvelopeDecaySustain) ? reg[5] & 15u
                                                            : reg[6] & 15u;
    if (((state ^ control) & kGate) || counter == static_cast<unsigned>(tables.ratePeriods[rate])) [[unlikely]]
        EnvelopeEvent(sid, tables, voice);
    else
        sid.rateCounter[voice] = static_cast<uint16_t>(counter);
    const int32_t level = sid.envelopeLevel[voice];

    // Oscillator: the test bit holds it at zero, and so does a sync from the
    // voice clocked just before.
    const uint32_t previous = static_cast<uint32_t>(sid.previousPhase[voice]);
    uint32_t phase = (static_cast<uint32_t>(sid.phase[voice]) + Load16(reg)) & kPhaseMask;
    if (control & (kTest | carry.sync)) phase = 0;

    // The waveform. The pure ones come first: a voice rarely changes its
    // waveform, so these tests are predicted, and cheaper than a jump table.
    const unsigned waveform = control >> 4;
    uint32_t out;
    if (waveform == 0x2) {
        out = phase >> 8;
    } else if (waveform == 0x4) {
        out = Pulse(reg, phase, control);
    } else if (waveform == 0x1) {
        out = Triangle(phase, control, carry.ringSource) >> 7;
    } else if (waveform & 0x8) {
        // The noise shift register steps when bit 19 of the accumulator
        // rises or falls (bit 20 of ours); the test bit forces ones in.
        uint32_t noise = static_cast<uint32_t>(sid.noiseRegister[voice]);
        if ((phase ^ previous) & 0x100000) {
            const uint32_t feedback = ((noise >> 22) ^ (noise >> 17)) & 1u;
            noise = ((noise << 1) | feedback | ((control >> 3) & 1u)) & kNoiseMask;
            sid.noiseRegister[voice] = static_cast<int32_t>(noise);
        }
        // Noise combined with any other waveform locks up to 0.
        out = (control & 0x70) ? 0u : NoiseOutput(noise);
    } else {
        switch (waveform) {
        case 0x3:
            out = tables.combinedWaves[0][phase >> 12];
            break;
        case 0x5:
            out = tables.combinedWaves[1][Triangle(phase, control, carry.ringSource) >> 11] &
                  Pulse(reg, phase, control);
            break;
        case 0x6:
            out = tables.combinedWaves[1][phase >> 12] & Pulse(reg, phase, control);
            break;
        case 0x7:
            out = tables.combinedWaves[2][phase >> 12] & Pulse(reg, phase, control);
            break;
        default:  // no waveform: the output holds its last value
            out = sid.lastOutput[voice];
            break;
        }
    }
    sid.lastOutput[voice] = static_cast<uint16_t>(out);
    sid.phase[voice] = static_cast<int32_t>(phase);
    sid.previousPhase[voice] = static_cast<int32_t>(phase);
    const uint32_t top = phase & kPhaseTop;
    carry.sync = (top & ~previous) >> 22;  // bit 23 down to the sync bit's place
    carry.ringSource = top;

    // Centred on zero and scaled by the envelope, so a silent envelope adds
    // exactly nothing whatever the waveform. The routing bit is the voice's
    // entry in voiceMasks; the third voice can be switched off, but only when
    // it is not routed through the filter.
    const int32_t contribution = ((static_cast<int32_t>(out) - 0x8000) * level) >> 8;
    if (routing & (1u << voice))
        carry.filterInput += contribution;
    else if (voice != 2 || !(modeVolume & 0x80))
        carry.direct += contribution;
    return out;
}

// numerator / 74 rounded to the nearest integer, halves to even (as the
// floating-point division and conversion would), clamped to +-32767.
inline int16_t ScaleOutput(int64_t numerator) {
    constexpr int64_t kLimit = 74 * 32767;  // gives exactly 32767
    if (numerator > kLimit) numerator = kLimit;
    if (numerator < -kLimit) numerator = -kLimit;
    // Offset to make it positive (by an even multiple of 74), then floor((n + 37) / 74);
    // an exact half (remainder 0 here) goes to the even neighbour.
    constexpr uint32_t kOffset = 74u * 32768u;
    const uint32_t biased = static_cast<uint32_t>(numerator + 37) + kOffset;
    uint32_t quotient = biased / 74u;
    const uint32_t remainder = biased - quotient * 74u;
    quotient -= (remainder == 0) & quotient;
    return static_cast<int16_t>(static_cast<int32_t>(quotient) - 32768);
}

}  // namespace

int16_t SidClock(SidState& sid, const SidTables& tables) {
    const uint8_t routing = sid.registers[kRegisterRouting];
    const uint8_t modeVolume = sid.registers[kRegisterModeVolume];
    Carry carry{sid.syncFlag == 1 ? uint32_t{kSync} : 0u, static_cast<uint32_t>(sid.ringSource) & kPhaseTop, 0, 0};
    ClockVoice<0>(sid, tables, routing, modeVolume, carry);
    ClockVoice<1>(sid, tables, routing, modeVolume, carry);
    const uint32_t out = ClockVoice<2>(sid, tables, routing, modeVolume, carry);
    sid.syncFlag = static_cast<uint8_t>(carry.sync >> 1);
    sid.ringSource = static_cast<int32_t>(carry.ringSource);
    sid.registers[kRegisterOsc3] = static_cast<uint8_t>(out >> 8);
    sid.registers[kRegisterEnv3] = sid.envelopeLevel[2];

    // The filter coefficients follow the registers every cyclesPerSample
    // cycles rather than every cycle.
    const uint8_t countdown = static_cast<uint8_t>(sid.filterCountdown - 1);
    sid.filterCountdown = countdown;
    if (countdown == 0) [[unlikely]] {
        sid.filterCountdown = static_cast<uint8_t>(sid.cyclesPerSample);
        const unsigned cutoff = sid.registers[kRegisterCutoffHigh] * 8u + (sid.registers[kRegisterCutoffLow] & 7u);
        sid.cutoffCoefficient = tables.cutoffCoefficients[cutoff];
        sid.resonanceCoefficient = tables.resonanceCoefficients[sid.registers[kRegisterRouting] >> 4];
    }

    // Two integrators in a loop (a state-variable filter): high-pass from the
    // input and the feedback, band-pass integrated from it, low-pass from the
    // band-pass. Products are 64 bits wide and every result is kept to 32.
    const int64_t oldBandPass = sid.bandPass;
    const int64_t oldLowPass = sid.lowPass;
    const int64_t resonance = sid.resonanceCoefficient;
    const int64_t cutoff = sid.cutoffCoefficient;
    const int32_t highPass = static_cast<int32_t>(carry.filterInput + (oldBandPass * resonance) / 256 + oldLowPass);
    const int32_t bandPass = static_cast<int32_t>(oldBandPass - ((highPass * cutoff) >> 16));
    const int32_t lowPass = static_cast<int32_t>(oldLowPass + ((bandPass * cutoff) >> 16));
    sid.bandPass = bandPass;
    sid.lowPass = lowPass;
    // The selected outputs, summed with 32-bit wrap-around (a loaded state
    // can hold integrator values near the limits).
    uint32_t filtered = 0;
    if (modeVolume & 0x10) filtered += static_cast<uint32_t>(lowPass);
    if (modeVolume & 0x20) filtered -= static_cast<uint32_t>(bandPass);
    if (modeVolume & 0x40) filtered -= static_cast<uint32_t>(highPass);

    return ScaleOutput((int64_t{carry.direct} + static_cast<int32_t>(filtered)) * (modeVolume & 15));
}
