// The front end's switches and its per-frame bookkeeping.
#pragma once

#include <cstdint>
#include <string>

struct HostSettings {
    double windowScale = 2.0;
    uint8_t joystickPort = 1;  // 0: control port 1, 1: control port 2
    uint8_t joystickKeys[5] = {0, 0, 0, 0, 0};  // up, down, left, right, fire
    uint8_t soundOn = 1;
    uint8_t vsyncOn = 1;
};

struct FrontEndState {
    HostSettings settings;
    int64_t frameCount = 0;     // frames since the frame-rate text was last written
    int64_t nextFpsUpdate = 0;  // ms
    int64_t lastFrameTime = 0;  // ms, end of the previous pacing step
    uint64_t framesEnded = 0;   // every frame end since the machine was created
    std::string stateDialogPath;
    std::string programFolder;  // ends in '/'
    std::string settingsPath;
};

// Menu item ids.
enum MenuId : int {
    kMenuRecentFirst = 0,
    kMenuRecentLast = 19,
    kMenuLoad = 20,
    kMenuAutostart = 21,
    kMenuSaveState = 22,
    kMenuLoadState = 23,
    kMenuPaste = 24,
    kMenuQuit = 25,
    kMenuJoystickPort1 = 26,
    kMenuJoystickPort2 = 27,
    kMenuEnabled = 28,
    kMenuKeyUp = 29,
    kMenuKeyDown = 30,
    kMenuKeyLeft = 31,
    kMenuKeyRight = 32,
    kMenuKeyFire = 33,
    kMenuVsync = 34,
    kMenuSound = 35,
    kMenuReset = 36,
};

constexpr const char* kSettingsFileName = "Tovik_settings.ini";
