// Loading and starting programs as a C64 user does, one step per frame
// between frames: with "Autostart", the machine is reset and, once at its
// READY prompt, a program of a disk image is loaded by typing
// LOAD"NAME",8,1 (the KERNAL's own LOAD runs, served by drive 8) and RUN
// is typed when that load ends at READY; a program that starts itself from
// inside LOAD simply runs. (Machine code that loaded elsewhere than the
// start of BASIC is started with SYS at its load address instead of RUN.) A program file, or a program of a tape archive
// or .p00 file, is put into memory at READY as LOAD would leave it and
// started (app/program_loader.h). Without "Autostart" a disk image is
// only attached, and a program file is put into memory, not started.
//
// Drive 8's disk can also be attached and detached on its own; the status
// bar's drive field names the attached image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Emulator;
struct Machine;

// Frames the reset may take to reach READY, the typed LOAD to end at
// READY after the drive went quiet, before the autostart gives up.
constexpr uint64_t kReadyTimeoutFrames = 500;
constexpr uint64_t kLoadQuietFrames = 50;
// Frames the drive counts as busy after it last served something.
constexpr uint64_t kDriveBusyFrames = 10;

// Begins loading the file a path names ("dir/game.d64:NAME" for a program
// of an image). False, with the reason in the status bar (and in error,
// when given) or a message box, when it can't be loaded; loadedAs then
// receives the path as the recent list keeps it.
bool StartProgram(Emulator& e, const std::string& path, bool autostart, std::string* loadedAs = nullptr,
                  std::string* error = nullptr);
// Once per frame, between frames: the next step of a start under way.
void AdvanceAutostart(Emulator& e);
// True from StartProgram's reset until the program has been started.
bool AutostartUnderWay(const Emulator& e);

// True when the machine waits at BASIC's READY prompt: the line above the
// cursor reads "READY." and no key is waiting.
bool AtReadyPrompt(const Emulator& e);

// Puts a disk image into drive 8 without loading anything (write-protected
// when the file can't be written). False, after a message box, when the
// file is no disk image.
bool AttachImage(Emulator& e, const std::string& path);
void DetachImage(Emulator& e);
// The status bar's drive field, from the slot: "8: NAME", "8: NAME
// (write-protected)", empty while the drive is empty, the name "disk 2/3:
// NAME" for a disk of the flip list (app/flip_list.h); with the real drive
// on the bus its LED (lit or dark) and the track under its head follow.
// While "True drive" is on but no DOS ROM was found, the field says so
// ("8: NAME - no DOS ROM", "8: no DOS ROM").
void ShowDrive(Emulator& e);
// Once per frame: the drive field again when the real drive's LED, motor,
// track or jam changed; a jam is also said in the status bar, once.
void ShowRealDrive(Emulator& e);
// What the drive field and the status bar say of a jammed drive: the C64's
// own jam text.
constexpr const char* kDriveJamText = "CPU: Jam occured.";

// "True drive" as set: drive 8 becomes the real 1541 (reset, as when it is
// plugged in) when the setting is on and a DOS ROM was read, and the
// trap-served drive otherwise. Nothing happens when it already is so.
void UseTrueDriveSetting(Emulator& e);
constexpr const char* kNoDosRomNote =
    "True drive: no 1541 DOS ROM found (dos1541-325302-01+901229-05.bin, dos1541ii-251968-03.bin or dos1541 "
    "beside the C64's ROMs); drive 8 is served without a drive";

// The text typed to load a program of drive 8: LOAD"NAME",8,1 and RETURN,
// with '?' for every character of the name that can't be typed.
std::u16string LoadCommandText(const std::vector<uint8_t>& petsciiName);
