// The switches the settings file keeps (sound, pacing, the joystick keys and
// port, warp, the drive) and the front end's bookkeeping between frames: the
// application's own state beside the machine it owns (app/emulator.h), never
// saved in a state file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct D64Disk;

// Where one ROM image comes from at power-on: a file, or, when path is empty
// or can't be read, an image built into the program (empty for none).
struct RomSource {
    std::string path;
    std::span<const uint8_t> builtIn;
};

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
    uint8_t vsyncOn = 1;  // frames paced to 50 a second (sound needs it); off in warp and while pasting
    uint8_t warpOn = 0;   // "Warp": as fast as the host can, sound muted
    uint8_t warpWhileLoading = 1;  // "Warp while loading": warp by itself while loading
    uint8_t trueDrive = 1;  // "True drive": drive 8 is the real 1541 when its DOS ROM was found
};

// Starting a program as the user would (app/autostart.h): which step the
// front end is at between frames, and what it carries to the next one.
enum class AutostartStep : uint8_t {
    Idle,
    WaitReady,  // after the reset, until the READY prompt
    TypeLoad,   // LOAD"NAME",8,1 being typed
    WaitLoad,   // until the load ends at READY, or the program has started itself
};
struct AutostartState {
    AutostartStep step = AutostartStep::Idle;
    uint64_t deadline = 0;          // framesEnded at which the step gives up
    std::vector<uint8_t> program;   // a program file to put into memory at READY
    std::shared_ptr<D64Disk> disk;  // or the disk whose program LOAD is typed for
    std::vector<uint8_t> name;      // that program's name on the disk, PETSCII
    std::string fileName;
    std::string shownName;
    std::string note;  // the status text once the program is in memory, when not empty
};

struct FrontEndState {
    HostSettings settings;
    int64_t frameCount = 0;     // frames since the frame-rate text was last written
    int64_t nextFpsUpdate = 0;  // ms
    int64_t speedSince = 0;     // ms, when frameCount started counting
    uint8_t speedWarping = 0;   // the kind of frames counted: warp or paced
    int64_t lastFrameTime = 0;  // ms, end of the previous pacing step
    // The running board's frame as a fraction of a second (set at power-on:
    // frameCycles of a clock of frameClock a second), and the part of a
    // millisecond past lastFrameTime the previous frame was due, in units of
    // 1 / frameClock ms.
    int64_t frameCycles = 20280;
    int64_t frameClock = 1014000;
    int64_t lastFrameRemainder = 0;
    uint64_t framesEnded = 0;   // every frame end since the machine was created
    uint8_t paused = 0;         // the machine and the sound are held at the frame end
    std::string stateDialogPath;
    std::string programFolder;  // ends in '/'
    std::string settingsPath;
    // The ROM images are read at every power-on: each from its romSources
    // entry when that names a file or holds a built-in image, otherwise
    // from romFolder under its standard name (core/memory.h).
    std::string romFolder = "rom/";
    RomSource romSources[3];  // BASIC, character generator, KERNAL
    std::string readyText = "*ready*";  // the status text of every power-on
    // A program or state file given on the command line or dropped on the
    // window, opened by the event handling once framesEnded reaches openAtFrame.
    std::string pendingOpen;
    uint64_t openAtFrame = 0;
    AutostartState autostart;
    uint8_t warping = 0;             // the frame runs in warp ("Warp", or loading)
    uint8_t pacingHeld = 0;          // pacing held off by warp or a paste until they end
    uint64_t driveBusyUntil = 0;     // framesEnded until which the drive counts as busy
    uint32_t driveActivitySeen = 0;  // the drive's activity count when last looked at
    std::string drivePath;           // the image file in drive 8, as it was opened; empty for none
    uint32_t driveShown = 0;         // the real drive's LED, motor and track as the status bar shows them
    // The flip list (app/flip_list.h): disk images as absolute paths, and the
    // place of the one turned to last.
    std::vector<std::string> flipList;
    std::size_t flipPlace = 0;
    // The window title (app/machine_choice.h): the name it shows, and the
    // board it was made for, so that a cold start that built another board
    // gets a new one.
    std::string windowName;
    uint8_t titleBoard = 0;
    uint8_t builtSid = 0;  // the SID choice the last power-on built (core/board.h)
};
