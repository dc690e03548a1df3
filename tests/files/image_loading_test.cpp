// Loading programs out of images through LoadProgram, "Load..." and the
// recent list: one program loads like a program file, several offer their
// directory, hostile images are refused with their message and change
// nothing, and a disk goes into drive 8.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/drive_slot.h"
#include "files/d64.h"
#include "app/program_loader.h"
#include "tests/files/image_fixtures.h"
#include "core/driver.h"
#include "app/status_message.h"
#include "tests/app/front_fixture.h"

namespace {

class ImageLoading : public FrontEndTest {
protected:
    // A copy of a fixture in the test's folder, under another name if wanted.
    std::string Copy(const std::string& fixture, const std::string& as = "") {
        return folder.Write(as.empty() ? fixture : as, ImageBytes(fixture));
    }
    bool RamHolds(const std::vector<uint8_t>& program) const {
        const unsigned load = program[0] | program[1] << 8;
        return std::equal(program.begin() + 2, program.end(), m.machine.memory.ram + load);
    }
};

}  // namespace

TEST_F(ImageLoading, OneProgramLoadsLikeAProgramFileAndTheDiskGoesIntoTheDrive) {
    const std::string path = Copy("single.d64");
    ASSERT_EQ(m.machine.drive.disk, nullptr);
    std::string loadedAs;
    ASSERT_NE(LoadProgram(m, path, true, &loadedAs), 0);
    EXPECT_TRUE(t.host.lists.empty());  // nothing to choose
    EXPECT_EQ(+m.machine.cpu.PC, 0xC000);
    EXPECT_EQ(t.host.statusText[0], "single.d64:ONLY loaded (C000 - C008)");
    EXPECT_EQ(m.front.stateDialogPath, "state/single.bin");
    EXPECT_EQ(loadedAs, path + ":ONLY");
    ASSERT_NE(m.machine.drive.disk, nullptr);
    EXPECT_EQ(m.machine.drive.disk->entries.size(), 1u);
}

TEST_F(ImageLoading, SeveralProgramsOfferTheDirectoryWithTheFirstPreselected) {
    const std::string path = Copy("multi.d64");
    t.host.listAnswers.push_back(1);  // SECOND
    std::string loadedAs;
    ASSERT_NE(LoadProgram(m, path, true, &loadedAs), 0);
    ASSERT_EQ(t.host.lists.size(), 1u);
    const auto& list = t.host.lists[0];
    EXPECT_EQ(list.title, "multi.d64");
    EXPECT_EQ(list.heading, "0 \"TOVIK TEST DISK \" TV 2A");
    EXPECT_EQ(list.preselected, 0);
    // The closed programs only: no SEQ file, no unclosed one.
    EXPECT_EQ(list.lines, (std::vector<std::string>{
                              "1    \"FIRST\"            PRG", "1    \"SECOND\"           PRG",
                              "40   \"BIG\"              PRG", "1    \"LOCKED\"           PRG<",
                              "1    \"A1\"               PRG", "1    \"A2\"               PRG",
                              "1    \"B1\"               PRG"}));
    EXPECT_TRUE(RamHolds(ImageBytes("multi_SECOND.prg")));
    EXPECT_EQ(loadedAs, path + ":SECOND");
    EXPECT_FALSE(m.keyboard.pasteQueue.empty());  // BASIC: RUN is typed

    // Cancelled: nothing loaded.
    t.host.listAnswers.push_back(-1);
    SetStatusMessage(m, "before");
    EXPECT_EQ(LoadProgram(m, path, true), 0);
    EXPECT_EQ(t.host.statusText[0], "before");
}

TEST_F(ImageLoading, NamedProgramsByExactNameThenByPattern) {
    const std::string path = Copy("multi.d64");
    ASSERT_NE(LoadProgram(m, path + ":BIG", false), 0);
    EXPECT_TRUE(RamHolds(ImageBytes("multi_BIG.prg")));
    EXPECT_TRUE(t.host.lists.empty());
    std::string loadedAs;
    ASSERT_NE(LoadProgram(m, path + ":b?", false, &loadedAs), 0);
    EXPECT_EQ(loadedAs, path + ":B1");
    EXPECT_EQ(t.host.statusText[0], "multi.d64:B1 loaded (C000 - C008)");

    EXPECT_EQ(LoadProgram(m, path + ":NOTES", false), 0);  // a sequential file is no program
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0].text, "multi.d64 holds no program \"NOTES\"");
}

TEST_F(ImageLoading, TapesAndP00FilesLoadTheirPrograms) {
    const std::string tape = Copy("two.t64");
    std::string loadedAs;
    ASSERT_NE(LoadProgram(m, tape, false, &loadedAs), 0);  // the first is preselected
    ASSERT_EQ(t.host.lists.size(), 1u);
    EXPECT_EQ(t.host.lists[0].lines,
              (std::vector<std::string>{"\"FIRST\"            $C000-$C007", "\"SECOND\"           $0801-$0814"}));
    EXPECT_EQ(loadedAs, tape + ":FIRST");
    EXPECT_TRUE(RamHolds(ImageBytes("two_FIRST.prg")));
    EXPECT_EQ(m.machine.drive.disk, nullptr);  // a tape is no disk for drive 8

    // An archive whose directory claims no entries: loaded with a note.
    ASSERT_NE(LoadProgram(m, Copy("zero_entries.t64") + ":SECOND", false), 0);
    EXPECT_EQ(t.host.statusText[0], "zero_entries.t64: the directory says it holds no entries; 2 found");
    EXPECT_TRUE(RamHolds(ImageBytes("multi_SECOND.prg")));

    const std::string p00 = Copy("one.p00");
    ASSERT_NE(LoadProgram(m, p00, false, &loadedAs), 0);
    EXPECT_EQ(loadedAs, p00);
    EXPECT_EQ(t.host.statusText[0], "one.p00 loaded (C000 - C008)");
    EXPECT_TRUE(RamHolds(ImageBytes("one_ONE.prg")));
}

TEST_F(ImageLoading, HostileImagesAreRefusedWithTheirMessageAndChangeNothing) {
    const std::string good = Copy("single.d64");
    ASSERT_NE(LoadProgram(m, good, false), 0);
    const auto disk = m.machine.drive.disk;
    for (const HostileImage& hostile : kHostileImages) {
        SCOPED_TRACE(hostile.file);
        const std::string path = Copy(hostile.file);
        std::fill(std::begin(m.machine.memory.ram), std::end(m.machine.memory.ram), uint8_t{0x55});
        SetStatusMessage(m, "before");
        t.host.messages.clear();
        m.machine.cpu.PC = 0x1234;
        EXPECT_EQ(LoadProgram(m, path, true), 0);
        ASSERT_EQ(t.host.messages.size(), 1u);
        EXPECT_EQ(t.host.messages[0].title, "Load");
        EXPECT_TRUE(t.host.messages[0].errorIcon);
        EXPECT_TRUE(t.host.messages[0].text.starts_with(hostile.messageStart)) << t.host.messages[0].text;
        EXPECT_EQ(t.host.statusText[0], "before");
        EXPECT_EQ(+m.machine.cpu.PC, 0x1234);
        EXPECT_TRUE(m.keyboard.pasteQueue.empty());
        EXPECT_TRUE(std::all_of(std::begin(m.machine.memory.ram), std::end(m.machine.memory.ram), [](uint8_t b) { return b == 0x55; }));
        EXPECT_EQ(m.machine.drive.disk, disk);  // the disk in the drive stays
    }
    // Not hostile, but nothing to load.
    t.host.messages.clear();
    EXPECT_EQ(LoadProgram(m, Copy("no_programs.d64"), true), 0);
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0].text, "no_programs.d64 holds no program");
    // A missing image is silent, like a missing program file.
    t.host.messages.clear();
    EXPECT_EQ(LoadProgram(m, folder.File("missing.d64"), true), 0);
    EXPECT_EQ(LoadProgram(m, folder.File("missing.d64") + ":X", true), 0);
    EXPECT_TRUE(t.host.messages.empty());
}

// The recent list keeps the image with the chosen program and loads the same
// again without asking.
class ImageRecentFiles : public ImageLoading {
protected:
    void SetUp() override {
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(folder.Folder());
        std::filesystem::create_directories(folder.File("games"));
        OpenWindow();
    }
    void TearDown() override { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};

TEST_F(ImageRecentFiles, KeepImageAndChosenProgram) {
    t.host.openDialogAnswers.push_back(Copy("multi.d64", "games/multi.d64"));
    t.host.listAnswers.push_back(6);  // B1
    RunMenuCommand(m, kMenuLoad);
    const std::string dialogFolder = "[Dialogs]\r\nFolder = " + folder.File("games") + "\r\n";
    EXPECT_EQ(Settings(), kBomLine + "[Quickload]\r\nRecent0 = games/multi.d64:B1\r\n" + dialogFolder);
    EXPECT_EQ(MenuText(0), "multi.d64:B1");

    t.host.openDialogAnswers.push_back(Copy("one.p00", "games/one.p00"));
    RunMenuCommand(m, kMenuLoad);
    std::fill(std::begin(m.machine.memory.ram), std::end(m.machine.memory.ram), uint8_t{0});
    RunMenuCommand(m, 1);  // back to B1, without a list to choose from
    EXPECT_EQ(t.host.lists.size(), 1u);
    EXPECT_EQ(t.host.statusText[0], "Starting multi.d64:B1");
    EXPECT_EQ(Settings(),
              kBomLine + "[Quickload]\r\nRecent0 = games/multi.d64:B1\r\nRecent1 = games/one.p00\r\n" +
                  dialogFolder);
    EXPECT_EQ(MenuText(0), "games/multi.d64:B1");
}
