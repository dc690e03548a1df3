/*
 * Computes the levels on the CIA port pins by starting from what the chip drives and clearing each
 * bit that a joystick, key or serial line pulls low.
 */
#include "core/cia_wiring.h"

#include "drive/drive.h"

void WireKeyboardPins(uint8_t outA, uint8_t outB, const InputMatrix& input, uint8_t& pinsAOut, uint8_t& pinsBOut) {
    const uint8_t driveA = outA & static_cast<uint8_t>(~input.joystickBits[1]);
    const uint8_t driveB = outB & static_cast<uint8_t>(~input.joystickBits[0]);
    uint8_t pinsA = driveA;
    uint8_t pinsB = driveB;
    for (unsigned column = 0; column < 8; ++column) {
        const uint8_t rows = static_cast<uint8_t>(~input.keyColumns[column]);  // its pressed keys
        if (rows == 0) continue;
        // Both tests use the driven levels, so column order doesn't matter: column 2 low with its
        // row 3 key pressed gives pinsB $F7.
        if (((driveA >> column) & 1) == 0) pinsB &= static_cast<uint8_t>(~rows);
        if ((rows & ~driveB) != 0) pinsA &= static_cast<uint8_t>(~(1u << column));
    }
    pinsAOut = pinsA;
    pinsBOut = pinsB;
}

void WireCia1Ports(const CiaState& cia1, CiaBus& bus, const InputMatrix& input) {
    WireKeyboardPins(CiaPortAOutput(cia1), CiaPortBOutput(cia1), input, bus.portAPins, bus.portBPins);
}

// Both lines low give $3F; ATN changes nothing here.
uint8_t SerialPortPins(uint8_t linesLow) {
    uint8_t pins = 0xFF;
    if (linesLow & kSerialClock) pins &= 0xBF;
    if (linesLow & kSerialData) pins &= 0x7F;
    return pins;
}
