// The exact SID's registers: power-on, writes (with the gate's and the test
// bit's edges, and the filter coefficients) and reads.
#include <cstring>

#include "sid/exact_sid.h"
#include "sid/exact_sid_noise.h"

using namespace exact_sid;

namespace {

void UpdateFilter(ExactSidState& sid, const ExactSidTables& tables) {
    const unsigned fc = (sid.registers[21] & 7u) | unsigned{sid.registers[22]} << 3;
    sid.cutoffCoefficient = tables.cutoff[fc & 2047];
    sid.dampingCoefficient = tables.damping[sid.registers[23] >> 4];
}

}  // namespace

void ExactSidPowerOn(ExactSidState& sid, const ExactSidTables& tables) {
    std::memset(&sid, 0, sizeof sid);
    sid.model = tables.model;
    for (ExactSidVoice& v : sid.voice) {
        v.noise = kNoiseMask;
        v.envelopePhase = kEnvelopeReleasePhase;
        v.holdZero = 1;
    }
    UpdateFilter(sid, tables);
}

void ExactSidWrite(ExactSidState& sid, const ExactSidTables& tables, unsigned reg, uint8_t value) {
    reg &= 31;
    sid.busValue = value;
    sid.busLifetime = kBusLifetimeCycles[tables.model & 1];
    if (reg >= 25) return;
    const uint8_t old = sid.registers[reg];
    sid.registers[reg] = value;
    if (reg == 4 || reg == 11 || reg == 18) {
        ExactSidVoice& v = sid.voice[reg / 7];
        const uint8_t rising = static_cast<uint8_t>(value & ~old), falling = static_cast<uint8_t>(old & ~value);
        // The gate starts the attack from wherever the counter is, or the
        // release; the rate counter runs on untouched.
        if (rising & 0x01) {
            v.envelopePhase = kEnvelopeAttackPhase;
            v.holdZero = 0;
        } else if (falling & 0x01) {
            v.envelopePhase = kEnvelopeReleasePhase;
        }
        if (rising & 0x08) v.noiseRefill = kNoiseRefillCycles[tables.model & 1];
        if (falling & 0x08) v.noise = ShiftNoise(v.noise);
    } else if (reg >= 21 && reg <= 23) {
        UpdateFilter(sid, tables);
    }
}

uint8_t ExactSidRead(const ExactSidState& sid, unsigned reg) {
    switch (reg & 31) {
    case 25:
    case 26:
        return 0xFF;  // no paddles
    case 27:
        return static_cast<uint8_t>(sid.voice[2].output >> 4);
    case 28:
        return sid.voice[2].envelopeCounter;
    default:
        return sid.busLifetime ? sid.busValue : 0;
    }
}
