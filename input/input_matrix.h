// The keyboard matrix and the two control ports as the host feeds them: what
// the board's wiring (core/cia_wiring.h) turns into the levels on CIA1's
// port pins. Host-fed, not saved.
#pragma once

#include <cstdint>

// Input devices CIA1 can present.
enum InputDevice : uint8_t {
    kInputJoystickPort1 = 0,
    kInputJoystickPort2 = 1,
    kInputKeyboard = 2,
};

// Joystick bits, active high.
enum JoystickBits : uint8_t {
    kJoyUp = 1,
    kJoyDown = 2,
    kJoyLeft = 4,
    kJoyRight = 8,
    kJoyFire = 16,
};

// The keys and both joysticks are on the wires at once; activeDevice only
// records which one changed last, for the front end.
struct InputMatrix {
    uint8_t activeDevice;     // InputDevice
    uint8_t joystickBits[2];  // control port 1, control port 2
    uint8_t keyColumns[8];    // active low; bit r of column c is matrix code c*16+r
};
