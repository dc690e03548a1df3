// SidClock's rare work, out of its common path (sid_clock.h): the envelope
// steps and the filter-coefficient updates.
#include "sid/sid.h"

namespace sid_clock {

// The envelope's rare work, out of the common path: a gate edge, or the
// rate counter reaching the period of the current phase (every 9 to 31,251
// cycles), which steps the exponential counter and perhaps the level.
void EnvelopeEvent(SidState& sid, const SidTables& tables, int voice) {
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

// The coefficients follow the cutoff and resonance registers every
// cyclesPerSample cycles: a resonance change takes effect at most 43 cycles
// later.
void UpdateFilterCoefficients(SidState& sid, const SidTables& tables) {
    sid.filterCountdown = static_cast<uint8_t>(sid.cyclesPerSample);
    const unsigned cutoff = sid.registers[kRegisterCutoffHigh] * 8u + (sid.registers[kRegisterCutoffLow] & 7u);
    sid.cutoffCoefficient = tables.cutoffCoefficients[cutoff];
    sid.resonanceCoefficient = tables.resonanceCoefficients[sid.registers[kRegisterRouting] >> 4];
}

}  // namespace sid_clock
