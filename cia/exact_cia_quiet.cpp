// The exact CIA's quiet cycles: most cycles of a CIA change nothing but the
// counters of the timers that count phi2. A timer running steadily (started,
// counting phi2, its pipeline full of counts and nothing else, no underflow
// pulse on PB6/PB7 still to fall) decrements by one a cycle until the cycle
// in which it reaches 0 and underflows; a timer that gets no counts (stopped,
// or counting CNT edges or timer A's underflows, which a quiet cycle does not
// have) with an empty pipeline holds still. If besides neither the pins nor
// the interrupt output are about to move, every step until the first
// underflow is such a cycle, and a board may make those steps all at once.
#include "cia/exact_cia.h"

namespace {

using namespace cia;

constexpr uint32_t kNeverBusy = 0xFFFFFFFFu;

// Whether the timer counts phi2 (so a started one gets a count every cycle).
inline bool CountsPhi2(const ExactCiaTimer& t, bool timerB) {
    return timerB ? (t.control & kCrbSourceMask) == 0 : (t.control & kCraCountCnt) == 0;
}

inline bool Decrements(const ExactCiaTimer& t, bool timerB) {
    return (t.control & kCtrlStart) != 0 && CountsPhi2(t, timerB);
}

// The quiet steps one timer allows.
uint32_t TimerQuietSteps(const ExactCiaTimer& t, bool timerB) {
    if ((t.output & 0xFEu) != 0) return 0;  // the pulse falls in the next step
    const uint16_t oneShot = (t.control & kCtrlOneShot) ? kTimerOneShot0 : 0;
    if (Decrements(t, timerB)) {
        if (t.pipeline != (kTimerCount0 | kTimerCount1 | oneShot)) return 0;
        // From C the steps reach 1 in C - 1 steps; the next underflows.
        return t.counter >= 2 ? t.counter - 1u : 0u;
    }
    return t.pipeline == oneShot ? kNeverBusy : 0;
}

}  // namespace

uint32_t ExactCiaQuietSteps(const ExactCiaState& cia) {
    // The pins as the step will see them must be what it saw last: no edge.
    const uint8_t levels = static_cast<uint8_t>(cia.pins & (cia.cntOut ? 0xFF : ~kPinCnt));
    if (levels != cia.lastPins) return 0;
    // The interrupt output must already show what the flags ask for.
    const uint8_t asserted = (cia.icrFlags & cia.icrMask) ? 1 : 0;
    if (cia.model == kCia6526A) {
        if ((cia.irq | asserted) != cia.irq) return 0;
    } else {
        if ((cia.irq | cia.irqPending) != cia.irq || cia.irqPending != asserted) return 0;
    }
    const uint32_t a = TimerQuietSteps(cia.timerA, false);
    const uint32_t b = TimerQuietSteps(cia.timerB, true);
    return a < b ? a : b;
}

void ExactCiaSkipQuietSteps(ExactCiaState& cia, uint32_t steps) {
    if (Decrements(cia.timerA, false)) cia.timerA.counter = static_cast<uint16_t>(cia.timerA.counter - steps);
    if (Decrements(cia.timerB, true)) cia.timerB.counter = static_cast<uint16_t>(cia.timerB.counter - steps);
}
