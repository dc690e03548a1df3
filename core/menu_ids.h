// Menu item ids: the vocabulary the machine and the front end share with the
// host's menu (the driver unchecks "Sound" when there is no audio device),
// used by the main window, the event handling and the
// file commands; and the settings file's name.
#pragma once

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
    // View, pause and help.
    kMenuFullScreen = 37,
    kMenuScale1 = 38,
    kMenuScale2 = 39,
    kMenuScale3 = 40,
    kMenuPause = 41,
    kMenuKeyboardHelp = 42,
    kMenuAbout = 43,
    // The keyboard and the joystick keys.
    kMenuSwapPorts = 60,
    kMenuSymbolicKeys = 61,
    kMenuOtherKeyUp = 62,  // the key set of the other port: up, down, left, right, fire
    kMenuOtherKeyDown = 63,
    kMenuOtherKeyLeft = 64,
    kMenuOtherKeyRight = 65,
    kMenuOtherKeyFire = 66,
    kMenuNone = -1,  // a shortcut kept free for a command to come
};

constexpr const char* kSettingsFileName = "Tovik_settings.ini";
