// The CIA 6526, shared by CIA1 (keyboard, joysticks, IRQ) and CIA2 (VIC-II
// bank, NMI).
//
// Emulated: the register file, timers A and B in continuous and one-shot mode
// counting processor cycles, their interrupts, the ports with their data
// direction registers (a port reads its pins: the output latch where the
// direction is out, 1 where it is in, and low wherever something outside
// pulls the line). What is outside is the board's business: it hands the
// chip the levels on the pins (CiaBus's portAPins and portBPins, set from
// the keyboard matrix, the joysticks and the serial bus by core/cia_wiring.h
// before each port read), and the chip knows nothing of keys or drives. Not
// emulated: the time-of-day clock, the serial register, FLAG, counting CNT
// pulses or timer A underflows.
//
// The timers advance once per instruction by its whole cycle count, after the
// instruction: an instruction that reads a counter sees the value from before
// its own cycles.
//
// Control registers read back as written, except bit 0, which says whether
// the timer runs (a one-shot timer stops at its underflow), and the force-load
// strobe, bit 4, which reads 0. Writing a latch's high byte while its timer is
// stopped loads the counter too.
//
// Interrupts: every underflow latches its timer's interruptFlag; the chip's
// line (its bit of the interrupt byte the board wires it to) is raised
// only when that timer's interrupt is enabled, at the underflow or, for a
// flag latched before, when the mask is set. Reading $0D returns the flags
// as the chip does (bit 0 timer A, bit 1 timer B, bit 7 when a flagged
// source is enabled), clears them and releases the line, so both interrupt
// handlers and programs that poll $0D see each underflow once.
//
// Calling order: CiaReset at power-on, register reads and writes during
// instructions, CiaAdvanceTimers after each instruction (CIA1, then CIA2).
#pragma once

#include <cstdint>

#include "cia/cia_registers.h"
#include "cia/cia_state.h"

// What a chip is wired to; owned and bound by the Machine.
struct CiaBus {
    uint8_t* interruptLine = nullptr;     // the interrupt byte the board wires it to
    uint8_t interruptBit = 1;             // this chip's bit in that byte
    // The levels outside circuits put on the ports' pins: 0 where something
    // pulls the line low, 1 where nothing does. A port reads the chip's own
    // drive (CiaPortAOutput) and these together.
    uint8_t portAPins = 0xFF;
    uint8_t portBPins = 0xFF;
    // CIA2 only: called with port A's outputs (the VIC-II bank) whenever its
    // latch or direction register is written.
    void (*portAWritten)(void* context, uint8_t value) = nullptr;
    void* portAContext = nullptr;
};

// What the chip drives onto a port's pins: an output bit its latch, an input
// bit nothing, so the pull-up holds it at 1. Anything outside may still pull
// a pin low.
inline uint8_t CiaPortAOutput(const CiaState& cia) { return cia::PortOutput(cia.portA, cia.ddrA); }
inline uint8_t CiaPortBOutput(const CiaState& cia) { return cia::PortOutput(cia.portB, cia.ddrB); }

void CiaReset(CiaState& cia);
void CiaWriteRegister(CiaState& cia, CiaBus& bus, unsigned reg, uint8_t value);
uint8_t CiaReadRegister(CiaState& cia, CiaBus& bus, unsigned reg);

// Timer advance, twice per instruction: inline, with the underflow out of
// line. Only a started timer counting processor cycles moves; any other
// count source holds it.
bool CiaTimerUnderflow(CiaTimer& t, int cycles);
void CiaRaiseInterrupt(CiaBus& bus);

inline bool CiaTimerCounts(const CiaTimer& t) { return (t.started != 0) & (t.countSource == 0); }

// One counting timer by n cycles. True at an underflow whose interrupt is
// enabled.
inline bool CiaAdvanceTimer(CiaTimer& t, int cycles) {
    if (static_cast<int>(t.counter) > cycles) {
        t.counter = static_cast<uint16_t>(t.counter - cycles);
        return false;
    }
    return CiaTimerUnderflow(t, cycles);
}

// Timer A, then timer B, by n cycles; always true.
inline bool CiaAdvanceTimers(CiaState& cia, CiaBus& bus, int cycles) {
    bool fired = false;
    if (CiaTimerCounts(cia.timerA)) fired = CiaAdvanceTimer(cia.timerA, cycles);
    if (CiaTimerCounts(cia.timerB)) fired |= CiaAdvanceTimer(cia.timerB, cycles);
    if (fired) CiaRaiseInterrupt(bus);
    return true;
}
