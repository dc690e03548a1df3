// Starting programs as a user does, attaching and detaching disks, and warp,
// on the scripted host with the free ROMs: the machine really resets and
// reaches READY, LOAD"NAME",8,1 is really typed and served by drive 8.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/cartridge_files.h"
#include "app/autostart.h"
#include "app/recent_files.h"
#include "app/remembered_settings.h"
#include "core/driver.h"
#include "core/board.h"
#include "core/memory.h"
#include "files/crt.h"
#include "core/serial_bus.h"
#include "drive/drive.h"
#include "files/d64.h"
#include "tests/app/front_fixture.h"
#include "tests/files/image_fixtures.h"
#include "tests/files/run_frames.h"

namespace {

class Autostart : public FrontEndTest {
protected:
    void SetUp() override {
        OpenWindow();
        ASSERT_TRUE(PowerOnUnpaced(m));
        m.machine.debugPortOn = 1;
    }
    // Runs until the program reports through the exit-code port; its value,
    // or -1 when it never does.
    int RunToVerdict(int frames) {
        for (int i = 0; i < frames && m.machine.debugPortValue < 0; ++i) RunFrames(m, 1);
        return m.machine.debugPortValue;
    }
    uint16_t Word(uint16_t address) const { return m.machine.memory.ram[address] | (m.machine.memory.ram[address + 1] << 8); }
    std::string Copy(const std::string& name) { return folder.Write(name, ImageBytes(name)); }
};

}  // namespace

TEST(LoadCommandText, TypesTheNameWithWildcardsForWhatCantBeTyped) {
    const struct {
        std::vector<uint8_t> name;
        std::u16string text;
    } cases[] = {
        {{'G', 'A', 'M', 'E', ' ', '2'}, u"LOAD\"GAME 2\",8,1\n"},
        {{'A', '"', 'B', 0x5C, 0xC1, 0x5E}, u"LOAD\"A?B???\",8,1\n"},
        {{}, u"LOAD\"\",8,1\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadCommandText(c.name), c.text);
}

// Every program starts from a reset, whatever ran before: the machine below
// is left mid-program with BASIC's pointers moved.
TEST_F(Autostart, ProgramsStartFromAResetAsAUserWould) {
    const struct {
        const char* load;
        int verdict;
    } cases[] = {
        {"basic_at_0800.prg", 0},  // RUN, not a jump into the zero byte at $0800
        {"autostart.d64:BASIC0800", 0},
        {"autostart.d64:BOOT", 0},  // LOAD returns into the stack it loaded over
        {"multi.d64:SECOND", 22},   // BASIC at $0801
        {"multi.d64", 0},           // machine code at $C000: SYS49152
        {"two.t64", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        const std::string image = std::string(c.load).substr(0, std::string(c.load).find(':'));
        const std::string path = Copy(image) + std::string(c.load).substr(image.size());
        PokeRamWord(m.machine, 0x2D, 0x9000);
        m.machine.debugPortValue = -1;
        ASSERT_TRUE(StartProgram(m, path, true));
        EXPECT_TRUE(AutostartUnderWay(m));
        EXPECT_EQ(RunToVerdict(600), c.verdict);
        // A program that started itself from inside LOAD ends the wait once the drive is quiet.
        RunFrames(m, static_cast<int>(kDriveBusyFrames + kLoadQuietFrames));
        EXPECT_FALSE(AutostartUnderWay(m));
    }
}

TEST_F(Autostart, ADiskProgramIsLoadedByTheKernalsLoadThenRun) {
    ASSERT_TRUE(StartProgram(m, Copy("multi.d64") + ":SECOND", true));
    EXPECT_EQ(t.host.statusText[kStatusDrive], "8: multi.d64 - no DOS ROM");
    for (int i = 0; i < 600 && AutostartUnderWay(m); ++i) RunFrames(m, 1);
    // What the KERNAL's LOAD leaves, before RUN runs the program.
    EXPECT_EQ(m.machine.memory.ram[0xBA], 8);
    EXPECT_EQ(m.machine.memory.ram[0xB7], 6) << "the typed name's length";
    EXPECT_EQ(Word(0xAE), Word(0x2D)) << "BASIC's end of program from LOAD";
    EXPECT_EQ(t.host.statusText[0], "multi.d64:SECOND loaded (801 - 815)");
    EXPECT_EQ(RunToVerdict(200), 22);
}

TEST_F(Autostart, ALoadThatFailsIsNotRun) {
    // The disk taken out before the LOAD is typed: DEVICE NOT PRESENT.
    ASSERT_TRUE(StartProgram(m, Copy("multi.d64") + ":SECOND", true));
    DetachImage(m);
    for (int i = 0; i < 800 && AutostartUnderWay(m); ++i) RunFrames(m, 1);
    EXPECT_EQ(t.host.statusText[0], "multi.d64:SECOND: LOAD ended with an error");
    RunFrames(m, 100);
    EXPECT_EQ(m.machine.debugPortValue, -1);
}

TEST_F(Autostart, WithoutAutostartAProgramIsOnlyLoadedAndAnImageOnlyAttached) {
    const std::string prg = Copy("basic_at_0800.prg");
    m.machine.cpu.PC = 0xE5CD;
    ASSERT_TRUE(StartProgram(m, prg, false));
    EXPECT_FALSE(AutostartUnderWay(m));
    EXPECT_EQ(m.machine.memory.ram[0xBA], 8);
    EXPECT_EQ(m.machine.memory.ram[0x90], 0x40);
    const uint16_t end = static_cast<uint16_t>(0x0800 + ImageBytes("basic_at_0800.prg").size() - 2);
    EXPECT_EQ(Word(0xAE), end);
    EXPECT_EQ(Word(0x2D), end);
    EXPECT_EQ(Word(0x31), end);
    EXPECT_EQ(+m.machine.cpu.PC, 0xE5CD);
    EXPECT_TRUE(m.keyboard.pasteQueue.empty());

    const uint8_t before = m.machine.memory.ram[0xC000];
    ASSERT_TRUE(StartProgram(m, Copy("single.d64"), false));
    EXPECT_EQ(m.machine.memory.ram[0xC000], before) << "nothing loaded";
    EXPECT_TRUE(m.machine.drive.disk);
    EXPECT_EQ(t.host.statusText[0], "single.d64 attached to drive 8");
}

// A jam in the drive's processor is shown in the drive field and said once
// in the status bar, with the C64's own words; the C64 runs on, and the
// drive hangs until it is reset.
TEST_F(Autostart, JammedDriveIsShownWhileTheMachineRunsOn) {
    m.machine.realDrive.rom[0] = 0x02;  // $C000: a jam
    m.machine.realDrive.rom[0x3FFC] = 0x00, m.machine.realDrive.rom[0x3FFD] = 0xC0;
    m.machine.realDrive.romLoaded = true;
    SetRealDrive(m.machine, true);
    const uint64_t frames = m.front.framesEnded;
    RunFrames(m, 3);
    EXPECT_EQ(m.machine.runFlags & kRunError, 0) << m.machine.errorText;
    EXPECT_EQ(m.front.framesEnded - frames, 3u);
    ASSERT_TRUE(DriveJammed(m.machine.realDrive.state));
    const uint16_t pc = m.machine.realDrive.state.cpu.PC;
    EXPECT_NE(t.host.statusText[kStatusDrive].find(" - CPU: Jam occured."), std::string::npos)
        << t.host.statusText[kStatusDrive];
    EXPECT_EQ(t.host.statusText[0], "Drive 8: CPU: Jam occured.");
    t.host.statusText[0].clear();
    RunFrames(m, 2);
    EXPECT_EQ(t.host.statusText[0], "") << "said once";
    EXPECT_EQ(m.machine.realDrive.state.cpu.PC, pc) << "the drive hangs";
    EXPECT_TRUE(t.host.messages.empty()) << "no box: the C64 is not stopped";

    m.machine.realDrive.rom[0] = 0x4C, m.machine.realDrive.rom[1] = 0x00, m.machine.realDrive.rom[2] = 0xC0;  // JMP $C000
    SetRealDrive(m.machine, true);  // a reset frees it
    RunFrames(m, 1);
    EXPECT_FALSE(DriveJammed(m.machine.realDrive.state));
    EXPECT_EQ(t.host.statusText[kStatusDrive].find("Jam"), std::string::npos);
}

TEST_F(Autostart, AttachAndDetachShowTheDriveAndKeepTheRecentList) {
    const std::string path = Copy("multi.d64");
    t.host.openDialogAnswers.push_back(path);
    RunMenuCommand(m, kMenuAttach);
    ASSERT_TRUE(m.machine.drive.disk);
    EXPECT_EQ(m.machine.drive.disk->entries.size(), 9u);
    // "True drive" is on, but without a DOS ROM the drive is served without
    // one, and the field says why.
    EXPECT_EQ(t.host.statusText[kStatusDrive], "8: multi.d64 - no DOS ROM");
    RunMenuCommand(m, kMenuTrueDrive);
    EXPECT_EQ(t.host.statusText[kStatusDrive], "8: multi.d64");
    EXPECT_EQ(MenuText(0), "multi.d64") << "the recent list keeps attached images";
    EXPECT_EQ(t.host.windowTitle, "Tovik - multi.d64");

    RunMenuCommand(m, kMenuDetach);
    EXPECT_FALSE(m.machine.drive.disk);
    EXPECT_EQ(t.host.statusText[kStatusDrive], "");
    RunMenuCommand(m, kMenuTrueDrive);
    EXPECT_EQ(t.host.statusText[kStatusDrive], "8: no DOS ROM");

    // A file that can't be written goes in write-protected; a tape can't.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    if (m.host.FileWritable(path)) GTEST_SKIP() << "running as a user who may write read-only files";
    ASSERT_TRUE(AttachImage(m, path));
    EXPECT_TRUE(m.machine.drive.writeProtected);
    EXPECT_EQ(t.host.statusText[kStatusDrive], "8: multi.d64 (write-protected) - no DOS ROM");
    EXPECT_FALSE(AttachImage(m, Copy("two.t64")));
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0].title, "Attach");
    EXPECT_TRUE(m.machine.drive.disk) << "the disk stays in";
}

TEST_F(Autostart, AWrittenDiskIsWrittenBackToItsFileBetweenFrames) {
    const std::string path = Copy("single.d64");
    ASSERT_TRUE(AttachImage(m, path));
    m.machine.drive.disk->bytes[0] ^= 0xFF;
    HandleEvents(m);
    EXPECT_EQ(ReadBinaryFile(path), ImageBytes("single.d64")) << "nothing written yet";
    m.machine.drive.imageChanged = true;
    HandleEvents(m);
    EXPECT_FALSE(m.machine.drive.imageChanged);
    EXPECT_EQ(ReadBinaryFile(path), m.machine.drive.disk->bytes);

    t.host.writeFailure = "No space left on device";
    m.machine.drive.imageChanged = true;
    HandleEvents(m);
    EXPECT_EQ(t.host.statusText[0], "single.d64 could not be written: No space left on device");
}

TEST_F(Autostart, WarpMutesAndUnpacesWhileOnOrWhileLoading) {
    ASSERT_TRUE(Checked(kMenuVsync));
    m.front.settings.vsyncOn = 1;

    RunMenuCommand(m, kMenuWarp);
    EXPECT_EQ(m.front.warping, 1);
    EXPECT_EQ(m.front.settings.vsyncOn, 0) << "no pacing, no sound";
    RunMenuCommand(m, kMenuWarp);
    EXPECT_EQ(m.front.settings.vsyncOn, 1);

    // The drive at work: warp until it has been quiet for a while.
    m.machine.drive.activity += 3;
    UpdateWarp(m);
    EXPECT_EQ(m.front.warping, 1);
    m.front.framesEnded += 20;
    UpdateWarp(m);
    EXPECT_EQ(m.front.warping, 0);
    EXPECT_EQ(m.front.settings.vsyncOn, 1);

    // And while a program is being started; not with the setting off.
    ASSERT_TRUE(StartProgram(m, Copy("basic_at_0800.prg"), true));
    UpdateWarp(m);
    EXPECT_EQ(m.front.warping, 1);
    RunMenuCommand(m, kMenuWarpWhileLoading);
    EXPECT_EQ(m.front.warping, 0);
    EXPECT_FALSE(Checked(kMenuWarpWhileLoading));
    EXPECT_NE(Settings().find("WarpWhileLoading = 0"), std::string::npos) << "remembered";
}

// The real drive's motor turning counts as loading only with a disk in:
// without one the DOS spins it looking for a disk (a state of a load loaded
// with an empty drive), which must not hold warp for good.
TEST_F(Autostart, WarpWhileLoadingNeedsADiskUnderTheRealDrive) {
    m.machine.realDriveOn = 1;
    m.machine.realDrive.state.head.motor = 1;
    ASSERT_TRUE(AttachImage(m, Copy("single.d64")));
    UpdateWarp(m);
    EXPECT_EQ(m.front.warping, 1);
    DetachImage(m);
    m.front.framesEnded += 20;
    m.machine.realDrive.state.head.motor = 1;
    UpdateWarp(m);
    EXPECT_EQ(m.front.warping, 0);
}

// A cartridge in the port starts itself at the autostart's reset and BASIC
// never comes: the message names the cartridge and how to take it out, for
// a program file and a disk alike.
TEST_F(Autostart, ACartridgeThatStartsInsteadIsNamedWithHowToTakeItOut) {
    std::string error;
    ASSERT_TRUE(AttachCartridge(m, std::string(TOVIK_CARTRIDGE_DIR) + "/magic_desk.crt", error)) << error;
    for (const char* file : {"basic_at_0800.prg", "multi.d64"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(StartProgram(m, Copy(file), true));
        for (uint64_t i = 0; i <= kReadyTimeoutFrames && AutostartUnderWay(m); ++i) RunFrames(m, 1);
        EXPECT_FALSE(AutostartUnderWay(m));
        const std::string& text = t.host.statusText[0];
        EXPECT_NE(text.find("the cartridge TEST MAGIC DESK (Magic Desk) started instead"), std::string::npos) << text;
        EXPECT_NE(text.find("File > Detach cartridge"), std::string::npos) << text;
        EXPECT_EQ(text.find("did not reach READY"), std::string::npos) << text;
    }
}
