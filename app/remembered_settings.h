// What the settings file remembers besides the recent list and the joystick
// keys: the switches (joystick port, "Vsync", "Sound", "Autostart",
// "Enabled") and the picture's size in the window, in a group of their own:
//
//   [Switches]
//   JoystickPort = 2       (1 or 2)
//   Vsync = 1
//   Sound = 1
//   Autostart = 1
//   Enabled = 0
//   WindowWidth = 806      (the picture area, status bar not included)
//   WindowHeight = 568
//
// A first start (no settings file) gives the joystick keys the cursor keys
// and right Ctrl as fire; the keys stay off until "Enabled" is chosen.
#pragma once

class SettingsFile;
struct Machine;

constexpr const char* kSwitchesGroup = "Switches";
// Cursor up, down, left, right and right Ctrl: right Ctrl, unlike the space
// bar, is no C64 key and is far from left Ctrl, the C= key.
inline constexpr int kFirstStartJoystickKeys[5] = {200, 208, 203, 205, 157};

// Sets HostSettings and the check marks from the file's "Switches" group;
// switches it lacks keep their start values.
void ReadSwitches(Machine& m, SettingsFile& file);
// Writes all five switches (after one of them was changed from the menu).
void SaveSwitches(Machine& m);

// The stored picture size, or false when there is none or it is unusable.
bool ReadWindowSize(Machine& m, int& width, int& height);
// Stores the current picture size when it differs from the one at start.
void SaveWindowSize(Machine& m);
