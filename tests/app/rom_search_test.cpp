// The ROM search: --roms, rom/, the user's data folder, other emulators'
// folders, each under every usual name, each image on its own; the originals
// only as a whole set, else the built-in free images with a status text that
// names what was found and what is missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "app/builtin_roms.h"
#include "app/rom_search.h"
#include "core/driver.h"
#include "core/memory.h"
#include "tests/app/scoped_environment.h"
#include "tests/app/temp_folder.h"
#include "tests/support/test_machine.h"

namespace {

// Gives the ROM search a private world to look in: a temporary folder stands in for the home
// folder, the current folder and the system root, so ROMs installed on the real machine can't
// change a result. Tests put files of one repeated byte there, build the folder list, search it
// and hand the result to a machine. Power-on then loads the images, and the fill byte found in ROM
// memory tells which file was read. Several tests also check the status text, which reports when
// the built-in images stand in.
class RomSearch : public ::testing::Test {
protected:
    // The home variable needs the folder's path, so this relies on the folder being declared, and
    // so built, before it. With XDG_DATA_HOME unset the user's ROM folder falls back to
    // .local/share under that home.
    RomSearch() : home_("HOME", folder.File("home")), data_("XDG_DATA_HOME", std::nullopt) {
        previous_ = std::filesystem::current_path();
        // The folder must exist before it can become the current one, or current_path throws.
        std::filesystem::create_directories(folder.File("work"));
        std::filesystem::current_path(folder.File("work"));
    }
    // Leaves the temporary folder before the members are destroyed, as the folder deletes itself
    // then and later tests would be left in a current folder that is gone.
    ~RomSearch() override { std::filesystem::current_path(previous_); }

    // A ROM file of one repeated byte.
    void Put(const std::string& relative, uint8_t fill, std::size_t size = 8192) {
        // The search's relative "rom/" is reached here as "work/rom/", since work is the current
        // folder. The default size suits KERNAL and BASIC; character images need 4096 bytes and
        // DOS images 16384.
        const std::filesystem::path path = folder.File(relative);
        std::filesystem::create_directories(path.parent_path());
        folder.Write(relative, std::vector<uint8_t>(size, fill));
    }
    // The second argument is put before the /usr folders, which keeps them inside the temporary
    // folder. An empty roms adds no entry, so "rom/" then comes first.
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
    const std::vector<std::string> expected = {
        "given/",
        "rom/",
        "/data/tovik/rom/",
        home + "/.local/share/vice/C64/",
        system + "/usr/share/vice/C64/",
        system + "/usr/lib/vice/C64/",
        system + "/usr/local/share/vice/C64/",
    };
    // Stops the test on a wrong count, as the loop below would otherwise read past the end of a
    // shorter list.
    ASSERT_EQ(folders.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(folders[i].path, expected[i]);
    // A relative XDG_DATA_HOME is ignored, as the XDG rules say.
    ScopedEnvironment relative("XDG_DATA_HOME", "data");
    // Index 1 is the user's folder here, not 2 as above, because no --roms folder was given.
    EXPECT_EQ(Folders()[1].path, home + "/.local/share/tovik/rom/");
}

TEST_F(RomSearch, DosRomIsTheFirstWholeImageUnderItsNames) {
    EXPECT_EQ(FindDosRom(host, Folders()), "");
    Put("given/dos1541", 1, 16383);  // too short: passed over
    Put("work/rom/dos1541ii-251968-03.bin", 2, 16384);
    Put("home/.local/share/tovik/rom/dos1541-325302-01+901229-05.bin", 3, 16384);
    // Folder order counts before name order: rom/ wins with its one name although the user's
    // folder holds a whole image under another.
    EXPECT_EQ(FindDosRom(host, Folders(folder.File("given"))), "rom/dos1541ii-251968-03.bin");
    Put("given/dos1541-325302-01+901229-05.bin", 4, 16384);
    const std::string path = FindDosRom(host, Folders(folder.File("given")));
    EXPECT_EQ(path, folder.File("given/dos1541-325302-01+901229-05.bin"));

    TestMachine t{""};
    ASSERT_TRUE(UseDosRom(*t, host, path));
    // 0x3FFF is the last of the 16384 bytes, so a 4 there shows that the image was loaded to its
    // end.
    EXPECT_EQ(t->machine.realDrive.rom[0x3FFF], 4);
    // The file one byte short is refused, and the ROM loaded before stays in place.
    EXPECT_FALSE(UseDosRom(*t, host, folder.File("given/dos1541")));
    EXPECT_EQ(t->machine.realDrive.rom[0], 4);
}

TEST_F(RomSearch, EachImageIsTakenFromTheFirstFolderThatHasIt) {
    // KERNAL and BASIC each lie in two folders with different fill bytes, so taking the later copy
    // would show; the character image is only in the last of the three folders.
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
    // Only the paths are handed over here; the files are read at power-on, so this must come
    // first.
    UseRomImages(*t, found);
    ASSERT_TRUE(PowerOn(*t));
    EXPECT_EQ(t->machine.memory.kernalRom[0], 1);
    EXPECT_EQ(t->machine.memory.basicRom[0], 3);
    EXPECT_EQ(t->machine.memory.characterRom[0], 5);
    EXPECT_EQ(t.host.statusText[0], "*ready*");
}

TEST_F(RomSearch, EveryFolderTakesEveryUsualNameOwnNamesFirst) {
    // The other names in --roms and in the user's folder, the own names in
    // another emulator's folder; within a folder the own name wins, then the
    // newer other name, then the older one.
    Put("given/kernal-901227-03.bin", 1);
    // Both names are in one folder, so only the order of names can decide: fill 1 must win over
    // fill 2.
    Put("given/kernal", 2);
    Put("home/.local/share/tovik/rom/chargen", 3, 4096);
    Put("system/usr/share/vice/C64/basic.901226-01.bin", 4);
    Put("system/usr/share/vice/C64/basic-901226-01.bin", 5);
    const RomSearchResult found = FindRomImages(host, Folders(folder.File("given")));
    EXPECT_EQ(found.path[kRomKernal], folder.File("given/kernal-901227-03.bin"));
    EXPECT_EQ(found.path[kRomCharacters], folder.File("home/.local/share/tovik/rom/chargen"));
    EXPECT_EQ(found.path[kRomBasic], folder.File("system/usr/share/vice/C64/basic.901226-01.bin"));

    TestMachine t{""};
    UseRomImages(*t, found);
    ASSERT_TRUE(PowerOn(*t));
    EXPECT_EQ(t->machine.memory.kernalRom[0], 1);
    EXPECT_EQ(t->machine.memory.characterRom[0], 3);
    EXPECT_EQ(t.host.statusText[0], "*ready*");
}

TEST_F(RomSearch, OriginalsAreUsedOnlyAsAWholeSet) {
    if (BuiltInRomImage(kRomKernal).empty()) GTEST_SKIP() << "the program was built without the free images";
    // Kept for comparing whole images below, since one original among built-in ones would show up
    // as a difference.
    const auto builtInKernal = BuiltInRomImage(kRomKernal);
    const auto builtInBasic = BuiltInRomImage(kRomBasic);
    struct Case {
        std::vector<std::string> files;  // in rom/
        std::string note;
    };
    // The note shortens the home folder to "~", so the expected text doesn't depend on the
    // temporary path.
    const std::string user = "~/.local/share/tovik/rom/";
    const Case cases[] = {
        {{"kernal-901227-03.bin"},
         "free built-in ROMs: found rom/kernal-901227-03.bin; missing basic.901226-01.bin, "
         "characters.901225-01.bin (all three belong in " + user + ")"},
        {{"basic", "chargen"},
         "free built-in ROMs: found rom/basic, rom/chargen; missing kernal.901227-03.bin (all three belong in " +
             user + ")"},
        {{}, "free built-in ROMs; for the originals put basic.901226-01.bin, characters.901225-01.bin, "
             "kernal.901227-03.bin in " + user},
    };
    for (const Case& c : cases) {
        // Without this the KERNAL of the first case would join the BASIC and character files of
        // the second and make a whole set, and the originals would be used.
        std::filesystem::remove_all(folder.File("work/rom"));
        // Only "chargen" starts with "char" and gets 4096 bytes; a wrong size would make it count
        // as missing.
        for (const std::string& name : c.files) Put("work/rom/" + name, 9, name.find("char") == 0 ? 4096 : 8192);
        const RomSearchResult found = FindRomImages(host, Folders());
        TestMachine t{""};
        UseRomImages(*t, found);
        ASSERT_TRUE(PowerOn(*t));
        // No mixture: every image is the built-in one.
        EXPECT_TRUE(std::equal(builtInKernal.begin(), builtInKernal.end(), t->machine.memory.kernalRom));
        EXPECT_TRUE(std::equal(builtInBasic.begin(), builtInBasic.end(), t->machine.memory.basicRom));
        EXPECT_EQ(t.host.statusText[0], "*ready* - " + c.note);
    }
}

TEST_F(RomSearch, TheNoteFollowsXdgDataHomeAndEveryResetShowsIt) {
    if (BuiltInRomImage(kRomKernal).empty()) GTEST_SKIP() << "the program was built without the free images";
    Put("work/rom/basic.901226-01.bin", 9);
    Put("work/rom/characters.901225-01.bin", 0, 0);  // an empty file is no image
    ScopedEnvironment data("XDG_DATA_HOME", "/data");
    TestMachine t{""};
    // With the KERNAL absent and the character file empty, only BASIC counts as found, so the set
    // is incomplete.
    UseRomImages(*t, FindRomImages(host, Folders()));
    PowerOn(*t);
    // Clears the text of the first power-on, so what is checked below can only come from the
    // second.
    t.host.statusText[0].clear();
    PowerOn(*t);
    EXPECT_EQ(t.host.statusText[0],
              "*ready* - free built-in ROMs: found rom/basic.901226-01.bin; missing characters.901225-01.bin, "
              "kernal.901227-03.bin (all three belong in /data/tovik/rom/)");
}

TEST_F(RomSearch, AFoundFileThatDisappearsFallsBackOnTheBuiltInImage) {
    Put("work/rom/kernal.901227-03.bin", 7);
    Put("work/rom/basic.901226-01.bin", 8);
    Put("work/rom/characters.901225-01.bin", 6, 4096);
    TestMachine t{""};
    UseRomImages(*t, FindRomImages(host, Folders()));
    ASSERT_TRUE(PowerOn(*t));
    EXPECT_EQ(t->machine.memory.kernalRom[0], 7);
    // The search isn't run again: the machine still holds the path of a file that is now gone, and
    // the next power-on has to cope with that.
    std::filesystem::remove(folder.File("work/rom/kernal.901227-03.bin"));
    ASSERT_TRUE(PowerOn(*t));
    // A program built without the free images leaves the KERNAL zero.
    const std::span<const uint8_t> builtIn = BuiltInRomImage(kRomKernal);
    // The built-in image may be empty, and reading its first byte would then be out of bounds,
    // hence the test before it.
    EXPECT_EQ(t->machine.memory.kernalRom[0], builtIn.empty() ? 0 : builtIn[0]);
}

}  // namespace
