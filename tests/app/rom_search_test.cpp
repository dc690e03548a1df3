// The ROM search: --roms, rom/, the user's data folder, other emulators'
// folders under their names, each image on its own, then the built-in free
// images with a status text that says so.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/builtin_roms.h"
#include "app/rom_search.h"
#include "core/driver.h"
#include "core/memory.h"
#include "tests/app/scoped_environment.h"
#include "tests/app/temp_folder.h"
#include "tests/support/test_machine.h"

namespace {

class RomSearch : public ::testing::Test {
protected:
    RomSearch() : home_("HOME", folder.File("home")), data_("XDG_DATA_HOME", std::nullopt) {
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directories(folder.File("work"));
        std::filesystem::current_path(folder.File("work"));
    }
    ~RomSearch() override { std::filesystem::current_path(previous_); }

    // A ROM file of one repeated byte.
    void Put(const std::string& relative, uint8_t fill, std::size_t size = 8192) {
        const std::filesystem::path path = folder.File(relative);
        std::filesystem::create_directories(path.parent_path());
        folder.Write(relative, std::vector<uint8_t>(size, fill));
    }
    std::vector<RomFolder> Folders(const std::string& roms = "") {
        return RomSearchFolders(roms, folder.File("system"));
    }

    TempFolder folder;
    ScriptedHost host;

private:
    ScopedEnvironment home_, data_;
    std::filesystem::path previous_;
};

TEST_F(RomSearch, FoldersComeInTheirOrder) {
    ScopedEnvironment data("XDG_DATA_HOME", "/data");
    const std::vector<RomFolder> folders = Folders("given");
    const std::string home = folder.File("home");
    const std::string system = folder.File("system");
    const std::vector<std::pair<std::string, bool>> expected = {
        {"given/", false},
        {"rom/", false},
        {"/data/tovik/rom/", false},
        {home + "/.local/share/vice/C64/", true},
        {system + "/usr/share/vice/C64/", true},
        {system + "/usr/lib/vice/C64/", true},
        {system + "/usr/local/share/vice/C64/", true},
    };
    ASSERT_EQ(folders.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(folders[i].path, expected[i].first);
        EXPECT_EQ(folders[i].otherEmulatorNames, expected[i].second);
    }
    // A relative XDG_DATA_HOME is ignored, as the XDG rules say.
    ScopedEnvironment relative("XDG_DATA_HOME", "data");
    EXPECT_EQ(Folders()[1].path, home + "/.local/share/tovik/rom/");
}

TEST_F(RomSearch, EachImageIsTakenFromTheFirstFolderThatHasIt) {
    Put("given/kernal.901227-03.bin", 1);
    Put("work/rom/kernal.901227-03.bin", 2);
    Put("work/rom/basic.901226-01.bin", 3);
    Put("home/.local/share/tovik/rom/basic.901226-01.bin", 4);
    Put("home/.local/share/tovik/rom/characters.901225-01.bin", 5, 4096);
    const RomSearchResult found = FindRomImages(host, Folders(folder.File("given")));
    EXPECT_EQ(found.path[kRomKernal], folder.File("given/kernal.901227-03.bin"));
    EXPECT_EQ(found.path[kRomBasic], "rom/basic.901226-01.bin");
    EXPECT_EQ(found.path[kRomCharacters], folder.File("home/.local/share/tovik/rom/characters.901225-01.bin"));
    for (int i = 0; i < kRomImageCount; ++i) EXPECT_FALSE(found.builtIn[i]);

    // The machine reads what was found, and says "*ready*" alone.
    TestMachine t{""};
    UseRomImages(*t, found);
    ASSERT_TRUE(PowerOn(*t));
    EXPECT_EQ(t->memory.kernalRom[0], 1);
    EXPECT_EQ(t->memory.basicRom[0], 3);
    EXPECT_EQ(t->memory.characterRom[0], 5);
    EXPECT_EQ(t.host.statusText[0], "*ready*");
}

TEST_F(RomSearch, OtherEmulatorsFoldersAreReadUnderTheirNamesOnly) {
    // Own names in another emulator's folder, and its names in ours, are no match.
    Put("work/rom/kernal-901227-03.bin", 1);
    Put("system/usr/share/vice/C64/basic.901226-01.bin", 2);
    // Its newer names, then its older ones, in its folders in order.
    Put("home/.local/share/vice/C64/chargen", 3, 4096);
    Put("system/usr/lib/vice/C64/kernal", 4);
    Put("system/usr/local/share/vice/C64/kernal-901227-03.bin", 5);
    Put("system/usr/local/share/vice/C64/basic", 6);
    Put("system/usr/local/share/vice/C64/basic-901226-01.bin", 7);
    const RomSearchResult found = FindRomImages(host, Folders());
    EXPECT_EQ(found.path[kRomCharacters], folder.File("home/.local/share/vice/C64/chargen"));
    EXPECT_EQ(found.path[kRomKernal], folder.File("system/usr/lib/vice/C64/kernal"));
    EXPECT_EQ(found.path[kRomBasic], folder.File("system/usr/local/share/vice/C64/basic-901226-01.bin"));
}

TEST_F(RomSearch, BuiltInImagesStandInAndTheStatusBarSaysWhereTheOriginalsGo) {
    if (BuiltInRomImage(kRomKernal).empty()) GTEST_SKIP() << "the program was built without the free images";
    Put("work/rom/basic.901226-01.bin", 9);
    Put("work/rom/characters.901225-01.bin", 0, 0);  // an empty file is no image
    const RomSearchResult found = FindRomImages(host, Folders());
    EXPECT_FALSE(found.builtIn[kRomBasic]);
    EXPECT_TRUE(found.builtIn[kRomCharacters]);
    EXPECT_TRUE(found.builtIn[kRomKernal]);

    TestMachine t{""};
    UseRomImages(*t, found);
    ASSERT_TRUE(PowerOn(*t));
    EXPECT_EQ(t->memory.basicRom[0], 9);
    const auto kernal = ReadBinaryFile(TestMachine::SharedRomFolder() + kKernalRomFile);
    EXPECT_TRUE(std::equal(kernal.begin(), kernal.end(), t->memory.kernalRom));
    EXPECT_EQ(t.host.statusText[0],
              "*ready* - using the free built-in CHARGEN, KERNAL ROMs; put the originals in "
              "~/.local/share/tovik/rom/");

    // The text follows XDG_DATA_HOME, and the Reset command shows it again.
    ScopedEnvironment data("XDG_DATA_HOME", "/data");
    UseRomImages(*t, FindRomImages(host, Folders()));
    PowerOn(*t);
    EXPECT_EQ(t.host.statusText[0],
              "*ready* - using the free built-in CHARGEN, KERNAL ROMs; put the originals in /data/tovik/rom/");
}

TEST_F(RomSearch, AFoundFileThatDisappearsFallsBackOnTheBuiltInImage) {
    Put("work/rom/kernal.901227-03.bin", 7);
    TestMachine t{""};
    UseRomImages(*t, FindRomImages(host, Folders()));
    ASSERT_TRUE(PowerOn(*t));
    EXPECT_EQ(t->memory.kernalRom[0], 7);
    std::filesystem::remove(folder.File("work/rom/kernal.901227-03.bin"));
    ASSERT_TRUE(PowerOn(*t));
    // A program built without the free images leaves the KERNAL zero.
    const std::span<const uint8_t> builtIn = BuiltInRomImage(kRomKernal);
    EXPECT_EQ(t->memory.kernalRom[0], builtIn.empty() ? 0 : builtIn[0]);
}

}  // namespace
