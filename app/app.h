// The front end's logic over HostServices: the main window with its menus
// and status bar, the frame end with pacing, the event handling with every
// menu command, and the joystick-key command.
#pragma once

#include <memory>
#include <string>

#include "app/menu_ids.h"

class AudioDevice;
struct CommandLine;
class HostServices;
struct Emulator;
struct Machine;

// The machine and what the application runs it with (app/emulator.h).
// Emulators are about 1.2 MB: they live on the heap.
std::unique_ptr<Emulator> CreateEmulator(HostServices& host, AudioDevice& audio);

// Start-up after the Emulator exists: program folder, settings path, ROM
// search, main window, the command line's file, then the run loop. Returns
// the process exit status.
int StartUp(Emulator& e, const CommandLine& commandLine);
int RunLoop(Emulator& e);

// Power-on: the ROM images read again, the machine's cold start, the audio
// device reopened, the ready text. False when there is no audio device: the
// machine runs without sound (app/sound.h).
bool PowerOn(Emulator& e);
// Its first part: each ROM image read from its file (or taken built in) into
// Machine::romImages, where the memory's power-on takes it from.
void ReadRomImages(Emulator& e);

// One frame of the machine, then its frame end when it ended; false when an
// emulation error stopped it (the error is left for the caller).
bool RunOneFrame(Emulator& e);

// Main window, menus, status bar; reads the start-up settings. False (after
// the failure's message box) when the window can't be set up.
bool OpenMainWindow(Emulator& e);
void ReadStartupSettings(Emulator& e);

// The status bar's fields: messages, the frame rate (the speed in warp),
// drive 8.
constexpr int kStatusMessages = 0;
constexpr int kStatusSpeed = 1;
constexpr int kStatusDrive = 2;

// Frame end, between two frames: the frame's sound to the device, the
// picture, pacing, events and menu commands.
void EndFrame(Emulator& e);
void PaceFrame(Emulator& e);

// Window events and menu commands, once per frame.
void HandleEvents(Emulator& e);
// Once per frame after the events: warp ("Warp", or "Warp while loading"
// while the drive is busy or a program is being started) and pacing.
void UpdateWarp(Emulator& e);
struct WindowEvent;
void HandleWindowEvent(Emulator& e, const WindowEvent& event);
void RunMenuCommand(Emulator& e, int id);
void SaveStateCommand(Emulator& e);  // menu "Save state..."
void LoadStateCommand(Emulator& e);  // menu "Load state..."

// Waits for a key (lowest scan code held; the lock keys don't count) and
// makes it joystick key index (0 up, 1 down, 2 left, 3 right, 4 fire; 5-9
// the same of the other port's set); stores all ten keys in the settings
// file. Closing the window meanwhile quits and stores nothing.
void SetJoystickKey(Emulator& e, int index, const std::string& prompt);

// The settings-file keys of the joystick keys, in joystickKeys order, and of
// the other port's set.
inline constexpr const char* kJoystickKeyNames[5] = {"JoystickUp", "JoystickDown", "JoystickLeft",
                                                     "JoystickRight", "JoystickFire"};
inline constexpr const char* kOtherJoystickKeyNames[5] = {"OtherPortUp", "OtherPortDown", "OtherPortLeft",
                                                          "OtherPortRight", "OtherPortFire"};

// Once per frame from the event handling: host keys into the keyboard matrix
// and the joystick; and the clipboard's text into the paste queue.
void PollKeyboard(Emulator& e);
void PasteClipboard(Emulator& e);
// "Joystick keys": switches the joystick keys on (they play the joysticks)
// or off (they type on the keyboard), with the menu's check mark.
void SetJoystickKeysOn(Emulator& e, bool on);
// "Symbolic key map" on or off, with the check mark; keys held meanwhile are
// let go of and taken again with the new map.
void SetSymbolicKeys(Emulator& e, bool on);
// Lets go of every host key held, as if released.
void ReleaseHostKeys(Emulator& e);
// Swaps the joysticks' ports: the first key set and the game controller
// play the other port, the second key set the first.
void SwapJoystickPorts(Emulator& e);
