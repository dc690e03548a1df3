// A machine without an audio device runs without sound: no dialog holds the
// start, "Sound" is unchecked with a note in the status bar (the library's
// reason in it the first time), and Reset and the "Sound" switch try the
// device again.
#include <gtest/gtest.h>

#include "app/emulator.h"
#include "app/sound.h"
#include "app/audio_feed.h"
#include "core/driver.h"
#include "core/sound.h"
#include "app/app.h"
#include "tests/support/test_machine.h"

namespace {

// The error text is set before the window opens. Each test then picks openResult itself before it
// powers on, so failure and recovery are scripted per test.
struct NoAudioDevice : ::testing::Test {
    TestMachine t{""};
    Emulator& m = *t;

    void SetUp() override {
        t.audio.error = "no device";
        ASSERT_TRUE(OpenMainWindow(m));
    }
    bool SoundChecked() { return t.host.MenuItemChecked(kMenuSound) != 0; }
    void RunFrames(int frames) {
        // The target counts from the frames already ended, so successive calls add up. A failed
        // ASSERT_TRUE leaves only this helper, and the calling test goes on.
        const uint64_t target = m.front.framesEnded + static_cast<uint64_t>(frames);
        while (m.front.framesEnded < target) ASSERT_TRUE(RunOneFrame(m));
    }
};

TEST_F(NoAudioDevice, NoDialogTheNoteWithItsReasonOnceAndTheMachineRunsSilent) {
    // Each result gets a machine of its own, because the reason is shown only on a machine's first
    // failure; a shared one would show the bare note on the second pass.
    for (const auto& [result, title] : {std::pair{AudioOpenResult::InitFailed, "SDL_Init"},
                                        std::pair{AudioOpenResult::OpenFailed, "SDL_OpenAudioDevice"}}) {
        TestMachine machine{""};
        machine.audio.openResult = result;
        machine.audio.error = "no device";
        ASSERT_TRUE(OpenMainWindow(*machine));
        EXPECT_FALSE(PowerOn(*machine));
        EXPECT_TRUE(machine.host.messages.empty()) << "no modal box stops the start";
        EXPECT_EQ(machine->front.settings.soundOn, 0);
        EXPECT_EQ(machine.host.MenuItemChecked(kMenuSound), 0);
        // For InitFailed the text is the note followed by " (SDL_Init: no device)".
        EXPECT_EQ(machine.host.statusText[0], std::string(kNoAudioDeviceNote) + " (" + title + ": no device)");
        EXPECT_EQ(machine->machine.runFlags, 0u);
        // The next try says it plainly.
        EXPECT_FALSE(PowerOn(*machine));
        EXPECT_EQ(machine.host.statusText[0], kNoAudioDeviceNote);
        EXPECT_TRUE(machine.host.messages.empty());
    }
}

TEST_F(NoAudioDevice, ResetTriesAgainAndTheSoundComesBack) {
    t.audio.openResult = AudioOpenResult::OpenFailed;
    EXPECT_FALSE(PowerOn(m));
    RunFrames(3);
    t.host.ChooseMenu(kMenuReset);
    RunFrames(2);
    // One open from PowerOn and one from Reset: the five silent frames in between and after must
    // not try the device themselves.
    EXPECT_EQ(t.audio.opens, 2);
    EXPECT_TRUE(t.host.messages.empty());
    EXPECT_EQ(t.host.statusText[0], kNoAudioDeviceNote);
    EXPECT_FALSE(SoundChecked());

    t.audio.openResult = AudioOpenResult::Ok;
    t.host.ChooseMenu(kMenuReset);
    RunFrames(3);
    EXPECT_EQ(t.audio.opens, 3);
    EXPECT_TRUE(SoundChecked());
    EXPECT_EQ(m.front.settings.soundOn, 1);
    EXPECT_EQ(t.host.statusText[0], "*ready*");
    RunFrames(3);
    EXPECT_GT(t.audio.queueCalls, 0) << "heard again";
}

TEST_F(NoAudioDevice, TheSoundSwitchTriesAgain) {
    t.audio.openResult = AudioOpenResult::OpenFailed;
    EXPECT_FALSE(PowerOn(m));
    // The failed start has already cleared soundOn, so this choice asks for sound again; when the
    // open fails too, the setting must fall back to 0.
    t.host.ChooseMenu(kMenuSound);
    RunFrames(2);
    EXPECT_EQ(t.audio.opens, 2);
    EXPECT_FALSE(SoundChecked());
    EXPECT_EQ(m.front.settings.soundOn, 0);
    EXPECT_EQ(t.host.statusText[0], kNoAudioDeviceNote);

    t.audio.openResult = AudioOpenResult::Ok;
    t.host.ChooseMenu(kMenuSound);
    RunFrames(3);
    EXPECT_TRUE(SoundChecked());
    EXPECT_EQ(m.front.settings.soundOn, 1);
    // An open device is not enough: it must also be unpaused for the queued samples to play.
    EXPECT_FALSE(t.audio.paused);
    EXPECT_GT(t.audio.queueCalls, 0);
    EXPECT_TRUE(t.host.messages.empty());
}

// The program goes on without a device, and quitting it is a success.
TEST_F(NoAudioDevice, TheRunLoopGoesOnAndQuitsWithStatusZero) {
    t.audio.openResult = AudioOpenResult::OpenFailed;
    // The quit is chosen before the loop starts, so RunLoop can return by itself; at least one
    // frame must still end first.
    t.host.ChooseMenu(kMenuQuit);
    EXPECT_EQ(RunLoop(m), 0);
    EXPECT_TRUE(t.host.messages.empty());
    EXPECT_GE(m.front.framesEnded, 1u) << "the machine ran";
    EXPECT_TRUE(t.host.shutDown);
}

}  // namespace
