// The SID's register file and power-on state. Writes only store the value:
// everything the registers control is read by SidClock when it runs.
#include <cstring>

#include "sid/sid.h"

namespace {
constexpr unsigned kRegisterPotX = 25;
constexpr unsigned kRegisterEnv3 = 28;
constexpr int32_t kInitialNoise = 0x7FFFF8;
}  // namespace

void SidReset(SidState& sid) {
    std::memset(&sid, 0, sizeof sid);
    sid.cyclesPerSample = kSidCyclesPerSample;
    sid.reserved830 = kSidCyclesPerSample;
    // Every voice starts silent, held at zero with its gate off, until the
    // gate rises.
    for (int voice = 0; voice < 3; ++voice) {
        sid.envelopeState[voice] = kEnvelopeHeldAtZero;
        sid.noiseRegister[voice] = kInitialNoise;
    }
    sid.audioDevice = 1;  // the output the samples are queued to
}

void SidWriteRegister(SidState& sid, unsigned reg, uint8_t value) {
    sid.registers[reg & 31] = value;
    sid.lastWritten = value;
}

// The write-only registers read back whatever was last written to any
// register (the data bus still holds it). POTX and POTY read back what was
// written to them: the paddles are not emulated.
uint8_t SidReadRegister(const SidState& sid, unsigned reg) {
    reg &= 31;
    if (reg >= kRegisterPotX && reg <= kRegisterEnv3) return sid.registers[reg];
    return sid.lastWritten;
}
