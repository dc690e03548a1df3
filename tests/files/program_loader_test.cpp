/*
 * Checks how a program file reaches the emulated machine's memory and how the recent list
 * remembers it. The path helpers are tested on plain strings. The load tests write small files to
 * a temporary folder, call LoadProgram directly and then read RAM, registers, paste queue and
 * status bar. The recent-list tests go through menu commands instead: the dialog's answer is
 * queued on the test host first, and the settings file and menu texts are compared afterwards. The
 * last test needs real ROMs, because only a running BASIC can act on the typed keys.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/emulator.h"
#include "app/status_message.h"
#include "app/app.h"
#include "app/recent_files.h"
#include "core/board.h"
#include "core/memory.h"
#include "input/input.h"
#include "app/program_loader.h"
#include "tests/files/run_frames.h"
#include "tests/app/front_fixture.h"

namespace {

// Builds a program file: two bytes of load address, low byte first, then dataBytes copies of fill.
// The end address in the tests follows from it: Program(0x0801, 0x0A00) fills 0801 to 1200, so
// loading ends at 1201.
std::vector<uint8_t> Program(uint16_t load, std::size_t dataBytes, uint8_t fill = 0xEA) {
    std::vector<uint8_t> bytes(2 + dataBytes, fill);
    bytes[0] = static_cast<uint8_t>(load);
    bytes[1] = static_cast<uint8_t>(load >> 8);
    return bytes;
}

// Reads a little-endian pointer from RAM. The sum address + 1 is an int and doesn't wrap at FFFF,
// so the address must be below that; the tests pass zero-page addresses.
uint16_t Word(const Emulator& m, uint16_t address) {
    return static_cast<uint16_t>(m.machine.memory.ram[address] | (m.machine.memory.ram[address + 1] << 8));
}

// Copies the pending paste events into plain pairs, which EXPECT_EQ can compare as a whole and
// print when they differ.
std::vector<std::pair<int, int>> Queue(const Emulator& m) {
    std::vector<std::pair<int, int>> events;
    for (const PasteEvent& e : m.keyboard.pasteQueue) events.emplace_back(e.action, e.code);
    return events;
}

// "pN.prg", and the settings line "RecentK = games/pN.prg".
std::string ProgramName(int n) {
    std::string name = "p";
    name += std::to_string(n);
    name += ".prg";
    return name;
}
std::string RecentLine(int slot, int program) {
    std::string line = "Recent";
    line += std::to_string(slot);
    line += " = games/";
    line += ProgramName(program);
    line += "\r\n";
    return line;
}

}  // namespace

// The separator is an argument, so Windows paths can be tested on any host. It also picks the case
// rule: with '/' the folder must match exactly, while with '\\' "c:\emu\main" counts as
// "C:\Emu\Main".
TEST(RelativePath, MakesPathsInsideTheProgramFolderRelativeAndKeepsOthersWhole) {
    const struct {
        const char* base;
        const char* target;
        char separator;
        const char* expected;
    } cases[] = {
        {"/emu/main/", "/emu/main/games/a.prg", '/', "games/a.prg"},
        {"/emu/main/", "/emu/games/a.prg", '/', "/emu/games/a.prg"},
        {"/emu/main/", "/emu/maps/a.prg", '/', "/emu/maps/a.prg"},
        {"/emu/main/", "/emu/main/a.prg", '/', "a.prg"},
        {"/emu/main/", "/emu/mainly/a.prg", '/', "/emu/mainly/a.prg"},  // "main" is no folder of it
        {"/emu/main/tovik", "/emu/main/x/a.prg", '/', "x/a.prg"},  // base's folder part
        {"/emu/main/", "/other/a.prg", '/', "/other/a.prg"},
        {"/emu/main/", "/Emu/Main/a.prg", '/', "/Emu/Main/a.prg"},  // case matters here
        {"/emu/main/", "games/a.prg", '/', "games/a.prg"},        // already relative
        {"/emu/main/", "../games/a.prg", '/', "../games/a.prg"},
        {"/emu/main/", "a.prg", '/', "a.prg"},
        {"/emu/main/", "", '/', ""},
        {"C:\\Emu\\Main\\", "C:\\Emu\\Main\\games\\a.prg", '\\', "games\\a.prg"},
        {"C:\\Emu\\Main\\", "C:\\Emu\\Games\\a.prg", '\\', "C:\\Emu\\Games\\a.prg"},
        {"C:\\Emu\\Main\\", "C:\\Emu\\Maps\\a.prg", '\\', "C:\\Emu\\Maps\\a.prg"},
        {"C:\\Emu\\Main\\", "c:\\emu\\main\\a.prg", '\\', "a.prg"},
        {"C:\\Emu\\Main\\", "D:\\a.prg", '\\', "D:\\a.prg"},
        {"C:\\Emu\\Main\\", "games\\a.prg", '\\', "games\\a.prg"},
        {"C:\\Emu\\Main\\", "..\\Games\\a.prg", '\\', "..\\Games\\a.prg"},
    };
    for (const auto& c : cases) {
        // The message names base and target, since the row can't be told from the compared results
        // alone.
        EXPECT_EQ(RelativePath(c.base, c.target, c.separator), c.expected) << c.base << " " << c.target;
    }
}

// Both kinds of separator count whatever the host, and a text without one comes back whole. That
// includes "-", the text of an empty menu entry.
TEST(FileNamePart, TakesWhatFollowsTheLastSeparator) {
    EXPECT_EQ(FileNamePart("games/a.prg"), "a.prg");
    EXPECT_EQ(FileNamePart("C:\\Emu\\b.prg"), "b.prg");
    EXPECT_EQ(FileNamePart("c.prg"), "c.prg");
    EXPECT_EQ(FileNamePart("-"), "-");
}

using LoadProgramTest = FrontEndTest;

TEST_F(LoadProgramTest, BasicAutostartSetsPointersAndTypesRun) {
    const std::string path = folder.Write("game.prg", Program(0x0801, 0x0A00));
    QueueKey(m.keyboard, 18);  // a paste under way is discarded
    // A value no loader would leave here, so the later check of AE proves that the load wrote the
    // pointer.
    PokeRamWord(m.machine, 0xAE, 0x5A5A);
    ASSERT_NE(LoadProgram(m, path, true), 0);
    EXPECT_EQ(m.machine.memory.ram[0x0800], 0);
    EXPECT_EQ(m.machine.memory.ram[0x0801], 0xEA);
    EXPECT_EQ(m.machine.memory.ram[0x1200], 0xEA);
    // The first byte after the program is still 0: 0801 + 0A00 = 1201 is one past the last byte
    // stored.
    EXPECT_EQ(m.machine.memory.ram[0x1201], 0);
    // BASIC's own pointers: 2B is the start of the program, and 2D, 2F and 31 are the start of
    // variables, the start of arrays and the end of arrays. All three must lie behind the program,
    // or BASIC's variables would overwrite it.
    EXPECT_EQ(Word(m, 0x2B), 0x0801);
    EXPECT_EQ(Word(m, 0x2D), 0x1201);
    EXPECT_EQ(Word(m, 0x2F), 0x1201);
    EXPECT_EQ(Word(m, 0x31), 0x1201);
    EXPECT_EQ(Word(m, 0xAE), 0x1201) << "LOAD's end pointer";
    // Four keys, R, U, N and RETURN, each with one event of action 1 and one of action 0. The key
    // queued before the load must be missing, or it would be typed in front of RUN.
    EXPECT_EQ(Queue(m), (std::vector<std::pair<int, int>>{
                            {1, 0x21}, {0, 0x21}, {1, 0x36}, {0, 0x36}, {1, 0x47}, {0, 0x47}, {1, 1}, {0, 1}}));
    EXPECT_EQ(t.host.statusText[0], "game.prg loaded (801 - 1201)");
    // The name proposed for a saved state comes from the program's name, with the extension
    // replaced.
    EXPECT_EQ(m.front.stateDialogPath, "state/game.bin");
}

// The BASIC pointers and LOAD's zero-page results are set here too, so a RUN typed by hand would
// find the program. Only the start is left out: PC keeps its marker value 1234 and no key is
// queued.
TEST_F(LoadProgramTest, WithoutAutostartLoadsAsLoadDoesAndStartsNothing) {
    const std::string path = folder.Write("game.v2.prg", Program(0x0801, 0x0A00));
    m.machine.cpu.PC = 0x1234;
    PokeRamWord(m.machine, 0xAE, 0x5A5A);
    ASSERT_NE(LoadProgram(m, path, false), 0);
    EXPECT_EQ(Word(m, 0x2D), 0x1201);
    EXPECT_EQ(Word(m, 0xAE), 0x1201);
    EXPECT_EQ(m.machine.memory.ram[0xBA], 8) << "the device LOAD used";
    EXPECT_EQ(m.machine.memory.ram[0x90], 0x40) << "end of file";
    EXPECT_EQ(+m.machine.cpu.PC, 0x1234);
    EXPECT_TRUE(m.keyboard.pasteQueue.empty());
    EXPECT_EQ(t.host.statusText[0], "game.v2.prg loaded (801 - 1201)");
    // Only the last extension is replaced; "v2" belongs to the name.
    EXPECT_EQ(m.front.stateDialogPath, "state/game.v2.bin");
}

// The start is a plain jump: PC takes the load address, while A and SP keep the values set before,
// which a reset would not promise. The file has no extension, so the state name simply gains one.
TEST_F(LoadProgramTest, MachineCodeAutostartJumpsToTheLoadAddress) {
    const std::string path = folder.Write("code", Program(0xC000, 3));
    m.machine.cpu.A = 0x11;
    m.machine.cpu.SP = 0xF0;
    ASSERT_NE(LoadProgram(m, path, true), 0);
    EXPECT_EQ(+m.machine.cpu.PC, 0xC000);
    EXPECT_EQ(Word(m, 0xAE), 0xC003) << "LOAD's end pointer";
    EXPECT_EQ(m.machine.cpu.A, 0x11);
    EXPECT_EQ(m.machine.cpu.SP, 0xF0);
    EXPECT_TRUE(m.keyboard.pasteQueue.empty());
    EXPECT_EQ(t.host.statusText[0], "code loaded (C000 - C003)");
    EXPECT_EQ(m.front.stateDialogPath, "state/code.bin");
}

// A file or image that can't be loaded changes nothing but the status bar,
// which says why; a cancelled dialog's empty path says nothing.
TEST_F(LoadProgramTest, UnloadableFilesSayWhyAndChangeNothing) {
    // A folder with a program's extension: the name looks loadable, so the refusal has to come
    // from trying to read it.
    std::filesystem::create_directories(folder.File("folder.prg"));
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {folder.Write("empty.prg", {}), "empty.prg could not be loaded: the file is empty"},
        {folder.Write("one.prg", {0x08}), "one.prg could not be loaded: one byte is too short for a load address"},
        {folder.File("missing.prg"), "missing.prg could not be loaded: No such file or directory"},
        {folder.File("folder.prg"), "folder.prg could not be loaded: Is a directory"},
        // Images that can't be opened say so the same way.
        {folder.File("missing.d64"), "missing.d64 could not be loaded: No such file or directory"},
        {folder.File("missing.d64") + ":GAME", "missing.d64 could not be loaded: No such file or directory"},
        {folder.File("missing.t64"), "missing.t64 could not be loaded: No such file or directory"},
        {folder.File("missing.p00"), "missing.p00 could not be loaded: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SetStatusMessage(m, "before");
        std::string error;
        // The error text handed to the caller must equal the one in the status bar. The null
        // argument shows that a caller needn't ask for the loaded name.
        EXPECT_EQ(LoadProgram(m, c.path, true, nullptr, &error), 0);
        EXPECT_EQ(t.host.statusText[0], c.message);
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(m.front.stateDialogPath, "");
        // The single byte 08 of one.prg, read as an address with a high byte of 0, would point
        // here.
        EXPECT_EQ(m.machine.memory.ram[0x0008], 0);
    }
    SetStatusMessage(m, "before");
    EXPECT_EQ(LoadProgram(m, "", true), 0);
    EXPECT_EQ(t.host.statusText[0], "before");

    // Just a load address: nothing stored, but loaded.
    const std::string path = folder.Write("empty.prg", Program(0xC000, 0));
    // The result is nonzero although no data follows the address, so callers can tell this from a
    // failure. Start and end are then the same, C000.
    EXPECT_NE(LoadProgram(m, path, false), 0);
    EXPECT_EQ(t.host.statusText[0], "empty.prg loaded (C000 - C000)");
}

// From FFF0 only 16 of the 32 bytes fit. The other 16 must not wrap round to 0000 to 000F, where
// they would overwrite the zero page. The end address 10000 is shown in 16 bits, hence "FFF0 - 0".
TEST_F(LoadProgramTest, BytesBeyondTheEndOfRamAreDropped) {
    std::vector<uint8_t> bytes = Program(0xFFF0, 32, 0x77);
    const std::string path = folder.Write("wrap.prg", bytes);
    ASSERT_NE(LoadProgram(m, path, false), 0);
    EXPECT_EQ(m.machine.memory.ram[0xFFF0], 0x77);
    EXPECT_EQ(m.machine.memory.ram[0xFFFF], 0x77);
    for (int a = 0; a < 16; ++a) EXPECT_EQ(m.machine.memory.ram[a], 0) << a;
    EXPECT_EQ(m.machine.memory.colourRam[0], 0);  // the record after RAM stays untouched
    EXPECT_EQ(t.host.statusText[0], "wrap.prg loaded (FFF0 - 0)");

    // Larger than the whole address space.
    const std::string big = folder.Write("big.prg", Program(0x0000, 70000, 0x42));
    // Of 70000 bytes 65536 are stored and 4464 dropped. The end is again 10000, shown as 0.
    ASSERT_NE(LoadProgram(m, big, false), 0);
    EXPECT_EQ(m.machine.memory.ram[0x0000], 0x42);
    EXPECT_EQ(m.machine.memory.ram[0xFFFF], 0x42);
    EXPECT_EQ(m.machine.memory.colourRam[0], 0);
    EXPECT_EQ(t.host.statusText[0], "big.prg loaded (0 - 0)");
}

// The recent list: Load... and the recent entries. The current directory is
// another folder than the program's, as when the program is started from
// elsewhere: entries are relative to the program folder and opened so.
class RecentFiles : public FrontEndTest {
protected:
    // The old current directory is saved before it is changed. TearDown goes back to it before
    // elsewhere_ is destroyed, so the process isn't left standing in a temporary folder.
    void SetUp() override {
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(elsewhere_.Folder());
        std::filesystem::create_directories(folder.File("games"));
        OpenWindow();
        // Loaded at once, not started: an autostart resets and waits (app/autostart.h).
        t.host.SetMenuItemChecked(kMenuAutostart, false);
    }
    void TearDown() override { std::filesystem::current_path(saved_); }

    // A program in games/, chosen through "Load...".
    void LoadThroughMenu(const std::string& name) {
        // The answer must be queued before the command runs, as the dialog takes it during the
        // call. The one data byte EA lands at C000, which is what tests look for to see that a
        // load took place.
        t.host.openDialogAnswers.push_back(folder.Write("games/" + name, Program(0xC000, 1)));
        RunMenuCommand(m, kMenuLoad);
    }
    // The settings file without the dialog's folder.
    std::string RecentSettings() const {
        std::string text = Settings();
        const auto start = text.find("[Dialogs]");
        if (start == std::string::npos) return text;
        // The search starts one character later so that it doesn't find the bracket of "[Dialogs]"
        // itself. If no other section follows, the rest of the text is cut.
        const auto end = text.find('[', start + 1);
        return text.erase(start, end == std::string::npos ? std::string::npos : end - start);
    }
    // The settings text for count programs loaded in the order p0, p1 and so on, newest first:
    // Recents(3) lists p2, p1, p0.
    std::string Recents(int count) const {
        std::string text = kBomLine + "[Quickload]\r\n";
        for (int i = 0; i < count; ++i) text += RecentLine(i, count - 1 - i);
        return text;
    }

private:
    TempFolder elsewhere_;
    std::filesystem::path saved_;
};

TEST_F(RecentFiles, FirstLoadCreatesTheSettingsFileWithOneEntry) {
    LoadThroughMenu("a.prg");
    ASSERT_EQ(t.host.dialogs.size(), 1u);
    // Title and starting folder of the dialog. The folder is empty as long as no settings remember
    // one.
    EXPECT_EQ(t.host.dialogs[0], (std::pair<std::string, std::string>{"Load", ""}));
    EXPECT_EQ(Settings(), kBomLine + "[Quickload]\r\nRecent0 = games/a.prg\r\n[Dialogs]\r\nFolder = " +
                              folder.File("games") + "\r\n");
    EXPECT_EQ(MenuText(0), "a.prg");
    EXPECT_EQ(MenuText(1), "-");
    EXPECT_EQ(m.machine.memory.ram[0xC000], 0xEA);
    EXPECT_EQ(t.host.windowTitle, "Tovik - a.prg");
    // The next dialog opens where the last one was left.
    LoadThroughMenu("b.prg");
    EXPECT_EQ(t.host.dialogs[1].second, folder.File("games"));
}

// A file outside the program folder is stored whole: installing the program
// elsewhere breaks no entry, and the menu shows no "../". An entry stored
// relative by an earlier version is stored whole once it is chosen.
TEST_F(RecentFiles, FilesOutsideTheProgramFolderAreStoredWhole) {
    // A second temporary folder, so the file lies outside the program folder, which is folder.
    TempFolder other;
    const std::string path = other.Write("b.prg", Program(0xC000, 1));
    t.host.openDialogAnswers.push_back(path);
    RunMenuCommand(m, kMenuLoad);
    EXPECT_NE(RecentSettings().find("Recent0 = " + path + "\r\n"), std::string::npos) << Settings();

    const std::string upward = std::filesystem::relative(path, folder.Folder()).string();
    // Makes sure the entry really climbs out of the program folder; otherwise the test would prove
    // nothing about such entries.
    ASSERT_EQ(upward.substr(0, 3), "../");
    WriteSettings(kBomLine + "[Quickload]\r\nRecent0 = " + upward + "\r\n");
    // Cleared so that EA can only come back through the second load, not be left over from the
    // first.
    m.machine.memory.ram[0xC000] = 0;
    RunMenuCommand(m, 0);
    EXPECT_EQ(m.machine.memory.ram[0xC000], 0xEA);
    EXPECT_EQ(RecentSettings(), kBomLine + "[Quickload]\r\nRecent0 = " + path + "\r\n");
}

// An entry is only recorded after a successful load, so neither attempt even creates the settings
// file.
TEST_F(RecentFiles, CancelledOrFailedLoadChangesNothing) {
    RunMenuCommand(m, kMenuLoad);  // cancelled: empty path
    t.host.openDialogAnswers.push_back(folder.File("missing.prg"));
    RunMenuCommand(m, kMenuLoad);
    EXPECT_FALSE(folder.Exists(kSettingsFileName));
    EXPECT_EQ(MenuText(0), "-");
}

TEST_F(RecentFiles, TwentyFirstFileDropsTheOldest) {
    for (int i = 0; i < 21; ++i) LoadThroughMenu(ProgramName(i));
    std::string expected = kBomLine + "[Quickload]\r\n";
    // The list has 20 slots. After p0 to p20, slot i holds p(20-i): slot 0 is p20, slot 19 is p1,
    // and p0 is gone.
    for (int i = 0; i < 20; ++i) expected += RecentLine(i, 20 - i);
    EXPECT_EQ(RecentSettings(), expected);
    EXPECT_EQ(MenuText(0), "p20.prg");
    EXPECT_EQ(MenuText(19), "p1.prg");
}

// A file already listed keeps its slot when it comes from "Load...": p1 stays second. The marker
// text in the menu would be lost if the menu were rebuilt.
TEST_F(RecentFiles, LoadingAListedFileLeavesListAndMenuAlone) {
    WriteSettings(Recents(3));
    t.host.SetMenuItemText(0, "unchanged");
    LoadThroughMenu("p1.prg");
    EXPECT_EQ(RecentSettings(), Recents(3));
    EXPECT_EQ(MenuText(0), "unchanged");
    EXPECT_EQ(t.host.statusText[0], "p1.prg loaded (C000 - C001)");
}

TEST_F(RecentFiles, ChosenEntryMovesToTheTopAndMenuShowsFullPaths) {
    for (int i = 0; i < 20; ++i) folder.Write("games/" + ProgramName(i), Program(0xC000, 1));
    WriteSettings(Recents(20));  // Recent k = games/p(19-k).prg
    // Goes through the host's event queue and HandleEvents, unlike the other tests, which run the
    // command directly.
    t.host.ChooseMenu(5);
    HandleEvents(m);
    EXPECT_EQ(t.host.statusText[0], "p14.prg loaded (C000 - C001)");
    // Slot 5 held p14 (19 - 5). It moves to the top, the five entries above it each go down one
    // slot, and those from slot 6 on stay where they were.
    const int order[20] = {14, 19, 18, 17, 16, 15, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    std::string expected = kBomLine + "[Quickload]\r\n";
    for (int i = 0; i < 20; ++i) {
        expected += RecentLine(i, order[i]);
        EXPECT_EQ(MenuText(i), "games/" + ProgramName(order[i]));
    }
    EXPECT_EQ(RecentSettings(), expected);
}

// An entry whose file is missing stays in the list and in its place. The menu isn't rebuilt
// either, so its text is still "-" although the settings were written with three entries.
TEST_F(RecentFiles, EmptyOrUnloadableEntryChangesNothing) {
    WriteSettings(Recents(3));
    SetStatusMessage(m, "before");
    RunMenuCommand(m, 7);  // no such entry
    EXPECT_EQ(t.host.statusText[0], "before");
    RunMenuCommand(m, 1);  // games/p1.prg does not exist
    EXPECT_EQ(RecentSettings(), Recents(3));
    EXPECT_EQ(t.host.statusText[0], "p1.prg could not be loaded: No such file or directory");
    EXPECT_EQ(MenuText(1), "-");
}

// A path the dialog gives relative to the current directory is stored
// relative to the program folder, and opens again from there.
TEST_F(RecentFiles, RelativeDialogPathIsStoredRelativeToTheProgramFolder) {
    const std::string path = folder.Write("games/a.prg", Program(0xC000, 1));
    // The path as seen from the current directory, which is not the program folder. Stored
    // unchanged, it would lead elsewhere when opened from there.
    const std::string fromHere =
        std::filesystem::relative(path, std::filesystem::current_path()).string();
    ASSERT_EQ(fromHere.substr(0, 3), "../");
    t.host.openDialogAnswers.push_back(fromHere);
    RunMenuCommand(m, kMenuLoad);
    EXPECT_EQ(RecentSettings(), kBomLine + "[Quickload]\r\nRecent0 = games/a.prg\r\n");
    m.machine.memory.ram[0xC000] = 0;
    RunMenuCommand(m, 0);
    EXPECT_EQ(m.machine.memory.ram[0xC000], 0xEA);
    EXPECT_EQ(t.host.statusText[0], "a.prg loaded (C000 - C001)");
}

// Settings that can't be written back say so; the file on disk stays as it
// was and the program stays loaded.
TEST_F(RecentFiles, SettingsThatCannotBeSavedSaySoAndStayWhole) {
    WriteSettings(Recents(3));
    // Set only once the old settings are in place, so that it is the load's update of the list
    // that fails.
    t.host.writeFailure = "No space left on device";
    LoadThroughMenu("new.prg");
    EXPECT_EQ(m.machine.memory.ram[0xC000], 0xEA);
    // This message replaces the one about the loaded program, since the settings are saved after
    // the load.
    EXPECT_EQ(t.host.statusText[0], "Settings could not be saved: No space left on device");
    EXPECT_EQ(RecentSettings(), Recents(3));

    // Without a settings file, the empty one can't be created either.
    std::filesystem::remove(folder.File(kSettingsFileName));
    LoadThroughMenu("other.prg");
    EXPECT_EQ(t.host.statusText[0], "Settings could not be saved: No space left on device");
    EXPECT_FALSE(folder.Exists(kSettingsFileName));
}

// End to end on the real ROMs: the typed RUN starts the BASIC program.
TEST(Autostart, TypedRunStartsTheBasicProgram) {
    SKIP_WITHOUT_FREE_ROMS();
    TempFolder folder;
    TestMachine t;
    Emulator& m = *t;
    ASSERT_TRUE(PowerOnUnpaced(m));
    RunFrames(m, 150);  // through the start-up to READY

    // 10 POKE 49152,42
    const std::vector<uint8_t> program = {0x01, 0x08, 0x0F, 0x08, 0x0A, 0x00, 0x97, '4', '9', '1', '5',
                                          '2',  ',',  '4',  '2',  0x00, 0x00, 0x00};
    // The 16 bytes behind the address fill 0801 to 0810, so the end is 811. The line's link 080F
    // points at the two zero bytes that end the program.
    ASSERT_NE(LoadProgram(m, folder.Write("poke.prg", program), true), 0);
    EXPECT_EQ(t.host.statusText[0], "poke.prg loaded (801 - 811)");
    // Time for the ROM to read the typed keys and run the line. 49152 is C000, so the 42 there
    // shows that the program ran, not merely that it was loaded.
    RunFrames(m, 60);
    EXPECT_EQ(m.machine.memory.ram[0xC000], 42);
}
