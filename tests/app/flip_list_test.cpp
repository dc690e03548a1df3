// The flip list: which files of a folder are a numbered set, and the list
// as the menu commands build it, turn it, show it and keep it in the
// settings file, on the scripted host with the free ROMs.
#include <gtest/gtest.h>

#include "app/flip_list.h"
#include "app/open_file.h"
#include "app/recent_files.h"
#include "core/machine.h"
#include "files/d64.h"
#include "tests/app/front_fixture.h"
#include "tests/files/image_fixtures.h"

namespace {

using Names = std::vector<std::string>;

TEST(NumberedSet, FindsTheSiblingsInTheirOrder) {
    const struct {
        const char* file;
        Names folder;
        Names set;
    } cases[] = {
        // A letter after a dash: case and the extension's case ignored; other
        // extensions and other names left out.
        {"Quest-A.d64",
         {"Quest-A.d64", "quest-c.D64", "QUEST-B.d64", "Quest-A.g64", "Other-B.d64", "Quest-AB.d64"},
         {"Quest-A.d64", "QUEST-B.d64", "quest-c.D64"}},
        // A number ending the name, in numeric order.
        {"game2.d64", {"game10.d64", "game1.d64", "game2.d64", "game.d64", "gameX.d64"},
         {"game1.d64", "game2.d64", "game10.d64"}},
        // After "disk": "Disk 3" with its space is of another set.
        {"Demo (Disk1).d64", {"Demo (Disk2).d64", "Demo (Disk1).d64", "Demo (Disk 3).d64"},
         {"Demo (Disk1).d64", "Demo (Disk2).d64"}},
        // The number after "disk" counts, not the last one.
        {"Epic Disk 2 of 3.g64", {"Epic Disk 3 of 3.g64", "Epic Disk 1 of 3.g64", "Epic Disk 2 of 3.g64"},
         {"Epic Disk 1 of 3.g64", "Epic Disk 2 of 3.g64", "Epic Disk 3 of 3.g64"}},
        // A letter after "side", with or without a separator.
        {"Elite Side B.d64", {"Elite Side A.d64", "Elite Side B.d64"}, {"Elite Side A.d64", "Elite Side B.d64"}},
        {"sideb.d64", {"sidea.d64"}, {"sidea.d64", "sideb.d64"}},  // the file itself not in the listing
        {"x_side_b.d64", {"x_side_a.d64", "x_side_b.d64", "x_side_1.d64"}, {"x_side_a.d64", "x_side_b.d64"}},
        // None.
        {"single.d64", {"single.d64", "other.d64"}, {}},
        {"game1.d64", {"game1.d64", "game1.g64"}, {}},
        {"a.d64", {"a.d64", "b.d64"}, {}},           // a lone letter with nothing before it
        {"gameb.d64", {"gamea.d64", "gameb.d64"}, {}},  // a letter without a separator
        {"x12345678901.d64", {"x12345678901.d64", "x12345678902.d64"}, {}},  // too long for a disk number
        {"", {"a-1.d64"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(NumberedSet(c.file, c.folder), c.set);
    }
}

class FlipList : public FrontEndTest {
protected:
    void SetUp() override {
        OpenWindow();
        // The middle one another disk, to tell which is in the drive.
        for (const char* name : {"quest-a.d64", "quest-b.d64", "quest-c.d64"}) {
            paths_.push_back(folder.Write(name, ImageBytes(name[6] == 'b' ? "flip-b.d64" : "flip-a.d64")));
        }
        single_ = folder.Write("single.d64", ImageBytes("single.d64"));
    }
    std::string DriveField() const { return t.host.statusText[kStatusDrive]; }
    std::string Message() const { return t.host.statusText[kStatusMessages]; }
    void Menu(int id) { RunMenuCommand(m, id); }

    Names paths_;
    std::string single_;
};

}  // namespace

TEST_F(FlipList, AttachingSeveralMakesTheListAndNextAndPreviousTurnItRoundBothEnds) {
    t.host.openFilesDialogAnswers.push_back({paths_[2], paths_[0], paths_[1]});
    Menu(kMenuAttach);
    EXPECT_EQ(m.front.drivePath, paths_[2]);
    EXPECT_EQ(DriveField().rfind("8: disk 1/3: quest-c.d64", 0), 0u) << DriveField();
    const struct {
        int menu;
        const char* shown;
    } steps[] = {
        {kMenuNextDisk, "disk 2/3: quest-a.d64"},
        {kMenuNextDisk, "disk 3/3: quest-b.d64"},
        {kMenuNextDisk, "disk 1/3: quest-c.d64"},
        {kMenuPreviousDisk, "disk 3/3: quest-b.d64"},
    };
    for (const auto& step : steps) {
        Menu(step.menu);
        EXPECT_EQ(Message(), step.shown);
        EXPECT_EQ(DriveField().rfind(std::string("8: ") + step.shown, 0), 0u) << DriveField();
    }
    EXPECT_EQ(m.front.drivePath, FlipListPath(paths_[1]));
    EXPECT_EQ(t.host.windowTitle, "Tovik - quest-b.d64");
    ASSERT_TRUE(m.machine.drive.disk);
    EXPECT_EQ(m.machine.drive.disk->bytes, ImageBytes("flip-b.d64"));

    // Kept with the recent list, and read back at the next start.
    const std::string settings = Settings();
    EXPECT_NE(settings.find("[FlipList]\r\nDisk0 = quest-c.d64\r\nDisk1 = quest-a.d64\r\nDisk2 = quest-b.d64\r\n"
                            "Current = 2\r\n"),
              std::string::npos)
        << settings;
    m.front.flipList.clear();
    ReadStartupSettings(m);
    EXPECT_EQ(m.front.flipList, (Names{paths_[2], paths_[0], paths_[1]}));
    EXPECT_EQ(m.front.flipPlace, 2u);

    // A disk of no set is no list: the stored one is emptied and reads as none.
    t.host.openFilesDialogAnswers.push_back({single_});
    Menu(kMenuAttach);
    EXPECT_EQ(m.front.flipList, Names{single_});
    EXPECT_EQ(DriveField().rfind("8: single.d64", 0), 0u) << DriveField();
    m.front.flipList.clear();
    ReadStartupSettings(m);
    EXPECT_TRUE(m.front.flipList.empty());
}

TEST_F(FlipList, OneDiskOfANumberedSetBringsItsSiblingsAndAListedOneOnlyMovesThePlace) {
    // Named on the command line (here without autostart), by its own name.
    t.host.SetMenuItemChecked(kMenuAutostart, false);
    ASSERT_TRUE(OpenFile(m, paths_[1] + ":TWO"));
    EXPECT_EQ(m.front.flipList, paths_);
    EXPECT_EQ(DriveField().rfind("8: disk 2/3: quest-b.d64", 0), 0u) << DriveField();
    // Attached from the same set: the list stays.
    t.host.openFilesDialogAnswers.push_back({paths_[2]});
    Menu(kMenuAttach);
    EXPECT_EQ(m.front.flipList, paths_);
    EXPECT_EQ(m.front.flipPlace, 2u);
    Menu(kMenuNextDisk);
    EXPECT_EQ(Message(), "disk 1/3: quest-a.d64");
}

TEST_F(FlipList, AddToFlipListStartsFromTheDriveAndFillsAnEmptyDrive) {
    Menu(kMenuNextDisk);
    EXPECT_EQ(Message(), "The flip list is empty");

    // The disk in the drive comes first; repeats are left out.
    t.host.openFilesDialogAnswers.push_back({single_});
    Menu(kMenuAttach);
    t.host.openFilesDialogAnswers.push_back({paths_[0], single_, paths_[0]});
    Menu(kMenuAddToFlipList);
    EXPECT_EQ(m.front.flipList, (Names{single_, paths_[0]}));
    EXPECT_EQ(Message(), "Flip list: 2 disks");
    EXPECT_EQ(DriveField().rfind("8: disk 1/2: single.d64", 0), 0u) << DriveField();

    // Into an empty drive goes the first one added.
    Menu(kMenuDetach);
    t.host.openFilesDialogAnswers.push_back({paths_[2]});
    Menu(kMenuAddToFlipList);
    EXPECT_EQ(Message(), "disk 3/3: quest-c.d64");
    EXPECT_EQ(m.front.drivePath, paths_[2]);
}

TEST_F(FlipList, ASettingsFileWithoutAListStaysAsItWasAndAHostileOneIsBounded) {
    // A single disk attached: only the recent list and the dialog's folder are
    // written, as before there were flip lists.
    WriteSettings(kBomLine + "[Quickload]\r\nRecent0 = other.prg\r\n");
    t.host.openFilesDialogAnswers.push_back({single_});
    Menu(kMenuAttach);
    EXPECT_EQ(Settings().find("FlipList"), std::string::npos) << Settings();

    // More entries than a list holds, a place beyond its end.
    std::string text = kBomLine + "[FlipList]\r\n";
    for (int i = 0; i < 40; ++i) text += "Disk" + std::to_string(i) + " = d" + std::to_string(i) + ".d64\r\n";
    WriteSettings(text + "Current = 99\r\n");
    ReadStartupSettings(m);
    EXPECT_EQ(m.front.flipList.size(), kFlipListMost);
    EXPECT_EQ(m.front.flipPlace, 0u);
    EXPECT_EQ(m.front.flipList[1], FlipListPath(folder.File("d1.d64")));  // relative to the program folder
    // A disk of the list that can't be read is said so, and the list stays.
    Menu(kMenuNextDisk);
    EXPECT_EQ(m.front.flipList.size(), kFlipListMost);
    EXPECT_FALSE(t.host.messages.empty());
}
