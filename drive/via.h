// The MOS 6522 Versatile Interface Adapter, as the 1541 uses two of them
// (VIA 1: the serial bus, ATN on CA1; VIA 2: the head, the motor and the
// stepper, byte ready on CA1, SOE on CA2, the head's read/write mode on CB2).
//
// Emulated, after the data sheet: ports A and B with their direction
// registers, input latching on the active CA1/CB1 edge (ACR bits 0-1);
// timer 1 one-shot and free-running, with or without its PB7 output; timer 2
// one-shot; the interrupt flag and enable registers with their set/clear
// protocol; CA1/CB1 edge inputs and CA2/CB2 in every PCR mode (inputs with
// their edge, handshake, pulse and manual outputs); port reads and writes
// clearing the CA/CB flags. Not emulated: the shift register (it keeps the
// byte written and never shifts or interrupts) and timer 2 counting PB6
// pulses (the counter holds in that mode).
//
// Timers follow the data sheet's timing: a counter written at cycle 0 reads N
// in cycle 1 and counts down once per cycle; it passes 0 to $FFFF N+1.5
// cycles after the write, so the interrupt flag is seen from cycle N+2 on.
// Free-running, timer 1 then takes its latch again one cycle later: its
// interrupts come every N+2 cycles.
//
// Calling order: ViaReset at power-on; register reads and writes at the
// cycle they happen; ViaStep by the cycles that pass after them; the
// outside's levels through the pin fields (portAPins, portBPins) and
// ViaSetCa1/Ca2/Cb1/Cb2; ViaIrq for the chip's interrupt output.
#pragma once

#include <cstdint>

#include "drive/via_state.h"

// Register numbers (the address masked to 4 bits).
enum ViaRegister : unsigned {
    kViaPortB = 0x0,
    kViaPortA = 0x1,        // with the CA1/CA2 handshake
    kViaDdrB = 0x2,
    kViaDdrA = 0x3,
    kViaT1CounterLow = 0x4,
    kViaT1CounterHigh = 0x5,
    kViaT1LatchLow = 0x6,
    kViaT1LatchHigh = 0x7,
    kViaT2Low = 0x8,
    kViaT2High = 0x9,
    kViaShift = 0xA,
    kViaAuxControl = 0xB,
    kViaPeripheralControl = 0xC,
    kViaInterruptFlags = 0xD,
    kViaInterruptEnable = 0xE,
    kViaPortANoHandshake = 0xF,
};

// Interrupt flag and enable bits.
enum ViaInterrupt : uint8_t {
    kViaIrqCa2 = 0x01,
    kViaIrqCa1 = 0x02,
    kViaIrqShift = 0x04,
    kViaIrqCb2 = 0x08,
    kViaIrqCb1 = 0x10,
    kViaIrqTimer2 = 0x20,
    kViaIrqTimer1 = 0x40,
    kViaIrqAny = 0x80,
};

void ViaReset(ViaState& via);
uint8_t ViaReadRegister(ViaState& via, unsigned reg);
void ViaWriteRegister(ViaState& via, unsigned reg, uint8_t value);
void ViaStep(ViaState& via, int cycles);
// ViaStep(via, 1), for the drive run cycle by cycle.
void ViaStepCycle(ViaState& via);

// Input lines; a change in the direction PCR selects sets the flag (and, for
// CA1/CB1, latches the port when ACR asks for it).
void ViaSetCa1(ViaState& via, uint8_t level);
void ViaSetCa2(ViaState& via, uint8_t level);
void ViaSetCb1(ViaState& via, uint8_t level);
void ViaSetCb2(ViaState& via, uint8_t level);

// What the chip drives outside. A port's input bits float high (the 6522's
// pull-ups); PB7 follows timer 1 when ACR bit 7 gives it the line. CA2 and
// CB2 read 1 while they are inputs.
uint8_t ViaPortAOutput(const ViaState& via);
uint8_t ViaPortBOutput(const ViaState& via);
uint8_t ViaCa2Output(const ViaState& via);
uint8_t ViaCb2Output(const ViaState& via);

// The IRQ output: low (true here) while an enabled flag is set.
inline bool ViaIrq(const ViaState& via) { return (via.ifr & via.ier & 0x7F) != 0; }
