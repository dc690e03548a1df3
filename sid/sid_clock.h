// SidClock, one SID cycle: the three voices (envelope, oscillator, waveform),
// the mixer, the state-variable filter and the master volume.
//
// The machine clocks the chip in runs through SidRun (sid_run.h), which
// gives exactly what this gives cycle by cycle, and falls back to it where a
// run can't be taken voice by voice. The common cycle reads each field of
// the record once and writes it once; the
// envelope's rare events (a gate edge, the rate counter reaching its period)
// go to EnvelopeEvent in sid.cpp, and the filter coefficients and combined
// waveforms come from tables.
//
// Values read from the record are masked before they index a table, so a
// loaded state holding any bytes at all keeps every access in bounds.
#pragma once

#include <cstdint>
#include <cstring>

#include "sid/sid.h"

namespace sid_clock {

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

// The envelope's rare work (sid.cpp).
void EnvelopeEvent(SidState& sid, const SidTables& tables, int voice);
// The coefficients from the cutoff and resonance registers (sid.cpp).
void UpdateFilterCoefficients(SidState& sid, const SidTables& tables);

// Register pairs are little-endian, like the host.
inline uint32_t Load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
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

// The noise output takes bits 20, 18, 14, 11, 9, 5, 2 and 0 of the shift
// register as its bits 15 down to 8.
inline uint32_t NoiseOutput(uint32_t noise) {
    return ((noise >> 20) & 1) << 15 | ((noise >> 18) & 1) << 14 | ((noise >> 14) & 1) << 13 |
           ((noise >> 11) & 1) << 12 | ((noise >> 9) & 1) << 11 | ((noise >> 5) & 1) << 10 |
           ((noise >> 2) & 1) << 9 | (noise & 1) << 8;
}

// What passes from voice to voice within a cycle, and the two sums.
struct Carry {
    uint32_t top;       // top bit of the voice clocked last: the ring source
    uint32_t previous;  // that voice's accumulator before its cycle, for the sync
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
    // voice clocked just before, whose top bit rose in its cycle (for the
    // first voice, the third one's in the previous cycle).
    const uint32_t previous = static_cast<uint32_t>(sid.previousPhase[voice]);
    uint32_t phase = (static_cast<uint32_t>(sid.phase[voice]) + Load16(reg)) & kPhaseMask;
    if ((control & kTest) ||
        ((control & kSync) && (voice == 0 ? sid.syncFlag == 1 : (carry.top & ~carry.previous) != 0)))
        phase = 0;

    // The waveform. No waveform and the pure ones come first: a voice rarely
    // changes its waveform, so these tests are predicted, and cheaper than a
    // jump table.
    const unsigned waveform = control >> 4;
    uint32_t out;
    if (waveform == 0x0) {
        out = sid.lastOutput[voice];  // the output holds its last value
    } else if (waveform == 0x2) {
        out = phase >> 8;
    } else if (waveform == 0x4) {
        out = Pulse(reg, phase, control);
    } else if (waveform == 0x1) {
        out = Triangle(phase, control, carry.top) >> 7;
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
            out = tables.combinedWaves[1][Triangle(phase, control, carry.top) >> 11] & Pulse(reg, phase, control);
            break;
        case 0x6:
            out = tables.combinedWaves[1][phase >> 12] & Pulse(reg, phase, control);
            break;
        default:
            out = tables.combinedWaves[2][phase >> 12] & Pulse(reg, phase, control);
            break;
        }
    }
    sid.lastOutput[voice] = static_cast<uint16_t>(out);
    sid.phase[voice] = static_cast<int32_t>(phase);
    sid.previousPhase[voice] = static_cast<int32_t>(phase);
    carry.top = phase & kPhaseTop;
    carry.previous = previous;

    // Centred on zero and scaled by the envelope, so a silent envelope adds
    // exactly nothing whatever the waveform. The routing bit is the voice's
    // bit in the filter routing register ($D417 bits 0-2); the third voice can be switched off, but only when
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
    if (static_cast<uint64_t>(numerator + kLimit) > static_cast<uint64_t>(2 * kLimit)) [[unlikely]]
        numerator = numerator > 0 ? kLimit : -kLimit;
    // Made positive by an even multiple of 74 (below 2^23 now), then
    // q = floor((n + 37) / 74) by a multiplication with 2^32 / 74 rounded up
    // (74 times it is 2^32 + 30): the high half is the quotient, and the low
    // half, 30q + remainder * multiplier, is below the multiplier exactly
    // when the division has no remainder, which is an exact half. A half
    // goes to the even neighbour.
    constexpr uint32_t kOffset = 74u * 32768u;
    constexpr uint32_t kReciprocal = UINT32_MAX / 74 + 1;
    const uint32_t biased = static_cast<uint32_t>(numerator) + 37u + kOffset;
    const uint64_t product = uint64_t{biased} * kReciprocal;
    uint32_t quotient = static_cast<uint32_t>(product >> 32);
    quotient -= (static_cast<uint32_t>(product) < kReciprocal) & quotient;
    return static_cast<int16_t>(static_cast<int32_t>(quotient) - 32768);
}

}  // namespace sid_clock

[[gnu::always_inline]] inline int16_t SidClock(SidState& sid, const SidTables& tables) {
    using namespace sid_clock;
    const uint8_t routing = sid.registers[kRegisterRouting];
    const uint8_t modeVolume = sid.registers[kRegisterModeVolume];
    Carry carry{static_cast<uint32_t>(sid.ringSource) & kPhaseTop, 0, 0, 0};
    ClockVoice<0>(sid, tables, routing, modeVolume, carry);
    ClockVoice<1>(sid, tables, routing, modeVolume, carry);
    const uint32_t out = ClockVoice<2>(sid, tables, routing, modeVolume, carry);
    sid.syncFlag = static_cast<uint8_t>((carry.top & ~carry.previous) >> 23);
    sid.ringSource = static_cast<int32_t>(carry.top);
    // OSC3 and ENV3 side by side, in one store.
    const uint16_t readBack = static_cast<uint16_t>((out >> 8) | uint32_t{sid.envelopeLevel[2]} << 8);
    std::memcpy(sid.registers + kRegisterOsc3, &readBack, sizeof readBack);
    static_assert(kRegisterEnv3 == kRegisterOsc3 + 1);

    // The filter coefficients follow the registers every cyclesPerSample
    // cycles rather than every cycle.
    const uint8_t countdown = static_cast<uint8_t>(sid.filterCountdown - 1);
    sid.filterCountdown = countdown;
    if (countdown == 0) [[unlikely]]
        UpdateFilterCoefficients(sid, tables);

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
