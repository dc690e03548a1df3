// Menu item ids: the vocabulary the front end shares with the host's menu,
// used by the main window, the event handling, the sound switch and the file
// commands; and the settings file's name.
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
    // Drive 8 and warp.
    kMenuAttach = 44,
    kMenuDetach = 45,
    kMenuWarp = 46,
    kMenuWarpWhileLoading = 47,
    // The keyboard and the joystick keys.
    kMenuSwapPorts = 48,
    kMenuSymbolicKeys = 49,
    kMenuOtherKeyUp = 50,  // the key set of the other port: up, down, left, right, fire
    kMenuOtherKeyDown = 51,
    kMenuOtherKeyLeft = 52,
    kMenuOtherKeyRight = 53,
    kMenuOtherKeyFire = 54,
    // Cartridges.
    kMenuAttachCartridge = 60,
    kMenuDetachCartridge = 61,
    // The real 1541 in drive 8.
    kMenuTrueDrive = 70,
    // The flip list.
    kMenuNextDisk = 71,
    kMenuPreviousDisk = 72,
    kMenuAddToFlipList = 73,
    // The machine the next reset builds (ids in core/board.h's BoardModel
    // order), and the exact board's SID (in its SidChoice order).
    kMenuMachineLine = 80,
    kMenuMachineC64 = 81,
    kMenuMachineC64C = 82,
    kMenuSidOfBoard = 83,
    kMenuSid6581 = 84,
    kMenuSid8580 = 85,
};

constexpr const char* kSettingsFileName = "Tovik_settings.ini";
