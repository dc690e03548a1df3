// A file named on the command line or dropped on the window: programs load
// as "Load..." does once the machine is up, state files at once; a file that
// can't be opened is reported.
#include <gtest/gtest.h>

#include "app/open_file.h"
#include "core/driver.h"
#include "files/save_state.h"
#include "tests/app/front_fixture.h"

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
    EXPECT_TRUE(IsStateFile("a/b/game", kStateFileSize));
    EXPECT_TRUE(IsStateFile("saved.BIN", 10));
    EXPECT_FALSE(IsStateFile("game.prg", kStateFileSize + 1));
    EXPECT_FALSE(IsStateFile("dir.bin/game.prg", 100));
    EXPECT_FALSE(IsStateFile(".bin", 100));
}

TEST_F(OpenFiles, CommandLineProgramWaitsForTheStartUpThenLoadsAsLoadDoes) {
    const std::string path = Program("hello.prg");
    QueueOpen(m, path);
    Frames(kStartupFrames - 1);
    EXPECT_EQ(m.memory.ram[0x0801], 0);
    Frames(1);
    EXPECT_EQ(m.memory.ram[0x0801], 0xA0);
    EXPECT_EQ(t.host.statusText[0], "hello.prg loaded (801 - 80B)");
    EXPECT_FALSE(m.input.pasteQueue.empty()) << "autostart types RUN";
    EXPECT_EQ(MenuText(0), "hello.prg") << "and it heads the recent list";
    EXPECT_NE(Settings().find("Recent0 = hello.prg"), std::string::npos);
}

TEST_F(OpenFiles, StateFileLoadsAtTheNextFrame) {
    m.memory.ram[0x4000] = 0x5A;
    const std::string path = folder.File("snapshot");  // no extension: told by its size
    ASSERT_EQ(SaveState(m, path), kStateFileSize);
    m.memory.ram[0x4000] = 0;
    QueueOpen(m, path);
    Frames(1);
    EXPECT_EQ(m.memory.ram[0x4000], 0x5A);
    EXPECT_EQ(t.host.statusText[0], "State loaded");
}

TEST_F(OpenFiles, DroppedFileLoadsAtOnceAndAMissingOneIsReported) {
    WindowEvent drop;
    drop.kind = WindowEventKind::FileDropped;
    drop.path = Program("dropped.prg");
    t.host.SetMenuItemChecked(kMenuAutostart, false);
    t.host.events.push_back(drop);
    HandleEvents(m);
    EXPECT_EQ(m.memory.ram[0x0802], 0xA1);
    EXPECT_TRUE(m.input.pasteQueue.empty()) << "Autostart off";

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
