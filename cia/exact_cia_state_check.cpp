// The ranges of the exact CIA's counts and flags as its step and registers
// leave them: what a record loaded from a file must hold before the chip
// runs on it.
#include "cia/exact_cia.h"

#include <initializer_list>

namespace {

using namespace cia;

bool Bit(uint8_t value) { return value <= 1; }

constexpr uint16_t kTimerPipelineBits =
    kTimerCount0 | kTimerCount1 | kTimerLoad0 | kTimerLoad1 | kTimerOneShot0 | kTimerLoadThrough;

// The pipeline's stage bits, and the PB6/PB7 toggle and pulse.
bool TimerValid(const ExactCiaTimer& t) { return (t.pipeline & ~kTimerPipelineBits) == 0 && t.output <= 3; }

}  // namespace

bool ExactCiaStateValid(const ExactCiaState& cia, uint8_t model) {
    if (cia.model != model || !TimerValid(cia.timerA) || !TimerValid(cia.timerB)) return false;
    for (const uint8_t bit : {cia.irq, cia.irqPending, cia.serialLoaded, cia.cntOut, cia.spOut, cia.todStopped,
                              cia.todLatched, cia.alarmMatch}) {
        if (!Bit(bit)) return false;
    }
    // Sending counts the 16 half bits of a byte down; receiving counts the
    // bits in up to the eighth (turning the port round starts both at 0).
    const unsigned shiftMost = (cia.timerA.control & kCraSerialOut) ? 16 : 7;
    if (cia.shiftCount > shiftMost) return false;
    // Five or six TOD pulses make a tenth: the divider is never past 5.
    return cia.todDivider <= 5;
}
