#include "core/cia_wiring.h"

#include "drive/drive.h"

void WireCia1Ports(const CiaState& cia1, CiaBus& bus, const InputMatrix& input) {
    const uint8_t driveA = CiaPortAOutput(cia1) & static_cast<uint8_t>(~input.joystickBits[1]);
    const uint8_t driveB = CiaPortBOutput(cia1) & static_cast<uint8_t>(~input.joystickBits[0]);
    uint8_t pinsA = driveA;
    uint8_t pinsB = driveB;
    for (unsigned column = 0; column < 8; ++column) {
        const uint8_t rows = static_cast<uint8_t>(~input.keyColumns[column]);  // its pressed keys
        if (rows == 0) continue;
        if (((driveA >> column) & 1) == 0) pinsB &= static_cast<uint8_t>(~rows);
        if ((rows & ~driveB) != 0) pinsA &= static_cast<uint8_t>(~(1u << column));
    }
    bus.portAPins = pinsA;
    bus.portBPins = pinsB;
}

uint8_t SerialPortPins(uint8_t linesLow) {
    uint8_t pins = 0xFF;
    if (linesLow & kSerialClock) pins &= 0xBF;
    if (linesLow & kSerialData) pins &= 0x7F;
    return pins;
}
