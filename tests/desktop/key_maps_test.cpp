// The keyboard as a C64 fan types on it, through the Qt host: both key maps
// against the C64 keys they press, the shortcuts that the machine never
// sees, the menus from the keyboard, and full screen with only the picture.
#include <QMenu>
#include <QStatusBar>

#include <set>

#include "app/emulator.h"
#include "app/shortcuts.h"
#include "core/driver.h"
#include "input/input.h"
#include "tests/desktop/qt_fixture.h"

namespace {

// One host key as the offscreen platform reports it with a US layout: the
// Qt key (the shifted symbol when Shift is held) and the text it types.
struct Typed {
    int qtKey;
    bool shift;
    const char* text;
    std::set<int> positional;  // C64 matrix codes held, positional map
    std::set<int> symbolic;    // and symbolic map
};

constexpr int kShift = kMatrixLeftShift;

// The characters of LOAD"*",8,1 and 10 PRINT 2+3*4-1, and the keys whose
// places and characters differ most.
const Typed kTyped[] = {
    {Qt::Key_L, false, "l", {82}, {82}},
    {Qt::Key_L, true, "L", {kShift, 82}, {kShift, 82}},  // letters keep their place and the host's Shift
    {Qt::Key_QuoteDbl, true, "\"", {kShift, 98}, {kShift, 115}},  // positional: SHIFT + ;
    {Qt::Key_At, true, "@", {kShift, 115}, {86}},       // Shift+2: the C64's " / its @ key alone
    {Qt::Key_Asterisk, true, "*", {kShift, 51}, {97}},  // Shift+8: C64 SHIFT+8 "(" / its * key
    {Qt::Key_BracketRight, false, "]", {97}, {kShift, 98}},  // positional: *; symbolic: SHIFT + ;
    {Qt::Key_Comma, false, ",", {87}, {87}},
    {Qt::Key_8, false, "8", {51}, {51}},
    {Qt::Key_1, false, "1", {112}, {112}},
    {Qt::Key_0, false, "0", {67}, {67}},
    {Qt::Key_Space, false, " ", {116}, {116}},
    {Qt::Key_Minus, false, "-", {80}, {83}},         // positional: the C64's + after 0
    {Qt::Key_Plus, true, "+", {kShift, 83}, {80}},    // Shift+=
    {Qt::Key_Equal, false, "=", {83}, {101}},
    {Qt::Key_Backslash, false, "\\", {101}, {101}},   // no such C64 character: its place, =
    {Qt::Key_Colon, true, ":", {kShift, 85}, {85}},   // Shift+;
    {Qt::Key_Semicolon, false, ";", {85}, {98}},
    {Qt::Key_Apostrophe, false, "'", {98}, {kShift, 48}},
    {Qt::Key_Slash, false, "/", {103}, {103}},
    {Qt::Key_Question, true, "?", {kShift, 103}, {kShift, 103}},
    {Qt::Key_ParenLeft, true, "(", {kShift, 64}, {kShift, 51}},  // Shift+9
    {Qt::Key_QuoteLeft, false, "`", {113}, {113}},    // ` types nothing the C64 has: the left arrow
    {Qt::Key_F1, false, "", {4}, {4}},
    {Qt::Key_F2, false, "", {kShift, 4}, {kShift, 4}},
    {Qt::Key_Insert, false, "", {96}, {96}},          // the pound sign
    {Qt::Key_PageUp, false, "", {102}, {102}},        // the up arrow
};

std::set<int> HeldKeys(const Emulator& m) {
    std::set<int> held;
    for (int code = 0; code < 128; ++code) {
        if ((code & 8) == 0 && (m.machine.input.matrix.keyColumns[code >> 4] & (1 << (code & 7))) == 0) held.insert(code);
    }
    return held;
}

class QtKeys : public QtHostTest {
protected:
    void SetUp() override {
        Open();
        ASSERT_TRUE(PowerOn(m));
    }
    void Type(const Typed& key, const std::set<int>& expected, const char* map) {
        SCOPED_TRACE(std::string(map) + " map, \"" + key.text + "\"" + (key.shift ? " with Shift" : ""));
        const Qt::KeyboardModifiers modifiers = key.shift ? Qt::ShiftModifier : Qt::NoModifier;
        if (key.shift) SendKey(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        QKeyEvent press(QEvent::KeyPress, key.qtKey, modifiers, QString::fromUtf8(key.text));
        QApplication::sendEvent(host.Screen(), &press);
        PollKeyboard(m);
        EXPECT_EQ(HeldKeys(m), expected);
        QKeyEvent release(QEvent::KeyRelease, key.qtKey, modifiers, QString::fromUtf8(key.text));
        QApplication::sendEvent(host.Screen(), &release);
        if (key.shift) SendKey(QEvent::KeyRelease, Qt::Key_Shift);
        PollKeyboard(m);
        EXPECT_TRUE(HeldKeys(m).empty());
    }
};

TEST_F(QtKeys, BothMapsPressTheC64KeysOfTheTable) {
    for (const Typed& key : kTyped) Type(key, key.positional, "positional");
    RunMenuCommand(m, kMenuSymbolicKeys);
    ASSERT_TRUE(host.MenuItemChecked(kMenuSymbolicKeys));
    for (const Typed& key : kTyped) Type(key, key.symbolic, "symbolic");
}

TEST_F(QtKeys, SymbolicShiftFollowsTheCharacterWhileHeldThenTheHostShiftAgain) {
    RunMenuCommand(m, kMenuSymbolicKeys);
    // Shift held, then 8 ("*"): the C64's SHIFT is let go of for the * key;
    // when 8 comes up, the host's Shift, still down, holds SHIFT again.
    SendKey(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    PollKeyboard(m);
    EXPECT_EQ(HeldKeys(m), (std::set<int>{kShift}));
    QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::ShiftModifier, QStringLiteral("*"));
    QApplication::sendEvent(host.Screen(), &star);
    PollKeyboard(m);
    EXPECT_EQ(HeldKeys(m), (std::set<int>{97}));
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Asterisk, Qt::ShiftModifier, QStringLiteral("*"));
    QApplication::sendEvent(host.Screen(), &up);
    PollKeyboard(m);
    EXPECT_EQ(HeldKeys(m), (std::set<int>{kShift}));
    SendKey(QEvent::KeyRelease, Qt::Key_Shift);
    PollKeyboard(m);
    EXPECT_TRUE(HeldKeys(m).empty());
}

TEST_F(QtKeys, AShortcutRunsItsCommandAndTheMachineNeverSeesTheKey) {
    ASSERT_EQ(m.front.settings.joystickPort, 1);
    SendKey(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    SendKey(QEvent::KeyPress, Qt::Key_J, Qt::AltModifier);
    PollKeyboard(m);
    EXPECT_EQ(m.front.settings.joystickPort, 0) << "Alt+J swaps the ports";
    EXPECT_TRUE(host.MenuItemChecked(kMenuJoystickPort1));
    PollKeyboard(m);
    EXPECT_TRUE(HeldKeys(m).empty()) << "J is not typed";
    SendKey(QEvent::KeyRelease, Qt::Key_J, Qt::AltModifier);
    SendKey(QEvent::KeyRelease, Qt::Key_Alt);
    PollKeyboard(m);
    EXPECT_EQ(m.front.settings.joystickPort, 0);
    EXPECT_TRUE(HeldKeys(m).empty());
    // Without Alt, J types.
    SendKey(QEvent::KeyPress, Qt::Key_J);
    PollKeyboard(m);
    EXPECT_EQ(HeldKeys(m), (std::set<int>{66}));
    // The menus show the keys.
    EXPECT_TRUE(host.MenuAction(kMenuLoad)->text().endsWith(QStringLiteral("\tAlt+L")));
    EXPECT_TRUE(host.MenuAction(kMenuFullScreen)->text().endsWith(QStringLiteral("\tF11")));
}

TEST_F(QtKeys, AltWithAMenusLetterOpensIt) {
    QMenuBar* bar = Window().menuBar();
    QStringList titles;
    for (QAction* action : bar->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Emulation", "&View", "&Help"}));
    EXPECT_EQ(host.MenuAction(kMenuLoad)->text(), QStringLiteral("&Load...\tAlt+L"));
    // The shortcut override is not claimed for Alt: Qt's mnemonics see it.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_F, Qt::AltModifier);
    QApplication::sendEvent(host.Screen(), &override);
    EXPECT_FALSE(override.isAccepted());
    QKeyEvent plain(QEvent::ShortcutOverride, Qt::Key_F, Qt::NoModifier);
    QApplication::sendEvent(host.Screen(), &plain);
    EXPECT_TRUE(plain.isAccepted()) << "any other key belongs to the machine";
}

TEST_F(QtKeys, FullScreenShowsOnlyThePictureUntilTheMouseReachesTheTop) {
    RunMenuCommand(m, kMenuFullScreen);
    QApplication::processEvents();
    ASSERT_TRUE(host.FullScreen());
    EXPECT_FALSE(Window().menuBar()->isVisible());
    EXPECT_FALSE(Window().statusBar()->isVisible());
    auto moveTo = [&](int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(100, y), QPointF(100, y), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(host.Screen(), &move);
    };
    moveTo(0);
    EXPECT_TRUE(Window().menuBar()->isVisible());
    EXPECT_TRUE(Window().statusBar()->isVisible());
    moveTo(Window().height() / 2);
    EXPECT_FALSE(Window().menuBar()->isVisible());
    // Escape stays RUN/STOP.
    SendKey(QEvent::KeyPress, Qt::Key_Escape);
    PollKeyboard(m);
    EXPECT_EQ(HeldKeys(m), (std::set<int>{119}));
    EXPECT_TRUE(host.FullScreen());
    // F11 ends full screen, with both bars back.
    SendKey(QEvent::KeyPress, Qt::Key_F11);
    PollKeyboard(m);
    QApplication::processEvents();
    EXPECT_FALSE(host.FullScreen());
    EXPECT_TRUE(Window().menuBar()->isVisible());
    EXPECT_TRUE(Window().statusBar()->isVisible());
}

TEST_F(QtKeys, SetKeysIgnoresTheLockKeys) {
    for (int key : {Qt::Key_NumLock, Qt::Key_CapsLock, Qt::Key_ScrollLock, Qt::Key_Up}) SendKey(QEvent::KeyPress, key);
    SetJoystickKey(m, 4, "Press Key: Fire");
    EXPECT_EQ(m.front.settings.joystickKeys[4], 200) << "cursor up, not a lock key";
}

TEST_F(QtKeys, ALongStatusNoteIsReadableInATooltip) {
    host.SetStatusText(0, std::string(300, 'x'), false);
    EXPECT_EQ(Field(0).toolTip(), QString(300, QLatin1Char('x')));
    host.SetStatusText(0, "*ready*", false);
    EXPECT_TRUE(Field(0).toolTip().isEmpty());
}

}  // namespace
