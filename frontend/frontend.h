// The front end's logic over HostServices: the main window with its menus
// and status bar, the frame end with pacing, the event handling with every
// menu command, and the joystick-key command.
#pragma once

#include <string>

struct Machine;

// Main window, menus, status bar; reads the start-up settings. False (after
// the failure's message box) when the window can't be set up.
bool OpenMainWindow(Machine& m);
void ReadStartupSettings(Machine& m);

// Frame end, called by the VIC-II once per frame.
void EndFrame(Machine& m);
void PaceFrame(Machine& m);

// Window events and menu commands, once per frame.
void HandleEvents(Machine& m);
void RunMenuCommand(Machine& m, int id);

// Waits for a key (lowest scan code held) and makes it joystick key index
// (0 up, 1 down, 2 left, 3 right, 4 fire); stores all five keys when the
// settings file exists. Closing the window meanwhile quits and stores nothing.
void SetJoystickKey(Machine& m, int index, const std::string& prompt);

// The settings-file keys of the five joystick keys, in joystickKeys order.
inline constexpr const char* kJoystickKeyNames[5] = {"JoystickUp", "JoystickDown", "JoystickLeft",
                                                     "JoystickRight", "JoystickFire"};

// Status bar field 0 (messages), left-aligned.
void SetStatusMessage(Machine& m, const std::string& text);
