// The exact SID's noise shift register, shared by the cycle step and the
// register writes (a falling test bit shifts it too).
#pragma once

#include <cstdint>

namespace exact_sid {

constexpr uint32_t kNoiseMask = 0x7FFFFF;

// One shift: bit 22 XOR bit 17 goes in at bit 0.
inline uint32_t ShiftNoise(uint32_t noise) {
    return ((noise << 1) | (((noise >> 22) ^ (noise >> 17)) & 1u)) & kNoiseMask;
}

// The noise waveform, 12 bits: register bits 20, 18, 14, 11, 9, 5, 2 and 0
// on output bits 11 down to 4.
inline uint32_t NoiseOutput(uint32_t noise) {
    return ((noise >> 20) & 1) << 11 | ((noise >> 18) & 1) << 10 | ((noise >> 14) & 1) << 9 |
           ((noise >> 11) & 1) << 8 | ((noise >> 9) & 1) << 7 | ((noise >> 5) & 1) << 6 | ((noise >> 2) & 1) << 5 |
           (noise & 1) << 4;
}

// The combined output's low bits pull the tap bits they come from down.
inline uint32_t WriteBackNoise(uint32_t noise, uint32_t output) {
    constexpr uint32_t kTaps = 1u << 20 | 1u << 18 | 1u << 14 | 1u << 11 | 1u << 9 | 1u << 5 | 1u << 2 | 1u;
    const uint32_t kept = ((output >> 11) & 1) << 20 | ((output >> 10) & 1) << 18 | ((output >> 9) & 1) << 14 |
                          ((output >> 8) & 1) << 11 | ((output >> 7) & 1) << 9 | ((output >> 6) & 1) << 5 |
                          ((output >> 5) & 1) << 2 | ((output >> 4) & 1);
    return noise & (~kTaps | kept);
}

// Cycles the test bit must be held for the register to fill with ones, and
// the data bus's value to leak away, per chip type.
constexpr uint32_t kNoiseRefillCycles[2] = {35000, 2400000};
constexpr uint32_t kBusLifetimeCycles[2] = {7424, 663552};

}  // namespace exact_sid
