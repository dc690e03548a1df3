// The machine choice of Emulation > Settings: the board and the exact
// board's SID the next reset builds, the SID items greyed while the line
// machine is chosen, the window title that names a running exact board, and
// the [Machine] group of the settings file, written only once the choice
// differs from the default.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "app/cartridge_files.h"
#include "app/machine_choice.h"
#include "app/state_files.h"
#include "core/board.h"
#include "core/driver.h"
#include "tests/app/front_fixture.h"

namespace {

class MachineChoice : public FrontEndTest {
protected:
    const std::string& Status() const { return t.host.statusText[kStatusMessages]; }
    bool SidGreyed() const {
        return !t.host.Item(kMenuSidOfBoard)->enabled && !t.host.Item(kMenuSid6581)->enabled &&
               !t.host.Item(kMenuSid8580)->enabled;
    }
    // A second start on the same settings file.
    std::unique_ptr<TestMachine> Restart() {
        auto next = std::make_unique<TestMachine>();
        (*next)->front.programFolder = folder.Folder();
        (*next)->front.settingsPath = m.front.settingsPath;
        EXPECT_TRUE(OpenMainWindow(**next));
        return next;
    }
};

TEST_F(MachineChoice, AChoiceTakesEffectAtTheNextResetAndTheTitleNamesTheExactBoard) {
    OpenWindow();
    ASSERT_TRUE(PowerOn(m));
    EXPECT_TRUE(Checked(kMenuMachineLine));
    EXPECT_TRUE(Checked(kMenuSidOfBoard));
    EXPECT_TRUE(SidGreyed());

    RunMenuCommand(m, kMenuMachineC64);
    EXPECT_EQ(Status(), "Machine: C64 (PAL), from the next reset");
    EXPECT_TRUE(Checked(kMenuMachineC64));
    EXPECT_FALSE(Checked(kMenuMachineLine));
    EXPECT_FALSE(SidGreyed());
    EXPECT_EQ(RunningBoardModel(m.machine), kBoardLine) << "the running machine stays until a reset";
    RunMenuCommand(m, kMenuSid8580);
    EXPECT_EQ(Status(), "SID: 8580, from the next reset");
    EXPECT_EQ(NextSidChoice(m.machine), kSidChoice8580);
    EXPECT_TRUE(Checked(kMenuSid8580));
    EXPECT_FALSE(Checked(kMenuSidOfBoard));
    EXPECT_EQ(t.host.windowTitle, "Tovik");

    RunMenuCommand(m, kMenuReset);
    EXPECT_EQ(RunningBoardModel(m.machine), kBoardC64);
    EXPECT_EQ(t.host.windowTitle, "Tovik [C64 (PAL)]");
    EXPECT_EQ(Status(), m.front.readyText);
    RunMenuCommand(m, kMenuMachineC64);
    EXPECT_EQ(Status(), "Machine: C64 (PAL), running now");

    // A program's name keeps the board beside it; a cold start that is no
    // "Reset" (a cartridge's, an autostart's) brings the title along at the
    // frame end.
    ShowWindowName(m, "game.prg");
    EXPECT_EQ(t.host.windowTitle, "Tovik - game.prg [C64 (PAL)]");
    SetBoardModel(m.machine, kBoardC64C);
    ColdStart(m.machine);
    HandleEvents(m);
    EXPECT_EQ(t.host.windowTitle, "Tovik - game.prg [C64C (PAL)]");

    // Back to the line machine: its SID choice is greyed and can't be
    // changed meanwhile; the exact board's choice is kept for later.
    RunMenuCommand(m, kMenuMachineLine);
    EXPECT_EQ(Status(), "Machine: Simplified C64, from the next reset");
    EXPECT_TRUE(SidGreyed());
    RunMenuCommand(m, kMenuSid6581);
    EXPECT_EQ(NextSidChoice(m.machine), kSidChoice8580);
    RunMenuCommand(m, kMenuReset);
    EXPECT_EQ(RunningBoardModel(m.machine), kBoardLine);
    EXPECT_EQ(t.host.windowTitle, "Tovik");
}

// The cold start of a cartridge going in or out, and of a state file
// putting its cartridge back, keeps the board running: a line machine's
// state is never loaded into the exact board a pending choice would build.
TEST_F(MachineChoice, ACartridgeOrAStateWithOneIsNoMachineSwitch) {
    OpenWindow();
    ASSERT_TRUE(PowerOn(m));
    RunMenuCommand(m, kMenuMachineC64);
    std::string error;
    ASSERT_TRUE(AttachCartridge(m, std::string(TOVIK_CARTRIDGE_DIR) + "/cart8k.crt", error)) << error;
    EXPECT_EQ(RunningBoardModel(m.machine), kBoardLine);
    const std::string state = folder.File("cart.bin");
    ASSERT_NE(SaveState(m, state, &error), 0u) << error;
    ASSERT_NE(LoadState(m, state, &error), 0u) << error;
    EXPECT_EQ(RunningBoardModel(m.machine), kBoardLine);
    EXPECT_EQ(DetachCartridge(m), "");
    EXPECT_EQ(RunningBoardModel(m.machine), kBoardLine);
    EXPECT_EQ(NextBoardModel(m.machine), kBoardC64) << "the choice still waits";
    RunMenuCommand(m, kMenuReset);
    EXPECT_EQ(RunningBoardModel(m.machine), kBoardC64);
}

TEST_F(MachineChoice, IsRememberedOnlyOnceItDiffersFromTheDefaultAndBuiltAtTheNextStart) {
    OpenWindow();
    RunMenuCommand(m, kMenuMachineLine);
    EXPECT_FALSE(folder.Exists(kSettingsFileName)) << "the default choice makes no file";

    // A file as the program wrote it before the choice existed stays byte
    // for byte what it was while the choice stays at its default.
    const std::string before = kBomLine + "[Quickload]\r\nRecent0 = a.prg\r\n[Switches]\r\nJoystickPort = 2\r\n"
                                          "Vsync = 1\r\nSound = 1\r\nAutostart = 1\r\nEnabled = 0\r\n"
                                          "SymbolicKeys = 0\r\nWarpWhileLoading = 1\r\nTrueDrive = 1\r\n";
    WriteSettings(before);
    auto same = Restart();
    ASSERT_TRUE(PowerOn(**same));
    for (const int id : {kMenuMachineLine, kMenuVsync, kMenuVsync, kMenuReset}) RunMenuCommand(**same, id);
    EXPECT_EQ(Settings(), before);

    RunMenuCommand(m, kMenuMachineC64C);
    EXPECT_EQ(Settings(), before + "[Machine]\r\nBoard = c64c\r\n");
    RunMenuCommand(m, kMenuSid6581);
    EXPECT_EQ(Settings(), before + "[Machine]\r\nBoard = c64c\r\nSid = 6581\r\n");

    auto next = Restart();
    Emulator& n = **next;
    EXPECT_EQ(NextBoardModel(n.machine), kBoardC64C);
    EXPECT_EQ(NextSidChoice(n.machine), kSidChoice6581);
    EXPECT_TRUE(next->host.Item(kMenuMachineC64C)->checked);
    EXPECT_FALSE(next->host.Item(kMenuMachineLine)->checked);
    EXPECT_TRUE(next->host.Item(kMenuSid6581)->checked);
    EXPECT_TRUE(next->host.Item(kMenuSid6581)->enabled);
    ASSERT_TRUE(PowerOn(n));  // the start-up's power-on
    EXPECT_EQ(RunningBoardModel(n.machine), kBoardC64C);

    // Set back, the stored keys take the defaults, which a start reads as such.
    RunMenuCommand(m, kMenuSidOfBoard);
    RunMenuCommand(m, kMenuMachineLine);
    EXPECT_EQ(Settings(), before + "[Machine]\r\nBoard = line\r\nSid = board\r\n");
    auto third = Restart();
    EXPECT_EQ(NextBoardModel((*third)->machine), kBoardLine);
    EXPECT_EQ(NextSidChoice((*third)->machine), kSidOfBoard);
}

// Values are read ignoring case; anything else, hand-edited or from a later
// version, gives the default.
TEST_F(MachineChoice, StoredValuesAreReadTolerantly) {
    struct Case {
        const char* group;
        uint8_t board;
        uint8_t sid;
    };
    const Case cases[] = {
        {"Board = C64\r\nSid = 8580\r\n", kBoardC64, kSidChoice8580},
        {"board = c64C\r\nSID = Board\r\n", kBoardC64C, kSidOfBoard},
        {"Sid = 6581\r\n", kBoardLine, kSidChoice6581},
        {"Board = amiga\r\nSid = 6582\r\n", kBoardLine, kSidOfBoard},
        {"Board = 1\r\nSid =\r\n", kBoardLine, kSidOfBoard},
        {"Board = c64 c\r\nSid = 85800\r\n", kBoardLine, kSidOfBoard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        WriteSettings(kBomLine + "[Machine]\r\n" + c.group);
        auto next = Restart();
        EXPECT_EQ(NextBoardModel((*next)->machine), c.board);
        EXPECT_EQ(NextSidChoice((*next)->machine), c.sid);
        EXPECT_TRUE(next->host.Item(kMenuMachineLine + c.board)->checked);
        EXPECT_TRUE(next->host.Item(kMenuSidOfBoard + c.sid)->checked);
        EXPECT_EQ(next->host.Item(kMenuSidOfBoard)->enabled, c.board != kBoardLine);
    }
}

}  // namespace
