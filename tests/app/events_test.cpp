#include <gtest/gtest.h>

#include "app/app.h"
#include "app/recent_files.h"
#include "core/driver.h"
#include "app/status_message.h"
#include "input/input.h"
#include "tests/app/front_fixture.h"

using Events = FrontEndTest;

// The picture area's larger side sets its height; the status bar (20 rows
// here) comes on top, so the start size is kept as it is.
TEST_F(Events, ResizeSetsHeightFromTheLargerSideWithTheStatusBarBelow) {
    OpenWindow();
    const struct {
        int width, height, expected;
    } cases[] = {{1000, 520, 725}, {500, 820, 584}, {500, 520, 372}, {806, 588, 588}, {403, 304, 304}};
    for (const auto& c : cases) {
        t.host.innerWidth = c.width;
        t.host.innerHeight = c.height;
        t.host.events.push_back({WindowEventKind::SizeChanged, 0});
        HandleEvents(m);
        EXPECT_EQ(t.host.innerWidth, c.width);
        EXPECT_EQ(t.host.innerHeight, c.expected) << c.width << "x" << c.height;
    }
}

TEST_F(Events, CloseRequestQuitsAfterTheRemainingEvents) {
    OpenWindow();
    t.host.events.push_back({WindowEventKind::CloseRequest, 0});
    t.host.ChooseMenu(kMenuEnabled);
    HandleEvents(m);
    EXPECT_TRUE(m.machine.runFlags & kRunQuit);
    EXPECT_TRUE(Checked(kMenuEnabled));
    EXPECT_TRUE(t.host.events.empty());
}

TEST_F(Events, SwitchCommandsFlipTheirCheckMarksAndSettings) {
    OpenWindow();
    t.audio.paused = false;
    const uint8_t& port = m.front.settings.joystickPort;
    const uint8_t& vsync = m.front.settings.vsyncOn;
    const uint8_t& sound = m.front.settings.soundOn;

    RunMenuCommand(m, kMenuAutostart);
    EXPECT_FALSE(Checked(kMenuAutostart));
    RunMenuCommand(m, kMenuAutostart);
    EXPECT_TRUE(Checked(kMenuAutostart));

    RunMenuCommand(m, kMenuEnabled);
    EXPECT_TRUE(Checked(kMenuEnabled));

    RunMenuCommand(m, kMenuJoystickPort1);
    EXPECT_EQ(port, 0);
    EXPECT_TRUE(Checked(kMenuJoystickPort1));
    EXPECT_FALSE(Checked(kMenuJoystickPort2));
    RunMenuCommand(m, kMenuJoystickPort2);
    EXPECT_EQ(port, 1);
    EXPECT_FALSE(Checked(kMenuJoystickPort1));
    EXPECT_TRUE(Checked(kMenuJoystickPort2));

    RunMenuCommand(m, kMenuVsync);
    EXPECT_EQ(vsync, 0);
    EXPECT_FALSE(Checked(kMenuVsync));
    RunMenuCommand(m, kMenuVsync);
    EXPECT_EQ(vsync, 1);
    EXPECT_TRUE(Checked(kMenuVsync));

    RunMenuCommand(m, kMenuSound);
    EXPECT_EQ(sound, 0);
    EXPECT_FALSE(Checked(kMenuSound));
    EXPECT_TRUE(t.audio.paused);
    RunMenuCommand(m, kMenuSound);
    EXPECT_EQ(sound, 1);
    EXPECT_TRUE(Checked(kMenuSound));
    EXPECT_FALSE(t.audio.paused);

    // Unknown ids do nothing.
    RunMenuCommand(m, 60);
    RunMenuCommand(m, -1);
    EXPECT_EQ(m.machine.runFlags, 0u);
}

TEST_F(Events, QuitAndResetCommands) {
    OpenWindow();
    t.host.ChooseMenu(kMenuQuit);
    HandleEvents(m);
    EXPECT_TRUE(m.machine.runFlags & kRunQuit);

    m.machine.memory.ram[0x4000] = 0x55;
    SetStatusMessage(m, "something");
    RunMenuCommand(m, kMenuReset);
    EXPECT_EQ(m.machine.runFlags, 0u);
    EXPECT_EQ(m.machine.memory.ram[0x4000], 0);  // a cold start clears RAM
    EXPECT_EQ(t.host.statusText[0], "*ready*");
}

TEST_F(Events, PasteRunsWithoutPacingAndRestoresVsyncFromTheCheckMark) {
    OpenWindow();
    m.machine.cpu.cycleCounter = 20000;
    QueueKey(m.keyboard, 18);  // A: press, release
    HandleEvents(m);
    EXPECT_EQ(m.front.settings.vsyncOn, 0);
    EXPECT_EQ(m.keyboard.pasteQueue.size(), 1u);

    // Vsync chosen during the paste: the check mark changes at once, pacing
    // stays off until the queue is empty.
    m.machine.cpu.cycleCounter += 20000;
    t.host.ChooseMenu(kMenuVsync);
    HandleEvents(m);
    EXPECT_FALSE(Checked(kMenuVsync));
    EXPECT_TRUE(m.keyboard.pasteQueue.empty());
    EXPECT_EQ(m.front.settings.vsyncOn, 0);

    t.host.SetMenuItemChecked(kMenuVsync, true);
    QueueKey(m.keyboard, 18);
    for (int frame = 0; frame < 2; ++frame) {
        m.machine.cpu.cycleCounter += 20000;
        HandleEvents(m);
    }
    EXPECT_EQ(m.front.settings.vsyncOn, 1);

    // Without a paste, HandleEvents leaves vsyncOn alone.
    m.front.settings.vsyncOn = 0;
    HandleEvents(m);
    EXPECT_EQ(m.front.settings.vsyncOn, 0);
}

TEST_F(Events, SetKeyStoresTheLowestHeldKeyAndRewritesAllTen) {
    WriteSettings(kBomLine + "[Quickload]\r\nRecent0 = a.prg\r\n");
    OpenWindow();  // keys 200, 208, 203, 205, 157 and 72, 80, 75, 77, 82 from the defaults
    t.host.PressKey(57);
    t.host.PressKey(30);
    t.host.ChooseMenu(kMenuKeyUp);
    HandleEvents(m);
    EXPECT_EQ(t.host.statusText[0], "Press Key: Up");
    EXPECT_EQ(m.front.settings.joystickKeys[0], 30);
    EXPECT_EQ(Settings(), kBomLine +
                              "[Quickload]\r\nRecent0 = a.prg\r\n"
                              "[JoystickKeys]\r\nJoystickUp = 30\r\nJoystickDown = 208\r\n"
                              "JoystickLeft = 203\r\nJoystickRight = 205\r\nJoystickFire = 157\r\n" +
                              "OtherPortUp = 72\r\nOtherPortDown = 80\r\nOtherPortLeft = 75\r\nOtherPortRight = 77\r\nOtherPortFire = 82\r\n");

    // On a full disk the new key holds, the file stays as it was, and the
    // status bar says why it was not stored.
    const std::string before = Settings();
    t.host.writeFailure = "No space left on device";
    t.host.ReleaseKey(30);
    RunMenuCommand(m, kMenuKeyDown);
    EXPECT_EQ(m.front.settings.joystickKeys[1], 57);
    EXPECT_EQ(t.host.statusText[0], "Settings could not be saved: No space left on device");
    EXPECT_EQ(Settings(), before);
}

TEST_F(Events, SetKeyPromptsForEachDirection) {
    OpenWindow();
    t.host.PressKey(57);
    const char* prompts[5] = {"Press Key: Up", "Press Key: Down", "Press Key: Left", "Press Key: Right",
                              "Press Key: Fire"};
    for (int i = 0; i < 5; ++i) {
        t.host.statusText[0].clear();
        RunMenuCommand(m, kMenuKeyUp + i);
        EXPECT_EQ(t.host.statusText[0], prompts[i]);
        EXPECT_EQ(m.front.settings.joystickKeys[i], 57);
    }
    // Without a settings file one is made to keep them.
    EXPECT_EQ(Settings(), kBomLine +
                              "[JoystickKeys]\r\nJoystickUp = 57\r\nJoystickDown = 57\r\n"
                              "JoystickLeft = 57\r\nJoystickRight = 57\r\nJoystickFire = 57\r\n" +
                              "OtherPortUp = 72\r\nOtherPortDown = 80\r\nOtherPortLeft = 75\r\nOtherPortRight = 77\r\nOtherPortFire = 82\r\n");
}

TEST_F(Events, SetKeyDropsOtherEventsAndQuitsOnClose) {
    OpenWindow();
    t.host.ChooseMenu(kMenuQuit);  // taken and dropped by the wait
    t.host.events.push_back({WindowEventKind::CloseRequest, 0});
    t.host.ChooseMenu(kMenuEnabled);
    m.front.settings.joystickKeys[4] = 9;
    SetJoystickKey(m, 4, "Press Key: Fire");
    EXPECT_TRUE(m.machine.runFlags & kRunQuit);
    EXPECT_EQ(m.front.settings.joystickKeys[4], 9u);  // nothing stored
    EXPECT_FALSE(Checked(kMenuEnabled));
    EXPECT_EQ(t.host.events.size(), 1u);  // the rest stays for HandleEvents

    // Closing while a key is held also stores nothing.
    t.host.events.clear();
    t.host.PressKey(57);
    t.host.events.push_back({WindowEventKind::CloseRequest, 0});
    SetJoystickKey(m, 4, "Press Key: Fire");
    EXPECT_EQ(m.front.settings.joystickKeys[4], 9u);
}

// A host on which a key goes down during the third wait.
class LateKeyHost : public ScriptedHost {
public:
    int waits = 0;
    WindowEvent WaitEvent(int milliseconds) override {
        const WindowEvent event = ScriptedHost::WaitEvent(milliseconds);
        if (++waits == 3) PressKey(44);
        return event;
    }
};

TEST(SetJoystickKey, WaitsInQuarterSecondStepsUntilAKeyIsDown) {
    LateKeyHost host;
    host.manualClock = true;
    ScriptedAudio audio;
    auto m = CreateEmulator(host, audio);
    SetJoystickKey(*m, 2, "Press Key: Left");
    EXPECT_EQ(m->front.settings.joystickKeys[2], 44);
    // The key pressed during the third wait is seen by the fourth snapshot.
    EXPECT_EQ(host.sleeps, (std::vector<int>{250, 250, 250, 250}));
    EXPECT_EQ(host.snapshots, 4);
    EXPECT_EQ(m->machine.runFlags, 0u);
}
