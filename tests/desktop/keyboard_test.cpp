// Host keys to DirectInput scan codes, and the key state the poll sees.
#include <QFocusEvent>

#include "desktop/qt_keyboard.h"
#include "tests/desktop/qt_fixture.h"

namespace {

struct NativeCase {
    int qtKey;
    uint32_t nativeScanCode;  // X11/Wayland keycode: evdev + 8
    int expected;
};

}  // namespace

TEST(QtScanCodes, EvdevKeysMapToDirectInputAndLettersFollowTheLayout) {
    const NativeCase cases[] = {
        // Main block: evdev and DirectInput agree.
        {Qt::Key_Escape, 9, 1},      {Qt::Key_1, 10, 2},         {Qt::Key_Backspace, 22, 14},
        {Qt::Key_Tab, 23, 15},       {Qt::Key_Return, 36, 28},   {Qt::Key_Shift, 50, 42},
        {Qt::Key_Shift, 62, 54},     {Qt::Key_Asterisk, 63, 55}, {Qt::Key_Space, 65, 57},
        {Qt::Key_F1, 67, 59},        {Qt::Key_F10, 76, 68},      {Qt::Key_Minus, 82, 74},
        {Qt::Key_Plus, 86, 78},      {Qt::Key_F12, 96, 88},
        // A French "1" key says "&": the physical key counts.
        {Qt::Key_Ampersand, 10, 2},
        // Extended keys.
        {Qt::Key_Control, 105, 157}, {Qt::Key_AltGr, 108, 184}, {Qt::Key_Home, 110, 199},
        {Qt::Key_Up, 111, 200},      {Qt::Key_PageUp, 112, 201}, {Qt::Key_Left, 113, 203},
        {Qt::Key_Right, 114, 205},   {Qt::Key_End, 115, 207},    {Qt::Key_Down, 116, 208},
        {Qt::Key_PageDown, 117, 209}, {Qt::Key_Insert, 118, 210}, {Qt::Key_Delete, 119, 211},
        {Qt::Key_Meta, 133, 219},
        // Letters by the layout: AZERTY's A sits where QWERTY has Q (evdev 16),
        // QWERTZ's Z where QWERTY has Y (evdev 21).
        {Qt::Key_A, 24, 30},         {Qt::Key_Q, 38, 16},        {Qt::Key_Z, 29, 44},
        // A Cyrillic layout's letters are no Latin letters: the position counts.
        {0x0424, 38, 30},
        // Keys DirectInput has no code for, and nonsense.
        {Qt::Key_unknown, 8 + 85, 0}, {Qt::Key_unknown, 8 + 500, 0},
    };
    for (const NativeCase& c : cases) {
        EXPECT_EQ(DirectInputScanCode(c.qtKey, false, c.nativeScanCode, true), c.expected)
            << "Qt key " << c.qtKey << ", native " << c.nativeScanCode;
    }
}

TEST(QtScanCodes, WithoutNativeCodesKeysComeFromTheQtKey) {
    struct Case {
        int qtKey;
        bool keypad;
        int expected;
    };
    const Case cases[] = {
        {Qt::Key_A, false, 30},       {Qt::Key_P, false, 25},       {Qt::Key_M, false, 50},
        {Qt::Key_Escape, false, 1},   {Qt::Key_Tab, false, 15},     {Qt::Key_Backtab, false, 15},
        {Qt::Key_Return, false, 28},  {Qt::Key_Space, false, 57},   {Qt::Key_Exclam, false, 2},
        {Qt::Key_Minus, false, 12},   {Qt::Key_Minus, true, 74},    {Qt::Key_Plus, true, 78},
        {Qt::Key_Asterisk, true, 55}, {Qt::Key_F7, false, 65},      {Qt::Key_Up, false, 200},
        {Qt::Key_Down, false, 208},   {Qt::Key_Left, false, 203},   {Qt::Key_Right, false, 205},
        {Qt::Key_Home, false, 199},   {Qt::Key_End, false, 207},    {Qt::Key_PageUp, false, 201},
        {Qt::Key_VolumeUp, false, 0},
    };
    for (const Case& c : cases) {
        // A native code is ignored where it isn't an evdev code.
        EXPECT_EQ(DirectInputScanCode(c.qtKey, c.keypad, 42, false), c.expected) << "Qt key " << c.qtKey;
    }
}

TEST_F(QtHostTest, KeyEventsReachTheSnapshotByScanCodeReleasedOnce) {
    Open();
    const std::pair<int, int> keys[] = {{Qt::Key_A, 30}, {Qt::Key_Q, 16},     {Qt::Key_Up, 200},
                                        {Qt::Key_Left, 203}, {Qt::Key_Right, 205}, {Qt::Key_Down, 208},
                                        {Qt::Key_Tab, 15}, {Qt::Key_Escape, 1},  {Qt::Key_Space, 57}};
    for (const auto& [qtKey, scanCode] : keys) {
        SCOPED_TRACE(scanCode);
        SendKey(QEvent::KeyPress, qtKey);
        host.TakeKeyboardSnapshot();
        EXPECT_TRUE(host.KeyDown(scanCode));
        EXPECT_FALSE(host.KeyReleased(scanCode));

        SendKey(QEvent::KeyRelease, qtKey);
        EXPECT_TRUE(host.KeyDown(scanCode)) << "the snapshot changes only when taken";
        host.TakeKeyboardSnapshot();
        EXPECT_FALSE(host.KeyDown(scanCode));
        EXPECT_TRUE(host.KeyReleased(scanCode));
        EXPECT_FALSE(host.KeyReleased(scanCode));
    }
    // Tab went to the keyboard, not to Qt's focus chain.
    EXPECT_EQ(host.Screen()->window()->focusWidget(), host.Screen());
}

TEST_F(QtHostTest, TapWithinOneFrameIsSeenAndRepeatsAreNot) {
    Open();
    SendKey(QEvent::KeyPress, Qt::Key_A);
    SendKey(QEvent::KeyRelease, Qt::Key_A);
    host.TakeKeyboardSnapshot();
    EXPECT_TRUE(host.KeyDown(30));
    host.TakeKeyboardSnapshot();
    EXPECT_FALSE(host.KeyDown(30));
    EXPECT_TRUE(host.KeyReleased(30));

    // The host's auto-repeat sends release and press pairs: the key stays held.
    SendKey(QEvent::KeyPress, Qt::Key_S);
    host.TakeKeyboardSnapshot();
    SendKey(QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier, true);
    SendKey(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, true);
    host.TakeKeyboardSnapshot();
    EXPECT_TRUE(host.KeyDown(31));
    EXPECT_FALSE(host.KeyReleased(31));
}

TEST_F(QtHostTest, KeysHeldWhenThePictureLosesFocusAreReleased) {
    Open();
    SendKey(QEvent::KeyPress, Qt::Key_Left);
    host.TakeKeyboardSnapshot();
    ASSERT_TRUE(host.KeyDown(203));
    QFocusEvent focusOut(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(host.Screen(), &focusOut);
    host.TakeKeyboardSnapshot();
    EXPECT_FALSE(host.KeyDown(203));
    EXPECT_TRUE(host.KeyReleased(203));
}

TEST_F(QtHostTest, KeysAreTheEmulatorsOnceShortcutsAreRemoved) {
    Open();
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier);
    override.ignore();
    QApplication::sendEvent(host.Screen(), &override);
    EXPECT_TRUE(override.isAccepted());
}
