// The CIA 6526, shared by CIA1 (keyboard, joysticks, IRQ) and CIA2 (VIC-II
// bank, NMI).
//
// Emulated: the register file, timers A and B in continuous and one-shot mode
// counting processor cycles, their interrupts, the ports with their data
// direction registers (a port reads its pins: the output latch where the
// direction is out, 1 where it is in, and low wherever something outside
// pulls the line), wired as the keyboard matrix and joysticks (CIA1) and the
// VIC-II bank and serial bus (CIA2) use them. Not emulated: the time-of-day
// clock, the serial register, FLAG, counting CNT pulses or timer A
// underflows. CIA2's port A sees only the machine's own outputs pull the
// serial lines low; with the real 1541 on the bus the memory map adds the
// drive's pulls to what it reads (core/serial_bus.h), and without it the
// KERNAL finds no drive and answers DEVICE NOT PRESENT.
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
// line (bit 0 of the IRQ byte for CIA1, of the NMI byte for CIA2) is raised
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

#include "cia/cia_state.h"

// What a chip is wired to; owned and bound by the Machine.
struct CiaBus {
    uint8_t* interruptLine = nullptr;     // CIA1: the IRQ byte; CIA2: the NMI byte
    uint8_t interruptBit = 1;             // this chip's bit in that byte
    const InputMatrix* input = nullptr;   // CIA1 only: keyboard and joysticks on the ports
    // CIA2 only: called with port A's outputs (the VIC-II bank) whenever its
    // latch or direction register is written.
    void (*portAWritten)(void* context, uint8_t value) = nullptr;
    void* portAContext = nullptr;
    // CIA2 only: port A bits 6 and 7 read the serial bus's CLOCK and DATA
    // lines (1 while nothing pulls them low) instead of the port register.
    uint8_t serialBus = 0;
};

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
