// A file named on the command line or dropped on the window: programs load
// as "Load..." does once the machine is up, state files at once; a file that
// can't be opened is reported.
#include <gtest/gtest.h>

#include <functional>

#include "app/state_media_files.h"
#include "app/state_files.h"
#include "app/autostart.h"
#include "app/open_file.h"
#include "app/menu_ids.h"
#include "core/driver.h"
#include "core/board.h"
#include "core/serial_bus.h"
#include "files/save_state.h"
#include "tests/app/front_fixture.h"
#include "tests/files/image_fixtures.h"

namespace {

class OpenFiles : public FrontEndTest {
protected:
    void SetUp() override {
        OpenWindow();
        ASSERT_TRUE(PowerOn(m));
    }
    // A BASIC program: 10 bytes at $0801.
    std::string Program(const std::string& name) {
        std::vector<uint8_t> bytes = {0x01, 0x08};
        for (int i = 0; i < 10; ++i) bytes.push_back(static_cast<uint8_t>(0xA0 + i));
        return folder.Write(name, bytes);
    }
    void Frames(uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) {
            ++m.front.framesEnded;
            HandleEvents(m);
        }
    }
};

TEST(StateFiles, AreToldBySizeOrExtension) {
    // All four layouts: plain, with a cartridge, with the real drive, with both.
    for (const std::size_t size : {kStateFileSize, kCartStateFileSize, kDriveStateFileSize, kCartDriveStateFileSize}) {
        EXPECT_TRUE(IsStateFile("a/b/game", size)) << size;
        EXPECT_FALSE(IsStateFile("a/b/game", size + 1)) << size;
    }
    EXPECT_TRUE(IsStateFile("saved.BIN", 10));
    EXPECT_FALSE(IsStateFile("game.prg", kStateFileSize + 1));
    EXPECT_FALSE(IsStateFile("dir.bin/game.prg", 100));
    EXPECT_FALSE(IsStateFile(".bin", 100));
    // An image or program of exactly a state's size goes by its extension.
    for (const char* image : {"disk.d64", "TAPE.T64", "game.prg", "game.p00", "Game.P07"}) {
        EXPECT_FALSE(IsStateFile(image, kStateFileSize)) << image;
    }
}

// With its bytes at hand, every state format is told: the four sizes, and
// the longer formats by the media record that ends them (whatever its
// length), under any name but a program's or an image's.
TEST(StateFiles, TheLongerFormatsAreToldByTheirMediaRecord) {
    TestMachine t;
    const std::vector<uint8_t> record = MediaRecord(*t);  // naming nothing
    ASSERT_EQ(record.size(), kMediaRecordFixed);
    auto state = [&record](std::size_t records, bool media) {
        std::vector<uint8_t> bytes(records, 0);
        if (media) bytes.insert(bytes.end(), record.begin(), record.end());
        return bytes;
    };
    EXPECT_TRUE(IsStateFile("snap.sav", state(kDriveStateFileSize, true)));
    EXPECT_TRUE(IsStateFile("snap", state(kCartDriveStateFileSize, true)));
    EXPECT_TRUE(IsStateFile("snap", state(kDriveStateFileSize, false)));
    EXPECT_FALSE(IsStateFile("snap", state(kStateFileSize, true))) << "the plain format has no media record";
    EXPECT_FALSE(IsStateFile("snap", state(kDriveStateFileSize + 5, false)));
    EXPECT_FALSE(IsStateFile("snap.prg", state(kDriveStateFileSize, true)));
    EXPECT_FALSE(IsStateFile("snap.d64", state(kDriveStateFileSize, true)));
}

TEST_F(OpenFiles, CommandLineProgramLoadsAsLoadDoes) {
    // Only loaded, it waits for the machine to be up.
    t.host.SetMenuItemChecked(kMenuAutostart, false);
    const std::string path = Program("hello.prg");
    QueueOpen(m, path);
    Frames(kStartupFrames - 1);
    EXPECT_EQ(m.machine.memory.ram[0x0801], 0);
    Frames(1);
    EXPECT_EQ(m.machine.memory.ram[0x0801], 0xA0);
    EXPECT_EQ(t.host.statusText[0], "hello.prg loaded (801 - 80B)");
    EXPECT_EQ(MenuText(0), "hello.prg") << "and it heads the recent list";
    EXPECT_NE(Settings().find("Recent0 = hello.prg"), std::string::npos);

    // Autostarted, it starts at once: the reset is its own.
    t.host.SetMenuItemChecked(kMenuAutostart, true);
    QueueOpen(m, Program("again.prg"));
    Frames(1);
    EXPECT_TRUE(AutostartUnderWay(m));
    EXPECT_EQ(t.host.statusText[0], "Starting again.prg");

    // A program of a disk image, named as the recent list names it.
    const std::string image = folder.Write("multi.d64", ImageBytes("multi.d64"));
    QueueOpen(m, image + ":SECOND");
    Frames(1);
    EXPECT_EQ(t.host.statusText[0], "Starting multi.d64:SECOND");
}

TEST_F(OpenFiles, StateFileLoadsAtTheNextFrame) {
    m.machine.memory.ram[0x4000] = 0x5A;
    const std::string path = folder.File("snapshot");  // no extension: told by its size
    ASSERT_EQ(SaveState(m, path), kStateFileSize);
    m.machine.memory.ram[0x4000] = 0;
    QueueOpen(m, path);
    Frames(1);
    EXPECT_EQ(m.machine.memory.ram[0x4000], 0x5A);
    EXPECT_EQ(t.host.statusText[0], "State loaded");
}

TEST_F(OpenFiles, DroppedFileLoadsAtOnceAndAMissingOneIsReported) {
    WindowEvent drop;
    drop.kind = WindowEventKind::FileDropped;
    drop.path = Program("dropped.prg");
    t.host.SetMenuItemChecked(kMenuAutostart, false);
    t.host.events.push_back(drop);
    HandleEvents(m);
    EXPECT_EQ(m.machine.memory.ram[0x0802], 0xA1);
    EXPECT_TRUE(m.keyboard.pasteQueue.empty()) << "Autostart off";

    drop.path = folder.File("gone.prg");
    t.host.events.push_back(drop);
    HandleEvents(m);
    EXPECT_EQ(t.host.statusText[0], "Can't open gone.prg");
}

// A file named on the command line that can't be opened is said where the
// command was typed too, and in the status bar once the machine is up.
TEST_F(OpenFiles, CommandLineFileThatCantBeOpenedIsReportedOnStandardError) {
    const std::string path = folder.File("gone.prg");
    ::testing::internal::CaptureStderr();
    QueueOpen(m, path);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "tovik: can't open " + path + ": No such file or directory\n");
    Frames(kStartupFrames);
    EXPECT_EQ(t.host.statusText[0], "Can't open gone.prg");
}

}  // namespace

namespace {

// A state saved with the real drive on the bus, with and without a
// cartridge, has no .bin to go by: it is told by its size, from Load... as
// from the command line.
TEST_F(OpenFiles, RealDriveStatesWithoutExtensionLoadFromLoadAndTheCommandLine) {
    // A DOS that loops at its reset address is enough for a drive record.
    m.machine.realDrive.rom[0] = 0x4C, m.machine.realDrive.rom[1] = 0x00, m.machine.realDrive.rom[2] = 0xC0;  // $C000: JMP $C000
    m.machine.realDrive.rom[0x3FFC] = 0x00, m.machine.realDrive.rom[0x3FFD] = 0xC0;
    m.machine.realDrive.romLoaded = true;
    SetRealDrive(m.machine, true);
    // States as these formats were written before the media record followed
    // them: the records alone.
    auto saveRecordsOnly = [&](const std::string& path, std::size_t size) {
        ASSERT_GT(SaveState(m, path), size);
        std::vector<uint8_t> bytes = ReadBinaryFile(path);
        bytes.resize(size);
        ASSERT_EQ(t.host.WriteFile(path, bytes.data(), bytes.size()), "");
    };
    const std::string plain = folder.File("drive_snapshot");
    saveRecordsOnly(plain, kDriveStateFileSize);
    QueueOpen(m, folder.Write("desk.crt", ReadBinaryFile(std::string(TOVIK_CARTRIDGE_DIR) + "/magic_desk.crt")));
    Frames(1);
    ASSERT_FALSE(m.machine.cartImage.roml.empty());
    SetRealDrive(m.machine, true);  // the cartridge started the machine again
    const std::string withCartridge = folder.File("desk_drive_snapshot");
    saveRecordsOnly(withCartridge, kCartDriveStateFileSize);

    for (const bool commandLine : {false, true}) {
        SCOPED_TRACE(commandLine ? "command line" : "Load...");
        m.machine.memory.ram[0x4000] = 0x5A;
        saveRecordsOnly(withCartridge, kCartDriveStateFileSize);
        m.machine.memory.ram[0x4000] = 0;
        t.host.statusText[0].clear();
        if (commandLine) {
            QueueOpen(m, withCartridge);
            Frames(1);
        } else {
            EXPECT_TRUE(OpenFile(m, withCartridge));
        }
        EXPECT_EQ(m.machine.memory.ram[0x4000], 0x5A);
        EXPECT_EQ(t.host.statusText[0], "State loaded");
        EXPECT_EQ(m.machine.realDriveOn, 1);
    }
    RunMenuCommand(m, kMenuDetachCartridge);
    ASSERT_TRUE(OpenFile(m, plain));
    EXPECT_EQ(t.host.statusText[0], "State loaded");
    EXPECT_EQ(m.machine.realDriveOn, 1);
}

// A dropped .crt file is attached at the next frame (the machine starts
// again with it), heads the recent list and is named in the status bar;
// "Detach cartridge" takes it out.
TEST_F(OpenFiles, CartridgeAttachesAtTheNextFrameAndDetachesFromTheMenu) {
    const std::string path = folder.Write("desk.crt", ReadBinaryFile(std::string(TOVIK_CARTRIDGE_DIR) + "/magic_desk.crt"));
    QueueOpen(m, path);
    Frames(1);
    ASSERT_FALSE(m.machine.cartImage.roml.empty());
    EXPECT_EQ(m.machine.memory.expansionLines, kLineExrom);
    EXPECT_EQ(t.host.statusText[0], "Cartridge: TEST MAGIC DESK (Magic Desk)");
    EXPECT_EQ(MenuText(0), "desk.crt");

    RunMenuCommand(m, kMenuDetachCartridge);
    EXPECT_TRUE(m.machine.cartImage.roml.empty());
    EXPECT_EQ(m.machine.memory.expansionLines, 0);
    EXPECT_EQ(t.host.statusText[0], "Cartridge detached");
}

// The host's side of the keyboard lives beside the machine: whenever the
// machine's input returns to its start, a paste under way and the host keys
// held go with it (they count as new presses at the next poll); a command
// that resets nothing leaves them alone.
TEST_F(OpenFiles, TheHostKeyboardStartsAgainWithTheMachinesInput) {
    const std::string crt = folder.Write("desk.crt", ReadBinaryFile(std::string(TOVIK_CARTRIDGE_DIR) + "/magic_desk.crt"));
    const std::string state = folder.File("held.bin");
    ASSERT_NE(SaveState(m, state), 0u);
    const struct {
        const char* what;
        std::function<void()> command;
        bool resets;
    } cases[] = {
        {"Reset", [&] { RunMenuCommand(m, kMenuReset); }, true},
        {"cartridge in", [&] { EXPECT_TRUE(OpenFile(m, crt)); }, true},
        {"cartridge out", [&] { RunMenuCommand(m, kMenuDetachCartridge); }, true},
        {"no cartridge to take out", [&] { RunMenuCommand(m, kMenuDetachCartridge); }, false},
        {"state loaded", [&] { EXPECT_EQ(LoadState(m, state), kStateFileSize); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QueueKey(m.keyboard, 18);
        m.keyboard.hostKeyState[30] = 1;
        c.command();
        EXPECT_EQ(m.keyboard.pasteQueue.empty(), c.resets);
        EXPECT_EQ(m.keyboard.hostKeyState[30] == 0, c.resets);
        EXPECT_EQ(m.keyboard.scanCodeMap[30], 18) << "the maps stay built";
        m.keyboard.pasteQueue.clear();
        m.keyboard.hostKeyState[30] = 0;
    }
}

TEST_F(OpenFiles, RefusedCartridgeSaysWhyAndChangesNothing) {
    const std::string path =
        folder.Write("bad.crt", ReadBinaryFile(std::string(TOVIK_CARTRIDGE_DIR) + "/hostile_bank_out_of_range.crt"));
    QueueOpen(m, path);
    Frames(1);
    EXPECT_TRUE(m.machine.cartImage.roml.empty());
    ASSERT_FALSE(t.host.messages.empty());
    EXPECT_NE(t.host.messages.back().text.find("Not a cartridge image: bad.crt: bank 40"), std::string::npos)
        << t.host.messages.back().text;
}

}  // namespace
