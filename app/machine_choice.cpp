#include "app/machine_choice.h"

#include "app/app.h"
#include "app/emulator.h"
#include "app/settings_file.h"
#include "app/settings_location.h"
#include "app/status_message.h"
#include "core/board.h"

namespace {

constexpr const char* kMachineGroup = "Machine";

// The menu ids run in the boards' and the choices' own order.
static_assert(kMenuMachineC64 - kMenuMachineLine == kBoardC64 && kMenuMachineC64C - kMenuMachineLine == kBoardC64C);
static_assert(kMenuSid6581 - kMenuSidOfBoard == kSidChoice6581 && kMenuSid8580 - kMenuSidOfBoard == kSidChoice8580);
constexpr int kChoices = 3;

// The names the user sees, and the values the settings file keeps (the
// runner's --machine names for the boards).
constexpr const char* kBoardNames[kChoices] = {"Simplified C64", "C64 (PAL)", "C64C (PAL)"};
constexpr const char* kBoardValues[kChoices] = {"line", "c64", "c64c"};
constexpr const char* kSidNames[kChoices] = {"Board's own", "6581", "8580"};
constexpr const char* kSidValues[kChoices] = {"board", "6581", "8580"};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The index of a stored value, its case ignored; 0 (the default) for a
// value this program does not know.
uint8_t StoredChoice(const std::string& stored, const char* const (&values)[kChoices]) {
    std::string lower;
    for (const char c : stored) lower += LowerAscii(c);
    for (uint8_t i = 0; i < kChoices; ++i) {
        if (lower == values[i]) return i;
    }
    return 0;
}

}  // namespace

const char* BoardName(uint8_t model) { return kBoardNames[model < kChoices ? model : 0]; }

const char* SidChoiceName(uint8_t choice) { return kSidNames[choice < kChoices ? choice : 0]; }

void ShowMachineChoice(Emulator& e) {
    HostServices& host = e.host;
    const uint8_t board = NextBoardModel(e.machine);
    const uint8_t sid = NextSidChoice(e.machine);
    for (uint8_t i = 0; i < kChoices; ++i) {
        host.SetMenuItemChecked(kMenuMachineLine + i, board == i);
        host.SetMenuItemChecked(kMenuSidOfBoard + i, sid == i);
        // The line machine keeps its own SID: its choice is greyed meanwhile.
        host.SetMenuItemEnabled(kMenuSidOfBoard + i, board != kBoardLine);
    }
}

void ChooseMachineCommand(Emulator& e, int id) {
    if (id < kMenuMachineLine || id > kMenuMachineC64C) return;
    const uint8_t board = static_cast<uint8_t>(id - kMenuMachineLine);
    SetBoardModel(e.machine, board);
    ShowMachineChoice(e);
    SaveMachineChoice(e);
    // The running machine stays until the user resets it: a switch does
    // not throw away what runs now.
    const std::string name = std::string("Machine: ") + BoardName(board);
    SetStatusMessage(e, board == RunningBoardModel(e.machine) ? name + ", running now" : name + ", from the next reset");
}

void ChooseSidCommand(Emulator& e, int id) {
    if (id < kMenuSidOfBoard || id > kMenuSid8580 || NextBoardModel(e.machine) == kBoardLine) return;
    const uint8_t sid = static_cast<uint8_t>(id - kMenuSidOfBoard);
    SetSidChoice(e.machine, sid);
    ShowMachineChoice(e);
    SaveMachineChoice(e);
    SetStatusMessage(e, std::string("SID: ") + SidChoiceName(sid) + ", from the next reset");
}

void ReadMachineChoice(Emulator& e, SettingsFile& file) {
    file.SelectGroup(kMachineGroup);
    SetBoardModel(e.machine, StoredChoice(file.ReadString("Board", ""), kBoardValues));
    SetSidChoice(e.machine, StoredChoice(file.ReadString("Sid", ""), kSidValues));
    ShowMachineChoice(e);
}

void SaveMachineChoice(Emulator& e) {
    const uint8_t board = NextBoardModel(e.machine);
    const uint8_t sid = NextSidChoice(e.machine);
    SettingsFile file;
    if (board == kBoardLine && sid == kSidOfBoard) {
        // The first start's choice makes no file and adds nothing to one:
        // only a choice stored earlier is set back.
        if (!file.Open(e.host, e.front.settingsPath)) return;
    } else if (!OpenSettingsToWrite(e, file)) {
        return;
    }
    file.SelectGroup(kMachineGroup);
    // A key is written once it differs from the default, and kept after.
    auto write = [&file](const char* key, const char* value, bool isDefault) {
        if (!isDefault || !file.ReadString(key, "").empty()) file.WriteString(key, value);
    };
    write("Board", kBoardValues[board < kChoices ? board : 0], board == kBoardLine);
    write("Sid", kSidValues[sid < kChoices ? sid : 0], sid == kSidOfBoard);
    CloseSettings(e, file);
}

void NoteBoardBuilt(Emulator& e) { e.front.builtSid = NextSidChoice(e.machine); }

RunningBoardKept::RunningBoardKept(Emulator& e)
    : e_(e), board_(NextBoardModel(e.machine)), sid_(NextSidChoice(e.machine)) {
    SetBoardModel(e.machine, RunningBoardModel(e.machine));
    SetSidChoice(e.machine, e.front.builtSid);
}

RunningBoardKept::~RunningBoardKept() {
    SetBoardModel(e_.machine, board_);
    SetSidChoice(e_.machine, sid_);
}

std::string WindowTitle(const std::string& name, uint8_t runningModel) {
    std::string title = name.empty() ? "Tovik" : "Tovik - " + name;
    if (runningModel != kBoardLine) title += std::string(" [") + BoardName(runningModel) + "]";
    return title;
}

void ShowWindowName(Emulator& e, const std::string& name) {
    e.front.windowName = name;
    e.front.titleBoard = RunningBoardModel(e.machine);
    e.host.SetWindowTitle(WindowTitle(name, e.front.titleBoard));
}

void FollowRunningBoard(Emulator& e) {
    if (e.front.titleBoard != RunningBoardModel(e.machine)) ShowWindowName(e, e.front.windowName);
}
