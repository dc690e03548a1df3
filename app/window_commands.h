// The View menu (full screen, fixed scales, the picture's shape after a
// resize), pausing, the Help menu and the game controller.
#pragma once

#include <string>

struct Emulator;

// After the window changed size: a normal window gets the height of the
// picture for its larger side plus the status bar; a maximised or
// full-screen one keeps the size the system gave it. The view check marks
// follow.
void FitWindowToPicture(Emulator& e);
// Full screen on or off (menu item and F11).
void FullScreenCommand(Emulator& e);
// The picture at 1, 2 or 3 window pixels per emulated pixel, in a normal window.
void ScaleCommand(Emulator& e, int scale);
// Check marks of "Fullscreen" and of the scale the picture area has now.
void UpdateViewChecks(Emulator& e);

// Pause on or off (menu item and the Pause key). While paused the audio
// device is paused and the status bar says so.
void PauseCommand(Emulator& e);
// While paused: waits for window events and keys, handling them as they
// come, until resumed or told to quit. Called by the event handling.
void HoldWhilePaused(Emulator& e);

// Help menu.
void KeyboardHelpCommand(Emulator& e);
void AboutCommand(Emulator& e);
std::string AboutText();

// The game controllers, read once per frame into the joystick of the chosen port.
void PollGamepad(Emulator& e);
