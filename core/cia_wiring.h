// What the board connects to the CIAs' ports, as levels on their pins.
//
// CIA1: port A is wired to the keyboard matrix's columns and control port 2,
// port B to its rows and control port 1. Each line is low when anything
// pulls it: the port's own output, a joystick, or a pressed key joining it
// to a line of the other port that is low. A key joins its column and its
// row both ways, so several columns selected at once show the rows of all
// their keys, and rows driven low from port B show on port A. Joysticks and
// keys pull the same lines side by side.
//
// CIA2: port A bits 6 (CLOCK IN) and 7 (DATA IN) read the serial bus's
// CLOCK and DATA lines (core/serial_bus.h), low while any device pulls them;
// the machine's own outputs on bits 4 and 5 reach the bus through inverting
// open-collector drivers. With no drive on the bus only the machine itself
// can pull them, so the KERNAL finds no drive and answers DEVICE NOT PRESENT.
#pragma once

#include <cstdint>

#include "cia/cia.h"
#include "input/input_matrix.h"

// Port A's and port B's pins with the chip driving outA and outB: the
// keyboard and the joysticks pulling beside it. For either board's CIA1.
void WireKeyboardPins(uint8_t outA, uint8_t outB, const InputMatrix& input, uint8_t& pinsA, uint8_t& pinsB);
// CIA1's pins as the keyboard, the joysticks and the chip's own outputs leave
// them, into the bus before a port read.
void WireCia1Ports(const CiaState& cia1, CiaBus& bus, const InputMatrix& input);
// CIA2's port A pins with the serial lines low in `linesLow` (SerialLine
// bits of drive/drive.h): CLOCK on bit 6, DATA on bit 7.
uint8_t SerialPortPins(uint8_t linesLow);
