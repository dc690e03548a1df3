// The machine choice of Emulation > Settings: the board the next reset
// builds (the line machine, shown as "Simplified C64", or the exact PAL C64
// with 6526 or 6526A CIAs) and the SID the exact board builds (its own, or
// either chip). A choice takes effect with a reset, as a machine switch does
// on hardware; until then the status bar says so. Both are remembered in a
// group of their own, written only once they differ from the first start's:
//
//   [Machine]
//   Board = c64            (line, c64 or c64c)
//   Sid = 8580             (board, 6581 or 8580)
//
// and a value the program does not know reads as the default. The window
// title names the exact board while it runs; the line machine's title is
// the plain one.
#pragma once

#include <cstdint>
#include <string>

class SettingsFile;
struct Emulator;

// The user's names of the boards and the SID choices, in core/board.h's
// BoardModel and SidChoice order.
const char* BoardName(uint8_t model);
const char* SidChoiceName(uint8_t choice);

// The check marks of both choices as the machine's next cold start has
// them, the SID items greyed while the line machine is chosen (it keeps
// its own SID).
void ShowMachineChoice(Emulator& e);
// The menu items kMenuMachineLine... and kMenuSidOfBoard...: the choice for
// the next reset, stored, and the status bar's note.
void ChooseMachineCommand(Emulator& e, int id);
void ChooseSidCommand(Emulator& e, int id);

// From the start-up settings file: the remembered choice, which the first
// power-on builds.
void ReadMachineChoice(Emulator& e, SettingsFile& file);
void SaveMachineChoice(Emulator& e);

// A power-on has built the board chosen: the SID it built is kept, for the
// cold starts below.
void NoteBoardBuilt(Emulator& e);
// A cartridge going in or out resets the machine, and a state file can put
// one back in, but neither is a machine switch: while one of these lives, a
// cold start builds the board and the SID running now, and the user's
// choice still waits for the next reset.
class RunningBoardKept {
public:
    explicit RunningBoardKept(Emulator& e);
    ~RunningBoardKept();
    RunningBoardKept(const RunningBoardKept&) = delete;
    RunningBoardKept& operator=(const RunningBoardKept&) = delete;

private:
    Emulator& e_;
    uint8_t board_;
    uint8_t sid_;
};

// "Tovik", "Tovik - NAME" and, while an exact board runs, its name in
// brackets after them. An empty name is the plain title.
std::string WindowTitle(const std::string& name, uint8_t runningModel);
// Sets the title with that name for the board running now.
void ShowWindowName(Emulator& e, const std::string& name);
// After a cold start (a reset, a cartridge's, an autostart's): the title
// follows the board that was built.
void FollowRunningBoard(Emulator& e);
