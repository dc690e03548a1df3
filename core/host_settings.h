// The host-side switches the machine consults (sound, pacing, the joystick
// keys and port) and the front end's per-frame bookkeeping. Plain data that the
// Machine carries but never saves; the application reads and writes it.
#pragma once

#include <cstdint>
#include <string>

struct HostSettings {
    double windowScale = 2.0;
    uint8_t joystickPort = 1;  // 0: control port 1, 1: control port 2
    // Two key sets, up, down, left, right, fire: joystickKeys play the
    // joystick in joystickPort, otherJoystickKeys the one in the other port.
    uint8_t joystickKeys[5] = {0, 0, 0, 0, 0};
    uint8_t otherJoystickKeys[5] = {0, 0, 0, 0, 0};
    uint8_t joystickKeysOn = 0;  // "Joystick keys": the keys play the joysticks; while 0 they type
    uint8_t symbolicKeys = 0;    // the key map: 0 positional, 1 symbolic (the host's characters)
    uint8_t soundOn = 1;
    uint8_t vsyncOn = 1;
};

struct FrontEndState {
    HostSettings settings;
    int64_t frameCount = 0;     // frames since the frame-rate text was last written
    int64_t nextFpsUpdate = 0;  // ms
    int64_t lastFrameTime = 0;  // ms, end of the previous pacing step
    uint64_t framesEnded = 0;   // every frame end since the machine was created
    uint8_t paused = 0;         // the machine and the sound are held at the frame end
    std::string stateDialogPath;
    std::string programFolder;  // ends in '/'
    std::string settingsPath;
    // A program or state file given on the command line or dropped on the
    // window, opened by the event handling once framesEnded reaches openAtFrame.
    std::string pendingOpen;
    uint64_t openAtFrame = 0;
};
