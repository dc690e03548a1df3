// The CIA 6526 / 6526A of the exact board, clocked once per phi2 cycle.
//
// Emulated, at the cycle:
// - Timers A and B with the chip's pipelines. A write to CRA/CRB is seen by
//   the next cycle: a timer started in cycle N first decrements in cycle N+2
//   (a read in N+3 shows it); a stop in cycle N lets the count in flight
//   through (the last decrement is in N+1). A force load written in cycle N
//   loads the counter in cycle N+1 (a read in N+2 sees the latch), after
//   that cycle's underflow test, and the count behind it is dropped. A
//   counter at 0 with a count arriving underflows: it takes the latch (so a
//   latch of L gives a period of L+1 cycles), and a write to the latch in
//   the cycle after a load reaches the counter as well. The one-shot bit
//   acts at an underflow if it is set now or was a cycle ago: the timer then
//   stops with the latch in its counter. Timer A counts phi2 or CNT rising
//   edges; timer B phi2, CNT, timer A underflows, or timer A underflows
//   while CNT is high (an underflow counts like a phi2 cycle: it decrements
//   two cycles later).
// - The interrupt control register: a source's flag rises in the cycle of
//   its event; the IRQ output (and bit 7) follows one cycle later on the
//   6526, in the same cycle on the 6526A. Reading the ICR returns the flags
//   and the IRQ bit, clears them and releases the line; on the 6526 a read
//   in the cycle after a flag rose returns the flag but the interrupt it
//   would have caused never comes. Enabling a source whose flag is set
//   raises the IRQ with the same delay.
// - Time of day: tenths, seconds, minutes, hours (BCD, PM in bit 7) counted
//   from rising edges on the TOD pin, divided by 5 (CRA bit 7 set, 50 Hz)
//   or 6; reading the hours latches all four until the tenths are read;
//   writing the hours stops the clock until the tenths are written (the
//   divider then starts a fresh tenth); writing hour 12 flips the PM bit, as
//   the chip does; 11:59:59.9 goes to 12:00:00.0 with PM flipped, 12:59:59.9
//   to 1:00:00.0; with CRB bit 7 set the writes go to the alarm; the clock
//   becoming equal to the alarm raises ICR bit 2.
// - The serial port: sending (CRA bit 6 set), each timer A underflow is half
//   a bit on CNT (low with the bit on SP, then high), MSB first; after 8 bits
//   ICR bit 3 rises and a byte written meanwhile follows at once. Receiving,
//   each CNT rising edge shifts in SP; the eighth moves the byte to SDR and
//   raises ICR bit 3.
// - PB6/PB7: with CRA/CRB bit 1 set the timer's output replaces the port bit
//   whatever its direction: a one-cycle high pulse after each underflow
//   (bit 2 clear) or a level that toggles at each underflow and goes high
//   when the timer is started (bit 2 set).
// - FLAG: a falling edge raises ICR bit 4.
// Not emulated: the 6526's "timer B flag lost" race and other interactions of
// the ICR read with timer B beyond the above, the exact cycles between an SDR
// write and the first CNT edge, and TOD values outside BCD beyond counting
// each digit on (a digit past 9 counts up to 15, then 0, without carry).
// The timings above are those of the suite's cia1ta, cia1tb, cia1tab, icr01,
// irq, oneshot, flipos, cnto2 and their 6526A forms (tests/cia/).
//
// The chip knows nothing of what is wired to it: the board puts the levels of
// the port pins (keyboard matrix, joysticks, serial bus: 0 where something
// pulls the line low) in pinsA/pinsB, and the CNT, SP, FLAG and TOD inputs in
// pins, and reads back the IRQ output and the levels the chip drives.
//
// Calling order, per phi2 cycle N of the board:
//   1. the board sets the input pins as they are in cycle N;
//   2. the processor's access of cycle N, if it is to this chip:
//      ExactCiaRead / ExactCiaWrite with the register number already masked;
//   3. ExactCiaStep<model>, which ends cycle N; then cia.irq is the IRQ (CIA1)
//      or NMI (CIA2) output for cycle N+1.
// ExactCiaReset at power-on chooses the model; the board then always calls
// the step of that model.
#pragma once

#include <cstdint>

#include "cia/cia_registers.h"
#include "cia/exact_cia_state.h"

void ExactCiaReset(ExactCiaState& cia, uint8_t model);

uint8_t ExactCiaRead(ExactCiaState& cia, unsigned reg);
void ExactCiaWrite(ExactCiaState& cia, unsigned reg, uint8_t value);

// One phi2 cycle; Model is kCia6526 or kCia6526A.
template <uint8_t Model>
void ExactCiaStep(ExactCiaState& cia);
extern template void ExactCiaStep<kCia6526>(ExactCiaState& cia);
extern template void ExactCiaStep<kCia6526A>(ExactCiaState& cia);

// The step of a model, for a board that picks it once at power-on.
using ExactCiaStepFunction = void (*)(ExactCiaState& cia);
inline ExactCiaStepFunction ExactCiaStepFor(uint8_t model) {
    return model == kCia6526A ? &ExactCiaStep<kCia6526A> : &ExactCiaStep<kCia6526>;
}

// Quiet steps (cia/exact_cia_quiet.cpp): how many of the next steps would
// change nothing but the counters of the timers counting phi2 (each by one a
// step), provided no register is read or written and the pins stay as they
// are (0: the next step may do more; 0xFFFFFFFF: no timer counts). Making
// them with ExactCiaSkipQuietSteps, any number up to that, leaves the record
// as that many ExactCiaStep calls of either model do.
uint32_t ExactCiaQuietSteps(const ExactCiaState& cia);
void ExactCiaSkipQuietSteps(ExactCiaState& cia, uint32_t steps);

// What the chip drives onto port B's bit 6 or 7 for a timer: its underflow
// pulse or toggle level (meaningful while the timer's PB bit is set).
inline uint8_t ExactCiaTimerOutput(const ExactCiaTimer& t) {
    return (t.control & cia::kCtrlPbToggle) ? (t.output & 1) : ((t.output >> 1) & 1);
}

// The levels the chip drives onto its ports (1 also where a pin is an
// input), for the board's wiring: the keyboard matrix, the VIC-II bank, the
// serial bus.
inline uint8_t ExactCiaPortAOutput(const ExactCiaState& cia) { return cia::PortOutput(cia.portA, cia.ddrA); }
uint8_t ExactCiaPortBOutput(const ExactCiaState& cia);

// CNT and SP as the chip drives them (1 high, or released while receiving).
inline uint8_t ExactCiaCntOutput(const ExactCiaState& cia) { return cia.cntOut; }
inline uint8_t ExactCiaSpOutput(const ExactCiaState& cia) { return cia.spOut; }

// Time of day (cia/exact_cia_tod.cpp), used by the step and the registers.
void ExactCiaTodTick(ExactCiaState& cia);
void ExactCiaTodCompare(ExactCiaState& cia);
uint8_t ExactCiaTodRead(ExactCiaState& cia, unsigned reg);
void ExactCiaTodWrite(ExactCiaState& cia, unsigned reg, uint8_t value);

// exact_cia_state_check.cpp: whether a record read from a file is one a chip
// of `model` can be in between two cycles: its model, and every count and
// flag within the range the step keeps it in (a state file is refused
// otherwise).
bool ExactCiaStateValid(const ExactCiaState& cia, uint8_t model);
