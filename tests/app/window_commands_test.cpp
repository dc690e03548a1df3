// The View menu, pause, the Help menu and the game controller on the
// scripted host (status bar 20 rows high, full screen 1920 x 1080).
#include <gtest/gtest.h>

#include "app/emulator.h"
#include "app/app.h"
#include "app/key_map_text.h"
#include "app/shortcuts.h"
#include "app/window_commands.h"
#include "core/driver.h"
#include "input/input.h"
#include "tests/app/front_fixture.h"

namespace {

constexpr int kStatusBar = 20;
constexpr int kScanF11 = 87;
constexpr int kScanPause = 197;
constexpr int kScanRightAlt = 184;
constexpr int kScanW = 17;
constexpr int kScanA = 30;
constexpr int kMatrixW = 17;  // row 1, column 1

bool MatrixKeyDown(const Emulator& m, int code) {
    return (m.machine.input.matrix.keyColumns[code >> 4] & (1 << (code & 7))) == 0;
}

}  // namespace

using WindowCommands = FrontEndTest;

TEST_F(WindowCommands, ScalesSetThePictureAreaAndTheirCheckMark) {
    OpenWindow();
    EXPECT_TRUE(Checked(kMenuScale2));
    for (int scale : {1, 3, 2}) {
        RunMenuCommand(m, kMenuScale1 + scale - 1);
        EXPECT_EQ(t.host.innerWidth, 403 * scale);
        EXPECT_EQ(t.host.innerHeight, 284 * scale + kStatusBar);
        for (int other = 1; other <= 3; ++other) {
            EXPECT_EQ(Checked(kMenuScale1 + other - 1), other == scale) << scale << " " << other;
        }
    }
    // A free size is no scale.
    t.host.innerWidth = 1000;
    t.host.innerHeight = 520;
    t.host.events.push_back({WindowEventKind::SizeChanged, 0});
    HandleEvents(m);
    for (int id : {kMenuScale1, kMenuScale2, kMenuScale3}) EXPECT_FALSE(Checked(id));
}

TEST_F(WindowCommands, MaximisedAndFullScreenWindowsKeepTheSystemsSize) {
    OpenWindow();
    ASSERT_TRUE(PowerOn(m));
    t.host.maximised = true;
    t.host.innerWidth = 1366;
    t.host.innerHeight = 700;
    t.host.events.push_back({WindowEventKind::SizeChanged, 0});
    HandleEvents(m);
    EXPECT_TRUE(t.host.maximised);
    EXPECT_EQ(t.host.innerWidth, 1366);
    EXPECT_EQ(t.host.innerHeight, 700);

    // A scale makes it a normal window of that scale.
    RunMenuCommand(m, kMenuScale1);
    EXPECT_FALSE(t.host.maximised);
    EXPECT_EQ(t.host.innerHeight, 284 + kStatusBar);

    t.host.ChooseMenu(kMenuFullScreen);
    t.host.events.push_back({WindowEventKind::SizeChanged, 0});
    HandleEvents(m);
    EXPECT_TRUE(t.host.fullScreen);
    EXPECT_TRUE(Checked(kMenuFullScreen));
    EXPECT_EQ(t.host.innerHeight, 1080);
    EXPECT_FALSE(Checked(kMenuScale1));

    // F11 brings the normal window back.
    t.host.PressKey(kScanF11);
    HandleEvents(m);
    EXPECT_FALSE(t.host.fullScreen);
    EXPECT_FALSE(Checked(kMenuFullScreen));
    EXPECT_EQ(t.host.innerWidth, 403);
    EXPECT_TRUE(Checked(kMenuScale1));
    EXPECT_EQ(t.host.statusText[0], "key: 87");
    EXPECT_EQ(m.machine.input.matrix.activeDevice, kInputJoystickPort1) << "F11 is no key of the machine";
    for (uint8_t column : m.machine.input.matrix.keyColumns) EXPECT_EQ(column, 0xFF);
}

TEST_F(WindowCommands, ScaleLeavesFullScreen) {
    OpenWindow();
    RunMenuCommand(m, kMenuFullScreen);
    ASSERT_TRUE(t.host.fullScreen);
    RunMenuCommand(m, kMenuScale3);
    EXPECT_FALSE(t.host.fullScreen);
    EXPECT_FALSE(Checked(kMenuFullScreen));
    EXPECT_EQ(t.host.innerWidth, 1209);
    EXPECT_EQ(t.host.innerHeight, 852 + kStatusBar);
    EXPECT_TRUE(Checked(kMenuScale3));
}

// While paused the machine runs no instruction: the frame end does not
// return until the pause ends, taking the window's events meanwhile.
TEST_F(WindowCommands, PauseHoldsTheMachineAndSoundWhileEventsAreHandled) {
    OpenWindow();
    ASSERT_TRUE(PowerOn(m));
    ASSERT_FALSE(t.audio.paused);
    t.host.ChooseMenu(kMenuPause);
    t.host.ChooseMenu(kMenuVsync);   // handled while paused
    t.host.ChooseMenu(kMenuSound);   // sound off and on again: the device stays paused
    t.host.ChooseMenu(kMenuSound);
    t.host.ChooseMenu(kMenuReset);   // a reset reopens the device: paused again
    t.host.ChooseMenu(kMenuPause);
    // The last event resumes; the events in between were waited for.
    HandleEvents(m);
    EXPECT_EQ(t.host.waits, 5);
    EXPECT_EQ(m.front.paused, 0);
    EXPECT_FALSE(Checked(kMenuPause));
    EXPECT_FALSE(Checked(kMenuVsync));
    EXPECT_EQ(m.front.settings.vsyncOn, 0);
    EXPECT_TRUE(Checked(kMenuSound));
    EXPECT_FALSE(t.audio.paused) << "resumed with sound on";
    EXPECT_EQ(t.host.statusText[0], "*running*");
}

TEST_F(WindowCommands, PauseShowsInTheStatusBarAndPausesTheDevice) {
    OpenWindow();
    ASSERT_TRUE(PowerOn(m));
    RunMenuCommand(m, kMenuPause);
    EXPECT_EQ(m.front.paused, 1);
    EXPECT_TRUE(Checked(kMenuPause));
    EXPECT_TRUE(t.audio.paused);
    EXPECT_EQ(t.host.statusText[0], "*paused* (Pause key resumes)");
    EXPECT_EQ(t.host.statusText[1], "paused");

    // With sound off the device stays paused on resuming.
    RunMenuCommand(m, kMenuSound);
    RunMenuCommand(m, kMenuPause);
    EXPECT_EQ(m.front.paused, 0);
    EXPECT_TRUE(t.audio.paused);
    // The frame rate is shown afresh at the next frame end.
    EXPECT_EQ(m.front.nextFpsUpdate, 0);
}

TEST_F(WindowCommands, PauseKeyPausesAndResumesOnEachPress) {
    OpenWindow();
    ASSERT_TRUE(PowerOn(m));
    t.host.PressKey(kScanPause);
    PollKeyboard(m);
    EXPECT_EQ(m.front.paused, 1);
    PollKeyboard(m);  // still held: no second press
    EXPECT_EQ(m.front.paused, 1);
    t.host.ReleaseKey(kScanPause);
    PollKeyboard(m);
    t.host.PressKey(kScanPause);
    PollKeyboard(m);
    EXPECT_EQ(m.front.paused, 0);

    // Set as a joystick key it still pauses, and never moves the joystick.
    m.front.settings.joystickKeys[4] = kScanPause;
    t.host.ReleaseKey(kScanPause);
    PollKeyboard(m);
    t.host.PressKey(kScanPause);
    PollKeyboard(m);
    EXPECT_EQ(m.front.paused, 1);
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], 0);
}

// Left Alt with A or W runs "Attach disk image..." or "Warp" and types
// nothing; right Alt (AltGr in many layouts) makes no shortcut.
TEST_F(WindowCommands, LeftAltWithALetterRunsItsCommandAndTypesNothing) {
    OpenWindow();
    ASSERT_TRUE(PowerOn(m));
    t.host.PressKey(kScanLeftAlt);
    t.host.PressKey(kScanW);
    PollKeyboard(m);
    EXPECT_TRUE(Checked(kMenuWarp));
    EXPECT_EQ(m.front.settings.warpOn, 1);
    t.host.ReleaseKey(kScanW);
    PollKeyboard(m);
    t.host.PressKey(kScanA);  // the dialog is cancelled
    PollKeyboard(m);
    ASSERT_EQ(t.host.dialogs.size(), 1u);
    EXPECT_EQ(t.host.dialogs[0].first, "Attach disk image");
    t.host.ReleaseKey(kScanA);
    t.host.ReleaseKey(kScanLeftAlt);
    PollKeyboard(m);
    EXPECT_FALSE(MatrixKeyDown(m, kMatrixW));

    t.host.PressKey(kScanRightAlt);
    t.host.PressKey(kScanW);
    PollKeyboard(m);
    EXPECT_TRUE(Checked(kMenuWarp)) << "warp stays on";
    EXPECT_TRUE(MatrixKeyDown(m, kMatrixW));
    EXPECT_EQ(t.host.dialogs.size(), 1u);
}

TEST_F(WindowCommands, ClosingThePausedWindowEndsTheHold) {
    OpenWindow();
    t.host.ChooseMenu(kMenuPause);
    t.host.events.push_back({WindowEventKind::CloseRequest, 0});
    HandleEvents(m);
    EXPECT_TRUE(m.machine.runFlags & kRunQuit);
    EXPECT_EQ(m.front.paused, 1);
}

TEST_F(WindowCommands, HelpShowsTheKeyMapAndAbout) {
    OpenWindow();
    RunMenuCommand(m, kMenuKeyboardHelp);
    ASSERT_EQ(t.host.textWindows.size(), 1u);
    EXPECT_EQ(t.host.textWindows[0].first, "Keyboard");
    EXPECT_EQ(t.host.textWindows[0].second, KeyMapText());
    EXPECT_NE(KeyMapText().find("C= (Commodore)"), std::string::npos);

    RunMenuCommand(m, kMenuAbout);
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0].title, "About Tovik");
    EXPECT_FALSE(t.host.messages[0].errorIcon);
    const std::string& text = t.host.messages[0].text;
    EXPECT_EQ(text.rfind("Tovik 0.", 0), 0u) << text;
    EXPECT_NE(text.find("LGPL-3"), std::string::npos);
}

TEST_F(WindowCommands, GamepadPlaysTheChosenPortBesideTheKeyboardJoystick) {
    OpenWindow();
    ASSERT_TRUE(PowerOn(m));
    m.front.settings.joystickKeys[0] = 200;  // up on cursor up
    m.front.settings.joystickKeysOn = 1;
    t.host.gamepad = {16, "gamepad: Test Pad"};
    HandleEvents(m);
    EXPECT_EQ(t.host.statusText[0], "gamepad: Test Pad");
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], 16);

    t.host.PressKey(200);
    HandleEvents(m);
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], 1 | 16);
    t.host.gamepad.bits = 0;  // the pad lets go; the key still holds up
    HandleEvents(m);
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], 1);

    // The other port: the pad's bits move with the choice.
    t.host.gamepad.bits = 4;
    RunMenuCommand(m, kMenuJoystickPort1);
    HandleEvents(m);
    EXPECT_EQ(m.machine.input.matrix.joystickBits[0], 4);
    EXPECT_EQ(m.machine.input.matrix.activeDevice, kInputJoystickPort1);
}
