// The exact board's SID record: the registers as written, the three voices'
// accumulators, noise registers and envelope counters, the filter's and the
// output stage's integrators, and the filter coefficients the last cut-off
// and resonance writes gave. Little-endian; every field is an integer, the
// filter state in fixed point (see the fields), so a copied record continues
// bit for bit on any host. Nothing of the line machine's SidState is shared:
// this is its own format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The chip type, chosen at power-on (the record's `model` byte).
constexpr uint8_t kSidModel6581 = 0;
constexpr uint8_t kSidModel8580 = 1;

// envelopePhase values
constexpr uint8_t kEnvelopeAttackPhase = 0;
constexpr uint8_t kEnvelopeDecayPhase = 1;  // decay, then sustain
constexpr uint8_t kEnvelopeReleasePhase = 2;

#pragma pack(push, 1)
struct ExactSidVoice {
    uint32_t accumulator;     // 24 bits
    uint32_t noise;           // 23-bit shift register
    uint32_t noiseRefill;     // cycles left with the test bit set until the noise register is all ones
    uint16_t rateCounter;     // 15 bits
    uint16_t output;          // the 12-bit waveform output of the last cycle (held with no waveform)
    uint8_t envelopeCounter;  // ENV3 for voice 3
    uint8_t expCounter;       // the exponential divider's count
    uint8_t envelopePhase;
    uint8_t holdZero;  // 1: the envelope reached 0 and stays until the gate opens
    uint8_t msbRose;   // 1: accumulator bit 23 rose in the last cycle (the sync source)
    uint8_t reserved[3];
};

struct ExactSidState {
    uint8_t registers[32];  // as written; 25-28 are read-only and not stored here
    ExactSidVoice voice[3];
    // State-variable filter, in the voices' output units (12-bit wave times
    // 8-bit envelope).
    int32_t lowPass;
    int32_t bandPass;
    // Coefficients from $D415-$D417: the integrators' gain 2 sin(pi fc / clock)
    // in 20 fractional bits, the damping 1/Q in 12.
    int32_t cutoffCoefficient;
    int32_t dampingCoefficient;
    // The board's output stage, in output sample units: the low-pass's state
    // with 8 fractional bits, the high-pass's with 16.
    int32_t externalLowPass;
    int64_t externalHighPass;
    uint8_t model;         // kSidModel6581 or kSidModel8580
    uint8_t busValue;      // what a read of a write-only register sees
    uint32_t busLifetime;  // cycles until that value has leaked away
    uint8_t reserved[10];
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<ExactSidVoice>);
static_assert(sizeof(ExactSidVoice) == 24);
static_assert(offsetof(ExactSidVoice, accumulator) == 0);
static_assert(offsetof(ExactSidVoice, noise) == 4);
static_assert(offsetof(ExactSidVoice, noiseRefill) == 8);
static_assert(offsetof(ExactSidVoice, rateCounter) == 12);
static_assert(offsetof(ExactSidVoice, output) == 14);
static_assert(offsetof(ExactSidVoice, envelopeCounter) == 16);
static_assert(offsetof(ExactSidVoice, expCounter) == 17);
static_assert(offsetof(ExactSidVoice, envelopePhase) == 18);
static_assert(offsetof(ExactSidVoice, holdZero) == 19);
static_assert(offsetof(ExactSidVoice, msbRose) == 20);

static_assert(std::is_trivially_copyable_v<ExactSidState>);
static_assert(sizeof(ExactSidState) == 148);
static_assert(offsetof(ExactSidState, registers) == 0);
static_assert(offsetof(ExactSidState, voice) == 32);
static_assert(offsetof(ExactSidState, lowPass) == 104);
static_assert(offsetof(ExactSidState, bandPass) == 108);
static_assert(offsetof(ExactSidState, cutoffCoefficient) == 112);
static_assert(offsetof(ExactSidState, dampingCoefficient) == 116);
static_assert(offsetof(ExactSidState, externalLowPass) == 120);
static_assert(offsetof(ExactSidState, externalHighPass) == 124);
static_assert(offsetof(ExactSidState, model) == 132);
static_assert(offsetof(ExactSidState, busValue) == 133);
static_assert(offsetof(ExactSidState, busLifetime) == 134);
static_assert(offsetof(ExactSidState, reserved) == 138);
