// What the settings file remembers besides the recent list and the joystick
// keys: the switches (joystick port, "Vsync", "Sound", "Autostart",
// "Enabled") and the picture's size in the window, in a group of their own:
//
//   [Switches]
//   JoystickPort = 2       (1 or 2)
//   Vsync = 1
//   Sound = 1
//   Autostart = 1
//   Enabled = 0            ("Joystick keys")
//   WindowWidth = 806      (the picture area, status bar not included)
//   WindowHeight = 568
//
//   SymbolicKeys = 0       (the key map: 0 positional, 1 symbolic)
//
// The joystick keys a settings file lacks (all of them on a first start)
// are the cursor keys with right Ctrl as fire, and for the other port the
// keypad's 8, 2, 4, 6 with keypad 0 as fire; they stay off until "Joystick
// keys" is chosen.
#pragma once

class SettingsFile;
struct Emulator;

constexpr const char* kSwitchesGroup = "Switches";
// Cursor up, down, left, right and right Ctrl: right Ctrl, unlike the space
// bar, is no C64 key and is far from left Ctrl, the C= key.
inline constexpr int kFirstStartJoystickKeys[5] = {200, 208, 203, 205, 157};
// Keypad 8, 2, 4, 6 and 0: away from the first set, for a second player.
inline constexpr int kFirstStartOtherJoystickKeys[5] = {72, 80, 75, 77, 82};

// Sets HostSettings and the check marks from the file's "Switches" group;
// switches it lacks keep their start values.
void ReadSwitches(Emulator& e, SettingsFile& file);
// Writes all five switches (after one of them was changed from the menu).
void SaveSwitches(Emulator& e);

// The stored picture size, or false when there is none or it is unusable.
bool ReadWindowSize(Emulator& e, int& width, int& height);
// Stores the current picture size when it differs from the one at start.
void SaveWindowSize(Emulator& e);
