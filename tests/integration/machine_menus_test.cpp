// Every menu command of the desktop program on each board, the exact PAL C64
// (both models) as well as the line machine: the board chosen in Emulation >
// Settings and built by "Reset", then the File and Emulation commands one
// after another through the window's event queue as the user gives them,
// each checked by what it should do (a READY prompt, a pasted line run, a
// program's, a disk's and a cartridge's verdict on the exit-code port, the
// picture presented, the state commands' answer), with the free ROMs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/app.h"
#include "app/autostart.h"
#include "core/board.h"
#include "tests/app/temp_folder.h"
#include "tests/integration/program_runner.h"

namespace {

struct BoardRun {
    uint8_t board;
    const char* titleTag;  // what the window title shows after a name
};

class MachineMenus : public ::testing::TestWithParam<BoardRun> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_FREE_ROMS();
        t.host.programFolder = folder.Folder();
        e.front.programFolder = folder.Folder();
        e.front.settingsPath = folder.File(kSettingsFileName);
        t.host.manualClock = true;  // pacing never waits
        ASSERT_TRUE(OpenMainWindow(e));
        UseExitCodePort(e.machine, true);
        ASSERT_TRUE(PowerOn(e));  // the start-up's: the line machine, as on a first start
    }

    // Menu choices go through the event queue and are taken at a frame end.
    void Choose(int id) { t.host.ChooseMenu(id); }
    // Frames until `done` or `frames` have passed; false on timeout or an
    // emulation error.
    bool RunUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !EmulationFailed(e.machine); ++i) {
            RunOneFrame(e);
            if (done()) return true;
        }
        return false;
    }
    bool AtReady() { return RunUntil([this] { return AtReadyPrompt(e); }, 400); }
    // A command that starts a program reporting on $D7FF: its verdict.
    int Verdict(int frames) {
        e.machine.debugPortValue = -1;
        RunUntil([this] { return ExitCodePortValue(e.machine) >= 0; }, frames);
        return ExitCodePortValue(e.machine);
    }
    // A file of the build's fixtures copied into the test's folder, as a
    // changed disk or cartridge is written back to its file.
    std::string Copy(const std::string& from) {
        const std::string to = folder.File(std::filesystem::path(from).filename().string());
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        return to;
    }
    std::string Title(const std::string& name) const {
        return (name.empty() ? std::string("Tovik") : "Tovik - " + name) + GetParam().titleTag;
    }
    const std::string& Status(int field = kStatusMessages) const { return t.host.statusText[field]; }

    TempFolder folder;
    TestMachine t;
    Emulator& e = *t;
};

TEST_P(MachineMenus, EveryCommandWorksOnTheBoard) {
    const uint8_t board = GetParam().board;
    const std::string image = TOVIK_IMAGE_DIR;
    const std::string cartridges = TOVIK_CARTRIDGE_DIR;

    // The choice, then "Reset": the board is built and boots to READY.
    Choose(kMenuMachineLine + board);
    Choose(kMenuReset);
    ASSERT_TRUE(AtReady()) << EmulationErrorText(e.machine);
    ASSERT_EQ(RunningBoardModel(e.machine), board);
    EXPECT_EQ(t.host.windowTitle, Title(""));
    EXPECT_EQ(Status(), e.front.readyText);

    {
        SCOPED_TRACE("Paste Clipboard: the line typed and run, the picture presented");
        t.host.clipboard = u"poke 53280,2:poke 49152,42\n";
        Choose(kMenuPaste);
        EXPECT_TRUE(RunUntil([this] { return PeekRam(e.machine, 0xC000) == 42; }, 300));
        const int shown = t.host.presentCount;
        RunUntil([] { return false; }, 2);
        EXPECT_EQ(t.host.presentCount, shown + 2);
        EXPECT_EQ(integration::PresentedPixel(t, 60, 20), integration::Colour(t, 2)) << "a red border";
    }
    {
        SCOPED_TRACE("Pause, and again");
        Choose(kMenuPause);
        Choose(kMenuPause);
        RunUntil([] { return false; }, 1);
        EXPECT_EQ(e.front.paused, 0);
        EXPECT_EQ(Status(), "*running*");
        EXPECT_FALSE(t.host.Item(kMenuPause)->checked);
    }
    {
        SCOPED_TRACE("Warp");
        Choose(kMenuWarp);
        RunUntil([] { return false; }, 2);
        EXPECT_EQ(e.front.warping, 1);
        EXPECT_EQ(Status(kStatusSpeed).rfind("warp", 0), 0u) << Status(kStatusSpeed);
        Choose(kMenuWarp);
        RunUntil([] { return false; }, 2);
        EXPECT_EQ(e.front.warping, 0);
    }
    {
        SCOPED_TRACE("Load... a program, autostarted");
        t.host.openDialogAnswers.push_back(TestMachine::ProgramPath("smoke"));
        Choose(kMenuLoad);
        EXPECT_EQ(Verdict(600), 0);
        EXPECT_EQ(t.host.windowTitle, Title("smoke.prg"));
    }
    {
        SCOPED_TRACE("Attach disk image..., then a program that reads, writes and saves on it");
        t.host.openDialogAnswers.push_back(Copy(image + "/files.d64"));
        Choose(kMenuAttach);
        RunUntil([] { return false; }, 1);
        EXPECT_EQ(Status(kStatusDrive).rfind("8: ", 0), 0u) << Status(kStatusDrive);
        t.host.openDialogAnswers.push_back(TestMachine::ProgramPath("drive_files"));
        Choose(kMenuLoad);
        EXPECT_EQ(Verdict(1500), 0) << Status();
        EXPECT_TRUE(e.machine.drive.imageChanged);
    }
    {
        SCOPED_TRACE("Load... a disk image: its first program, LOAD and RUN typed");
        t.host.openDialogAnswers.push_back(Copy(image + "/autostart.d64"));
        Choose(kMenuLoad);
        EXPECT_EQ(Verdict(1500), 0) << Status();
        EXPECT_EQ(t.host.windowTitle, Title("autostart.d64:BOOT"));
    }
    {
        SCOPED_TRACE("Detach disk image");
        Choose(kMenuDetach);
        RunUntil([] { return false; }, 1);
        EXPECT_EQ(Status(kStatusDrive), "8: no DOS ROM");  // "True drive" on, and no DOS ROM in the test
    }
    {
        SCOPED_TRACE("Attach disk image... of two, Next disk, Previous disk");
        t.host.openFilesDialogAnswers.push_back({Copy(image + "/flip-a.d64"), Copy(image + "/flip-b.d64")});
        Choose(kMenuAttach);
        Choose(kMenuNextDisk);
        RunUntil([] { return false; }, 1);
        EXPECT_EQ(Status(kStatusDrive).rfind("8: disk 2/2", 0), 0u) << Status(kStatusDrive);
        Choose(kMenuPreviousDisk);
        RunUntil([] { return false; }, 1);
        EXPECT_EQ(Status(kStatusDrive).rfind("8: disk 1/2", 0), 0u) << Status(kStatusDrive);
        Choose(kMenuDetach);
    }
    {
        SCOPED_TRACE("Attach cartridge image..., Detach cartridge");
        t.host.openDialogAnswers.push_back(Copy(cartridges + "/cart8k.crt"));
        Choose(kMenuAttachCartridge);
        EXPECT_EQ(Verdict(300), 0) << Status();
        EXPECT_EQ(RunningBoardModel(e.machine), board);
        Choose(kMenuDetachCartridge);
        EXPECT_TRUE(AtReady());
        EXPECT_EQ(Status(), "Cartridge detached");
    }
    {
        SCOPED_TRACE("Save State, Load State");
        const std::string state = folder.File("state.bin");
        t.host.saveDialogAnswers.push_back(state);
        Choose(kMenuSaveState);
        RunUntil([] { return false; }, 1);
        EXPECT_EQ(Status(), "State saved");
        EXPECT_TRUE(folder.Exists("state.bin"));
        t.host.openDialogAnswers.push_back(state);
        Choose(kMenuLoadState);
        RunUntil([] { return false; }, 1);
        EXPECT_EQ(Status(), "State loaded");
        EXPECT_EQ(RunningBoardModel(e.machine), board);
        EXPECT_TRUE(AtReady());
    }
    {
        SCOPED_TRACE("the switches and the View and Help commands");
        for (const int id : {kMenuJoystickPort1, kMenuJoystickPort2, kMenuSwapPorts, kMenuEnabled, kMenuEnabled,
                             kMenuSymbolicKeys, kMenuSymbolicKeys, kMenuTrueDrive, kMenuTrueDrive, kMenuVsync,
                             kMenuVsync, kMenuWarpWhileLoading, kMenuWarpWhileLoading, kMenuAutostart, kMenuAutostart,
                             kMenuSound, kMenuSound, kMenuScale1, kMenuScale3, kMenuScale2, kMenuFullScreen,
                             kMenuFullScreen, kMenuKeyboardHelp, kMenuAbout, kMenuAddToFlipList}) {
            Choose(id);
        }
        RunUntil([] { return false; }, 20);
        EXPECT_FALSE(EmulationFailed(e.machine)) << EmulationErrorText(e.machine);
        EXPECT_EQ(RunningBoardModel(e.machine), board);
    }
    {
        SCOPED_TRACE("Reset again, then Quit");
        Choose(kMenuReset);
        EXPECT_TRUE(AtReady());
        EXPECT_EQ(RunningBoardModel(e.machine), board);
        EXPECT_EQ(t.host.windowTitle, Title(""));
        Choose(kMenuQuit);
        RunUntil([this] { return QuitRequested(e.machine); }, 2);
        EXPECT_TRUE(QuitRequested(e.machine));
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, MachineMenus,
                         ::testing::Values(BoardRun{kBoardLine, ""}, BoardRun{kBoardC64, " [C64 (PAL)]"},
                                           BoardRun{kBoardC64C, " [C64C (PAL)]"}),
                         [](const ::testing::TestParamInfo<BoardRun>& run) {
                             return std::string(run.param.board == kBoardLine  ? "Line"
                                                : run.param.board == kBoardC64 ? "C64"
                                                                               : "C64C");
                         });

}  // namespace
