// Where the settings file lives (the XDG config folder, or beside the program
// for portable use), what it remembers besides the recent list (switches,
// window size, first-start joystick keys) and how a file that can't be
// written is reported.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/emulator.h"
#include "app/app.h"
#include "core/driver.h"
#include "app/remembered_settings.h"
#include "app/settings_location.h"
#include "tests/app/front_fixture.h"
#include "tests/app/scoped_environment.h"

namespace {

TEST(SettingsLocation, ConfigFolderUnlessAFileBesideTheProgramSaysPortable) {
    TempFolder folder;
    ScriptedHost host;
    const std::string program = folder.Folder() + "bin/";
    std::filesystem::create_directories(program);
    {
        ScopedEnvironment home("HOME", folder.Folder() + "home");
        ScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(SettingsPath(host, program), folder.Folder() + "home/.config/tovik/Tovik_settings.ini");
        ScopedEnvironment relative("XDG_CONFIG_HOME", "cfg");  // relative: ignored
        EXPECT_EQ(SettingsPath(host, program), folder.Folder() + "home/.config/tovik/Tovik_settings.ini");
    }
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", "/etc/xdg-user");
        EXPECT_EQ(SettingsPath(host, program), "/etc/xdg-user/tovik/Tovik_settings.ini");
        folder.WriteText("bin/Tovik_settings.ini", kBomLine);
        EXPECT_EQ(SettingsPath(host, program), program + "Tovik_settings.ini");
    }
}

class Remembered : public FrontEndTest {
protected:
    // A second start on the same settings file.
    std::unique_ptr<TestMachine> Restart() {
        auto next = std::make_unique<TestMachine>();
        (*next)->front.programFolder = folder.Folder();
        (*next)->front.settingsPath = m.front.settingsPath;
        EXPECT_TRUE(OpenMainWindow(**next));
        return next;
    }
};

TEST_F(Remembered, FirstStartGivesJoystickKeysSwitchedOffAndWritesNothing) {
    OpenWindow();
    const uint8_t expected[5] = {200, 208, 203, 205, 157};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.front.settings.joystickKeys[i], expected[i]) << i;
    EXPECT_FALSE(Checked(kMenuEnabled));
    EXPECT_EQ(m.front.settings.joystickKeysOn, 0);
    EXPECT_FALSE(folder.Exists(kSettingsFileName));
}

TEST_F(Remembered, SwitchesSurviveARestartInTheirOwnGroup) {
    OpenWindow();
    for (const int id : {kMenuJoystickPort1, kMenuVsync, kMenuSound, kMenuAutostart, kMenuEnabled,
                         kMenuSymbolicKeys, kMenuTrueDrive}) {
        RunMenuCommand(m, id);
    }
    EXPECT_EQ(Settings(), kBomLine +
                              "[Switches]\r\nJoystickPort = 1\r\nVsync = 0\r\nSound = 0\r\nAutostart = 0\r\n"
                              "Enabled = 1\r\nSymbolicKeys = 1\r\nWarpWhileLoading = 1\r\nTrueDrive = 0\r\n");

    auto next = Restart();
    Emulator& n = **next;
    EXPECT_EQ(n.front.settings.joystickPort, 0);
    EXPECT_EQ(n.front.settings.vsyncOn, 0);
    EXPECT_EQ(n.front.settings.soundOn, 0);
    EXPECT_EQ(n.front.settings.joystickKeysOn, 1);
    for (const int id : {kMenuJoystickPort2, kMenuVsync, kMenuSound, kMenuAutostart, kMenuTrueDrive}) {
        EXPECT_FALSE(next->host.Item(id)->checked) << id;
    }
    EXPECT_EQ(n.front.settings.trueDrive, 0);
    EXPECT_TRUE(next->host.Item(kMenuJoystickPort1)->checked);
    EXPECT_TRUE(next->host.Item(kMenuEnabled)->checked);
    EXPECT_TRUE(next->host.Item(kMenuSymbolicKeys)->checked);
    EXPECT_EQ(n.front.settings.symbolicKeys, 1);
}

// Help says the cursor keys and right Ctrl: so they are on a first start and
// after a restart whose settings file lacks them (one holding only switches),
// for both key sets; keys set later survive a restart, both sets.
TEST_F(Remembered, JoystickKeysAreTheSameOnAFirstStartAndAfterARestart) {
    const uint8_t first[5] = {200, 208, 203, 205, 157};
    const uint8_t other[5] = {72, 80, 75, 77, 82};
    OpenWindow();
    RunMenuCommand(m, kMenuVsync);  // the file exists now, with switches only
    ASSERT_TRUE(folder.Exists(kSettingsFileName));
    auto next = Restart();
    for (const Emulator* machine : {&m, &**next}) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(machine->front.settings.joystickKeys[i], first[i]) << i;
            EXPECT_EQ(machine->front.settings.otherJoystickKeys[i], other[i]) << i;
        }
    }
    t.host.PressKey(30);
    SetJoystickKey(m, 9, "Press Key: Fire (other port)");
    auto third = Restart();
    EXPECT_EQ((*third)->front.settings.otherJoystickKeys[4], 30);
    EXPECT_EQ((*third)->front.settings.joystickKeys[4], 157);
}

// Sound that is off only because no device could be opened stays on in the
// file, whatever is saved meanwhile: a later start with a device plays.
TEST_F(Remembered, SoundOffForWantOfADeviceStaysOnInTheFile) {
    t.audio.openResult = AudioOpenResult::OpenFailed;
    OpenWindow();
    EXPECT_FALSE(PowerOn(m));
    RunMenuCommand(m, kMenuSound);  // tried again, and failed
    EXPECT_FALSE(Checked(kMenuSound));
    RunMenuCommand(m, kMenuVsync);
    EXPECT_NE(Settings().find("Sound = 1\r\n"), std::string::npos) << Settings();
    EXPECT_EQ((*Restart())->front.settings.soundOn, 1);

    // Switched off by choice, it is remembered off.
    t.audio.openResult = AudioOpenResult::Ok;
    RunMenuCommand(m, kMenuSound);
    EXPECT_TRUE(Checked(kMenuSound));
    RunMenuCommand(m, kMenuSound);
    EXPECT_NE(Settings().find("Sound = 0\r\n"), std::string::npos) << Settings();
}

TEST_F(Remembered, WindowSizeIsStoredAtTheEndWhenItChangedAndUsedAtTheNextStart) {
    OpenWindow();
    SaveWindowSize(m);
    EXPECT_FALSE(folder.Exists(kSettingsFileName)) << "the start size is not worth a file";

    t.host.innerWidth = 1209;
    t.host.innerHeight = 852 + t.host.StatusBarHeight();
    SaveWindowSize(m);
    EXPECT_EQ(Settings(), kBomLine + "[Switches]\r\nWindowWidth = 1209\r\nWindowHeight = 852\r\n");

    auto next = Restart();
    EXPECT_EQ(next->host.innerWidth, 1209);
    EXPECT_EQ(next->host.innerHeight, 852 + next->host.StatusBarHeight());

    // Nonsense sizes in the file give the start size.
    WriteSettings(kBomLine + "[Switches]\r\nWindowWidth = 5\r\nWindowHeight = 99999\r\n");
    next = Restart();
    EXPECT_EQ(next->host.innerWidth, 806);
}

TEST_F(Remembered, SettingsFolderIsMadeAtTheFirstWrite) {
    m.front.settingsPath = folder.Folder() + "config/tovik/" + kSettingsFileName;
    OpenWindow();
    t.host.PressKey(30);
    RunMenuCommand(m, kMenuKeyFire);
    EXPECT_EQ(folder.ReadText("config/tovik/Tovik_settings.ini"),
              kBomLine + "[JoystickKeys]\r\nJoystickUp = 200\r\nJoystickDown = 208\r\nJoystickLeft = 203\r\n"
                         "JoystickRight = 205\r\nJoystickFire = 30\r\n" +
                  "OtherPortUp = 72\r\nOtherPortDown = 80\r\nOtherPortLeft = 75\r\nOtherPortRight = 77\r\nOtherPortFire = 82\r\n");
}

TEST_F(Remembered, ASettingsFileThatCantBeWrittenIsReported) {
    // A folder that can't be made: a file stands where it would go.
    folder.WriteText("blocked", "");
    m.front.settingsPath = folder.Folder() + "blocked/tovik/" + kSettingsFileName;
    OpenWindow();
    RunMenuCommand(m, kMenuVsync);
    EXPECT_EQ(t.host.statusText[0].rfind("Settings could not be saved: can't make " + folder.Folder() + "blocked/tovik", 0),
              0u)
        << t.host.statusText[0];
    EXPECT_FALSE(Checked(kMenuVsync)) << "the switch works all the same";

    // A path that is a folder can't be written as a file either.
    std::filesystem::create_directories(folder.Folder() + "dir/" + kSettingsFileName);
    m.front.settingsPath = folder.Folder() + "dir/" + kSettingsFileName;
    t.host.statusText[0].clear();
    RunMenuCommand(m, kMenuSound);
    EXPECT_EQ(t.host.statusText[0], "Settings could not be saved: Is a directory");
}

}  // namespace
