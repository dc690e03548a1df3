// The SID's record: registers, the three voices' oscillators and envelopes,
// the filter's integrators and the buffer of samples for the audio device. It
// is the SID block of a save-state file (2207 bytes, little-endian; "int32"
// fields are signed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

constexpr int kSidSampleBufferLength = 512;

// envelopeState bits
enum EnvelopeBits : uint8_t {
    kEnvelopeGate = 0x01,         // the gate as last seen
    kEnvelopeHeldAtZero = 0x10,
    kEnvelopeDecaySustain = 0x40,
    kEnvelopeAttack = 0x80,
};

#pragma pack(push, 1)
struct SidState {
    uint8_t registers[32];  // 27/28 (OSC3/ENV3) overwritten by every clock
    int16_t sampleBuffer[kSidSampleBufferLength];
    uint8_t reserved420[1035];
    uint8_t lastWritten;
    int32_t audioDevice;
    int32_t reserved830;  // 43 after reset, not otherwise used
    int32_t cyclesPerSample;
    uint16_t rateCounter[3];
    uint16_t lastOutput[3];
    int32_t phase[3];          // 24-bit oscillator accumulators
    int32_t previousPhase[3];
    int32_t ringSource;        // bit 23 of the voice clocked last
    int32_t reserved860[2];
    int32_t noiseRegister[3];  // 23-bit shift registers
    int32_t lowPass;
    int32_t reserved878[2];
    int32_t bandPass;
    int32_t reserved884[2];
    uint8_t envelopeState[3];
    uint8_t expCounter[3];
    uint8_t envelopeLevel[3];
    uint8_t syncFlag;
    uint8_t filterCountdown;
    int32_t cutoffCoefficient;     // 16 fractional bits
    int32_t resonanceCoefficient;  // 8 fractional bits
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<SidState>);
static_assert(sizeof(SidState) == 2207);
static_assert(offsetof(SidState, registers) == 0);
static_assert(offsetof(SidState, sampleBuffer) == 32);
static_assert(offsetof(SidState, reserved420) == 1056);
static_assert(offsetof(SidState, lastWritten) == 2091);
static_assert(offsetof(SidState, audioDevice) == 2092);
static_assert(offsetof(SidState, reserved830) == 2096);
static_assert(offsetof(SidState, cyclesPerSample) == 2100);
static_assert(offsetof(SidState, rateCounter) == 2104);
static_assert(offsetof(SidState, lastOutput) == 2110);
static_assert(offsetof(SidState, phase) == 2116);
static_assert(offsetof(SidState, previousPhase) == 2128);
static_assert(offsetof(SidState, ringSource) == 2140);
static_assert(offsetof(SidState, reserved860) == 2144);
static_assert(offsetof(SidState, noiseRegister) == 2152);
static_assert(offsetof(SidState, lowPass) == 2164);
static_assert(offsetof(SidState, reserved878) == 2168);
static_assert(offsetof(SidState, bandPass) == 2176);
static_assert(offsetof(SidState, reserved884) == 2180);
static_assert(offsetof(SidState, envelopeState) == 2188);
static_assert(offsetof(SidState, expCounter) == 2191);
static_assert(offsetof(SidState, envelopeLevel) == 2194);
static_assert(offsetof(SidState, syncFlag) == 2197);
static_assert(offsetof(SidState, filterCountdown) == 2198);
static_assert(offsetof(SidState, cutoffCoefficient) == 2199);
static_assert(offsetof(SidState, resonanceCoefficient) == 2203);
