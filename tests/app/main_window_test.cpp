/*
 * Opens the main window on the scripted host and compares what the host recorded with fixed
 * expectations: geometry, status fields, the whole menu tree, shortcut texts, error messages and
 * values read from the settings file. A test that wants other start values puts them in the front
 * end's settings or in the settings file first, because OpenWindow is what turns them into check
 * marks, menu texts and key codes. The failure cases use machines of their own and call
 * OpenMainWindow directly, since the fixture's OpenWindow asserts success.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/recent_files.h"
#include "tests/app/front_fixture.h"

namespace {

// One menu entry as the scripted host records it: "T" title, "S" submenu,
// "-" separator, otherwise the item's id.
struct Row {
    // 0 for a title in the menu bar, 1 for its entries, one more for each submenu around an entry;
    // "Up" under Emulation > Settings > Set Keys is 3.
    int depth;
    // Empty for a recent-file entry, whose id is counted up instead of written out.
    const char* kind;
    const char* text;
    bool checked;
};

}  // namespace

using MainWindow = FrontEndTest;

TEST_F(MainWindow, OpensAtTopLeftWithPictureAreaAndStatusBar) {
    OpenWindow();
    EXPECT_EQ(t.host.windowTitle, "Tovik");
    EXPECT_EQ(t.host.windowX, 0);
    EXPECT_EQ(t.host.windowY, 0);
    // The picture is 403 by 284 pixels and Scale 2× is the one ticked at the start: 2 * 403 = 806
    // wide, 2 * 284 = 568 high.
    EXPECT_EQ(t.host.innerWidth, 806);
    // 568 picture rows plus the status bar's own.
    EXPECT_EQ(t.host.innerHeight, 568 + t.host.StatusBarHeight());
    // The three fields fill the inner width exactly: 506 + 100 + 200 = 806.
    EXPECT_EQ(t.host.statusFieldWidths, (std::vector<int>{506, 100, 200}));
    EXPECT_TRUE(t.host.shortcutsRemoved);
    EXPECT_TRUE(t.host.messages.empty());
}

TEST_F(MainWindow, BuildsTheMenuTreeWithIdsAndCheckMarks) {
    OpenWindow();
    std::vector<Row> expected = {{0, "T", "File", false}, {1, "20", "Load...", false},
                                 {1, "S", "Recent Files", false}};
    // The dash here is the text of an unused recent entry, not a separator, so the kind stays
    // empty and the separator flag must be false.
    for (int i = 0; i < 20; ++i) expected.push_back({2, "", "-", false});
    // Ids are written as plain numbers, not as the kMenu constants, so renumbering a constant
    // fails here. They don't follow the order of the menu.
    const std::vector<Row> rest = {
        {1, "21", "Autostart", true},        {1, "-", "", false},
        {1, "44", "Attach disk image...", false}, {1, "45", "Detach disk image", false},
        {1, "60", "Attach cartridge image...", false}, {1, "61", "Detach cartridge", false},
        {1, "-", "", false},
        {1, "22", "Save State", false},      {1, "23", "Load State", false},
        {1, "-", "", false},                 {1, "24", "Paste Clipboard", false},
        {1, "-", "", false},
        {1, "71", "Next disk", false},       {1, "72", "Previous disk", false},
        {1, "73", "Add to flip list", false},
        {1, "-", "", false},                 {1, "25", "Quit", false},
        {1, "-", "", false},                 {0, "T", "Emulation", false},
        {1, "26", "Joystickport: 1", false}, {1, "27", "Joystickport: 2", true},
        {1, "48", "Swap Joystick Ports", false},
        {1, "S", "Settings", false},         {2, "28", "Joystick keys", false},
        {2, "S", "Set Keys", false},         {3, "29", "Up", false},
        {3, "30", "Down", false},            {3, "31", "Left", false},
        {3, "32", "Right", false},           {3, "33", "Fire", false},
        {2, "S", "Set Keys, Other Port", false}, {3, "50", "Up", false},
        {3, "51", "Down", false},            {3, "52", "Left", false},
        {3, "53", "Right", false},           {3, "54", "Fire", false},
        {2, "-", "", false},                 {2, "49", "Symbolic Key Map", false},
        {2, "70", "True drive", true},
        {2, "-", "", false},                 {2, "S", "Machine", false},
        {3, "80", "Simplified C64", true},   {3, "81", "C64 (PAL)", false},
        {3, "82", "C64C (PAL)", false},      {2, "S", "SID", false},
        {3, "83", "Board's own", true},      {3, "84", "6581", false},
        {3, "85", "8580", false},
        {1, "-", "", false},                 {1, "34", "Vsync", true},
        {1, "46", "Warp", false},            {1, "47", "Warp while loading", true},
        {1, "-", "", false},                 {1, "35", "Sound", true},
        {1, "-", "", false},                 {1, "36", "Reset", false},
        {1, "-", "", false},                 {1, "41", "Pause", false},
        {0, "T", "View", false},             {1, "37", "Fullscreen", false},
        {1, "-", "", false},                 {1, "38", "Scale 1\xC3\x97", false},
        {1, "39", "Scale 2\xC3\x97", true}, {1, "40", "Scale 3\xC3\x97", false},
        {0, "T", "Help", false},             {1, "42", "Keyboard", false},
        {1, "43", "About", false},
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    // Must stop the test on a mismatch: the loop below indexes the host's menu by the expected
    // size and would read past the end of a shorter one.
    ASSERT_EQ(t.host.menu.size(), expected.size());

    // The host maps ids to positions; turned round, the id can be looked up by row.
    std::map<std::size_t, int> idAt;
    for (const auto& [id, index] : t.host.menuIndexById) idAt[index] = id;
    // Counts the recent entries only: rows 3 to 22 must carry ids 0 to 19, in order.
    int recent = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& entry = t.host.menu[i];
        const Row& row = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(entry.depth, row.depth);
        EXPECT_EQ(entry.text, row.text);
        EXPECT_EQ(entry.checked, row.checked);
        // A std::string, so that the comparisons below go by content and not by pointer.
        const std::string kind = row.kind;
        EXPECT_EQ(entry.title, kind == "T");
        EXPECT_EQ(entry.submenu, kind == "S");
        EXPECT_EQ(entry.separator, kind == "-");
        if (kind.empty()) {
            EXPECT_EQ(idAt[i], recent++);
        } else if (kind != "T" && kind != "S" && kind != "-") {
            // Reached only by kinds that are numbers; std::stoi would throw on "T", "S" or "-".
            EXPECT_EQ(idAt[i], std::stoi(kind));
        }
    }
    // The commands with keys of their own show them.
    const std::map<int, std::string> shortcuts = {
        {kMenuLoad, "Alt+L"},  {kMenuAttach, "Alt+A"},    {kMenuReset, "Alt+R"},
        {kMenuPause, "F12"},   {kMenuWarp, "Alt+W"},      {kMenuQuit, "Alt+Q"},
        {kMenuFullScreen, "F11"}, {kMenuSwapPorts, "Alt+J"},
        {kMenuNextDisk, "Alt+N"},
    };
    // The whole map is compared, so a shortcut text on any further item fails too.
    EXPECT_EQ(t.host.shortcutTexts, shortcuts);
}

TEST_F(MainWindow, CheckMarksFollowTheStartValues) {
    // The setting counts ports from 0, the menu from 1: 0 ticks "Joystickport: 1".
    m.front.settings.joystickPort = 0;
    m.front.settings.vsyncOn = 0;
    m.front.settings.soundOn = 0;
    OpenWindow();
    EXPECT_TRUE(Checked(kMenuJoystickPort1));
    EXPECT_FALSE(Checked(kMenuJoystickPort2));
    EXPECT_FALSE(Checked(kMenuVsync));
    EXPECT_FALSE(Checked(kMenuSound));
    EXPECT_TRUE(Checked(kMenuAutostart));
}

TEST_F(MainWindow, EachSetupFailureShowsItsMessageAndFails) {
    const struct {
        // A pointer to member lets each row name the one host step that is to fail.
        bool ScriptedHost::*flag;
        const char* text;
    } cases[] = {
        {&ScriptedHost::failOpenWindow, "OpenWindow failed"},
        {&ScriptedHost::failStatusBar, "CreateStatusBar failed"},
        {&ScriptedHost::failScreen, "OpenWindowedScreen failed"},
        {&ScriptedHost::failMenu, "CreateMenu failed"},
    };
    for (const auto& c : cases) {
        // A new machine for each row, so neither the flag nor the message of one case reaches the
        // next.
        TestMachine machine;
        machine.host.*c.flag = true;
        EXPECT_FALSE(OpenMainWindow(*machine));
        // Exactly one message: the step that failed is reported and no later one adds its own. The
        // assert also guards the index below.
        ASSERT_EQ(machine.host.messages.size(), 1u) << c.text;
        const auto& message = machine.host.messages[0];
        EXPECT_EQ(message.title, "");
        EXPECT_EQ(message.text, c.text);
        EXPECT_TRUE(message.errorIcon);
        EXPECT_EQ(message.buttons, MessageButtons::Ok);
    }
}

TEST_F(MainWindow, WithoutSettingsFileRecentEntriesStayDashes) {
    OpenWindow();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(MenuText(i), "-");
    EXPECT_FALSE(folder.Exists(kSettingsFileName));  // reading creates nothing
}

TEST_F(MainWindow, ReadsRecentFileNamesAndJoystickKeys) {
    // The recent paths cover a relative path, an absolute one, one with backslashes and a bare
    // name; the menu shows just the last part of each. JoystickFire is left out on purpose to
    // reach its default.
    const std::string text = kBomLine +
                             "[Quickload]\r\nRecent0 = games/a.prg\r\nRecent1 = /abs/path/b.prg\r\n"
                             "Recent2 = C:\\Emu\\c.prg\r\nRecent3 = d.prg\r\n"
                             "[JoystickKeys]\r\nJoystickUp = 300\r\nJoystickDown = many\r\n"
                             "JoystickLeft = 30\r\nJoystickRight = -1\r\n";
    WriteSettings(text);
    OpenWindow();
    EXPECT_EQ(MenuText(0), "a.prg");
    EXPECT_EQ(MenuText(1), "b.prg");
    EXPECT_EQ(MenuText(2), "c.prg");
    EXPECT_EQ(MenuText(3), "d.prg");
    EXPECT_EQ(MenuText(4), "-");
    // 300 - 256 = 44, "many" is no number and gives 0, 30 stays as it is, and -1 wraps to 255.
    const uint8_t expected[5] = {44, 0, 30, 255, 157};  // modulo 256; fire from its default
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.front.settings.joystickKeys[i], expected[i]) << i;
    EXPECT_EQ(Settings(), text);  // nothing written
}
