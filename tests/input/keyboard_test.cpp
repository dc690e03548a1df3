// The host keyboard through PollKeyboard: the key map, the shifted cursor
// keys, the keyboard joystick, Escape and Tab.
#include <gtest/gtest.h>

#include <set>

#include "app/emulator.h"
#include "app/app.h"
#include "app/recent_files.h"
#include "input/input.h"
#include "core/interrupt_wiring.h"
#include "core/memory.h"
#include "core/c64_bus.h"
#include "tests/support/test_machine.h"

namespace {

struct KeyboardFixture : ::testing::Test {
    TestMachine t{""};
    Emulator& m = *t;
    ScriptedHost& host = t.host;

    void SetUp() override {
        PowerOnMemory(m.machine);
        ResetInputState(m.machine.input);
        ResetHostKeyboard(m.keyboard);
    }
    void Poll() { PollKeyboard(m); }
    bool Held(int code) const {
        return (m.machine.input.matrix.keyColumns[code >> 4] & (1 << (code & 7))) == 0;
    }
    int HeldCount() const {
        int n = 0;
        for (int code = 0; code < 128; ++code) n += (code & 8) == 0 && Held(code);
        return n;
    }
    void SetJoystickKeys(uint8_t up, uint8_t down, uint8_t left, uint8_t right, uint8_t fire,
                         uint8_t port) {
        const uint8_t keys[5] = {up, down, left, right, fire};
        for (int i = 0; i < 5; ++i) m.front.settings.joystickKeys[i] = keys[i];
        m.front.settings.joystickPort = port;
        m.front.settings.joystickKeysOn = 1;  // "Enabled"
    }
};

// Every C64 key but RESTORE is reachable from some host key.
TEST_F(KeyboardFixture, ScanCodeMapReachesAllSixtyFourKeys) {
    std::set<int> codes;
    int entries = 0;
    for (int k = 0; k < 256; ++k) {
        const int code = m.keyboard.scanCodeMap[k];
        if (code < 0) continue;
        ++entries;
        EXPECT_EQ(code & 8, 0) << "scan code " << k << " has no matrix row";
        codes.insert(code);
    }
    EXPECT_EQ(entries, 89);
    EXPECT_EQ(codes.size(), 64u);
}

struct KeyCase {
    int scanCode;
    std::vector<int> held;  // matrix codes held while the host key is down
};

class HostKeys : public KeyboardFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HostKeys, PressShowsTheCodeAndHoldsItsKeysUntilReleased) {
    const KeyCase& c = GetParam();
    host.PressKey(c.scanCode);
    Poll();
    EXPECT_EQ(host.statusText[0], "key: " + std::to_string(c.scanCode));
    for (int code : c.held) EXPECT_TRUE(Held(code)) << "matrix code " << code;
    EXPECT_EQ(HeldCount(), static_cast<int>(c.held.size()));
    EXPECT_EQ(m.machine.input.matrix.activeDevice, c.held.empty() ? kInputJoystickPort1 : kInputKeyboard);

    host.ReleaseKey(c.scanCode);
    Poll();
    EXPECT_EQ(HeldCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, HostKeys,
                         ::testing::Values(KeyCase{30, {0x12}},        // A: column 1, row 2
                                           KeyCase{28, {1}},           // Return
                                           KeyCase{1, {119}},          // Escape: RUN/STOP
                                           KeyCase{128, {117}},        // C=
                                           KeyCase{29, {117}},         // left Ctrl: C=
                                           KeyCase{207, {114}},        // End: CTRL
                                           KeyCase{200, {23, 7}},      // up: SHIFT + down
                                           KeyCase{203, {23, 2}},      // left: SHIFT + right
                                           KeyCase{205, {2}},          // right alone
                                           KeyCase{60, {23, 4}},       // F2: SHIFT + F1
                                           KeyCase{56, {}}));          // left Alt: unmapped

TEST_F(KeyboardFixture, JoystickKeysDriveTheChosenPortWithoutShift) {
    SetJoystickKeys(200, 208, 203, 205, 57, 1);
    host.PressKey(200);
    Poll();
    EXPECT_EQ(host.statusText[0], "key: 200");
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], kJoyUp);
    EXPECT_EQ(HeldCount(), 0) << "a joystick key presses no SHIFT";
    EXPECT_EQ(ReadMemory(m.machine, 0xDC00), 0xFE);

    host.PressKey(57);
    Poll();
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], kJoyUp | kJoyFire);
    host.ReleaseKey(200);
    Poll();
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], kJoyFire);

    m.front.settings.joystickPort = 0;  // only the next event moves to port 1
    EXPECT_EQ(m.machine.input.matrix.activeDevice, kInputJoystickPort2);
    host.PressKey(203);
    Poll();
    EXPECT_EQ(m.machine.input.matrix.joystickBits[0], kJoyLeft);
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], kJoyFire) << "bits on the old port stay";
    EXPECT_EQ(m.machine.input.matrix.activeDevice, kInputJoystickPort1);
    EXPECT_EQ(ReadMemory(m.machine, 0xDC01), 0xFB);
}

// "Enabled" off: the joystick keys are keyboard keys again (cursor up moves
// the cursor). Switched while a key is held, the key lets go of its old
// meaning and takes its new one at the next poll; nothing stays stuck.
TEST_F(KeyboardFixture, JoystickKeysTypeWhileSwitchedOff) {
    SetJoystickKeys(200, 208, 203, 205, 157, 1);
    SetJoystickKeysOn(m, false);
    host.PressKey(200);
    Poll();
    EXPECT_TRUE(Held(23));
    EXPECT_TRUE(Held(7));
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], 0);
    EXPECT_EQ(m.machine.input.matrix.activeDevice, kInputKeyboard);

    SetJoystickKeysOn(m, true);
    EXPECT_EQ(HeldCount(), 0);
    Poll();
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], kJoyUp);
    EXPECT_EQ(HeldCount(), 0);

    SetJoystickKeysOn(m, false);
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], 0);
    Poll();
    EXPECT_TRUE(Held(7));
    host.ReleaseKey(200);
    Poll();
    EXPECT_EQ(HeldCount(), 0);
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], 0);
}

// A joystick change ends the poll: later keys wait for the next frame, and a
// key that is up again by then is never seen.
TEST_F(KeyboardFixture, JoystickKeyEndsThePoll) {
    SetJoystickKeys(0, 0, 0, 0, 17, 1);  // fire on W
    host.PressKey(17);
    host.PressKey(30);
    Poll();
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], kJoyFire);
    EXPECT_FALSE(Held(0x12));
    Poll();
    EXPECT_TRUE(Held(0x12));
    EXPECT_EQ(m.machine.input.matrix.activeDevice, kInputKeyboard);

    host.ReleaseKey(17);
    host.ReleaseKey(30);
    Poll();
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], 0);
    EXPECT_TRUE(Held(0x12)) << "A's release waits for the next poll";
    host.PressKey(16);  // Q, pressed in the same frame as A's release is seen
    Poll();
    EXPECT_FALSE(Held(0x12));
    EXPECT_TRUE(Held(118));

    host.PressKey(17);
    host.PressKey(30);
    Poll();
    host.ReleaseKey(30);
    Poll();
    EXPECT_FALSE(Held(0x12)) << "A went down and up between two of its polls";
}

// A key is let go of where its press went: made a joystick key while held
// (Set Keys takes a held key), or held on the joystick while the port or the
// keys change, it leaves nothing pressed behind.
TEST_F(KeyboardFixture, KeyIsReleasedWhereItsPressWentWhateverChangedMeanwhile) {
    SetJoystickKeys(200, 208, 203, 205, 57, 1);
    host.PressKey(30);  // A
    Poll();
    EXPECT_TRUE(Held(18));
    m.front.settings.joystickKeys[4] = 30;  // A becomes fire
    host.ReleaseKey(30);
    Poll();
    EXPECT_FALSE(Held(18));
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], 0);

    host.PressKey(200);  // up on port 2
    Poll();
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], 1);
    m.front.settings.joystickPort = 0;
    m.front.settings.joystickKeys[0] = 28;  // and cursor up is no joystick key any more
    host.ReleaseKey(200);
    Poll();
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], 0);
    EXPECT_EQ(HeldCount(), 0);
}

TEST_F(KeyboardFixture, EscapeCancelsAPasteRestoresVsyncAndPressesRunStop) {
    host.AddMenuItem(kMenuVsync, "Vsync");
    host.SetMenuItemChecked(kMenuVsync, true);
    m.front.settings.vsyncOn = 0;
    QueueKey(m.keyboard, 16 | kShiftedKey);
    PasteStep(m.keyboard, m.machine.input, 20280);  // SHIFT down
    host.PressKey(1);
    Poll();
    EXPECT_TRUE(m.keyboard.pasteQueue.empty());
    EXPECT_EQ(m.front.settings.vsyncOn, 1);
    EXPECT_TRUE(Held(119));
    EXPECT_FALSE(Held(23)) << "the cancelled paste lets go of its SHIFT";
    host.ReleaseKey(1);
    Poll();
    EXPECT_FALSE(Held(119));
}

// Tab is RESTORE: it pulls the NMI line for one poll, beside CIA2's bit, and
// the processor takes the NMI on the line's fall only.
TEST_F(KeyboardFixture, TabPullsTheNmiLineForOnePollAndLeavesTheMatrixAlone) {
    BuildOpcodeTable(m.machine);
    m.machine.memory.kernalRom[0x1FFA] = 0x34;  // NMI vector $1234
    m.machine.memory.kernalRom[0x1FFB] = 0x12;
    m.machine.memory.ram[0xC000] = 0xEA;        // NOP
    m.machine.memory.ram[0x1234] = 0xEA;
    m.machine.cpu.PC = 0xC000;
    m.machine.cpu.SP = 0xFF;
    host.PressKey(15);
    Poll();
    EXPECT_EQ(host.statusText[0], "key: 15");
    EXPECT_EQ(m.machine.cpu.irqLines.nmi, kNmiRestore);
    EXPECT_EQ(HeldCount(), 0);
    EXPECT_EQ(m.machine.input.matrix.activeDevice, kInputJoystickPort1);
    CpuStep(m.machine);
    EXPECT_EQ(m.machine.cpu.SP, 0xFC);
    EXPECT_EQ(m.machine.cpu.PC, 0x1235) << "the NMI, then the handler's first instruction";
    Poll();  // still held: the pulse is over
    EXPECT_EQ(m.machine.cpu.irqLines.nmi, 0);

    // CIA2 holding the line since its own NMI, unacknowledged: a press
    // makes no fall, and no NMI.
    host.ReleaseKey(15);
    Poll();
    m.machine.cpu.irqLines.nmi = kNmiCia2;
    m.machine.lastNmiLines = kNmiCia2;
    m.machine.cpu.PC = 0xC000;
    m.machine.cpu.SP = 0xFF;
    host.PressKey(15);
    Poll();
    EXPECT_EQ(m.machine.cpu.irqLines.nmi, kNmiCia2 | kNmiRestore);
    CpuStep(m.machine);
    EXPECT_EQ(m.machine.cpu.PC, 0xC001);
    EXPECT_EQ(m.machine.cpu.SP, 0xFF);
}

// Escape set as a joystick key stays Escape both ways; taking its release as
// the joystick's would leave RUN/STOP held for good.
TEST_F(KeyboardFixture, EscapeAsJoystickKeyStillReleasesRunStop) {
    SetJoystickKeys(0, 0, 0, 0, 1, 1);
    host.PressKey(1);
    Poll();
    EXPECT_TRUE(Held(119));
    EXPECT_EQ(m.machine.input.matrix.joystickBits[1], 0);
    host.ReleaseKey(1);
    Poll();
    EXPECT_FALSE(Held(119));
    EXPECT_EQ(m.machine.input.matrix.activeDevice, kInputJoystickPort1) << "nothing held: the reset's device";
}

// A press and release within one frame is not seen; its release must not
// cut short the next, real, press.
TEST_F(KeyboardFixture, UnseenTapDoesNotReleaseTheNextPress) {
    host.ReleaseKey(30);  // tapped between two polls
    host.PressKey(30);
    Poll();
    EXPECT_TRUE(Held(0x12));
    Poll();
    EXPECT_TRUE(Held(0x12));
    host.ReleaseKey(30);
    Poll();
    EXPECT_FALSE(Held(0x12));
}

TEST_F(KeyboardFixture, ResetForgetsHeldKeysWhichCountAsNewPresses) {
    host.PressKey(30);
    Poll();
    QueueKey(m.keyboard, 18);
    ResetInputState(m.machine.input);  // the machine's reset and its owner's
    ResetHostKeyboard(m.keyboard);
    EXPECT_FALSE(Held(0x12));
    EXPECT_TRUE(m.keyboard.pasteQueue.empty());
    EXPECT_EQ(m.machine.input.matrix.activeDevice, kInputJoystickPort1);
    Poll();
    EXPECT_TRUE(Held(0x12));
}

}  // namespace
