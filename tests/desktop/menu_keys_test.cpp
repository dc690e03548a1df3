// The menus and the machine's keyboard, with keys and clicks delivered as
// the window system delivers them (to whatever has the keyboard: the
// picture, the menu bar, an open menu).
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <set>

#include "app/emulator.h"
#include "input/input.h"
#include "tests/desktop/qt_fixture.h"

namespace {

std::set<int> HeldKeys(const Emulator& m) {
    std::set<int> held;
    for (int code = 0; code < 128; ++code) {
        if ((code & 8) == 0 && (m.machine.input.matrix.keyColumns[code >> 4] & (1 << (code & 7))) == 0) held.insert(code);
    }
    return held;
}

class QtMenuKeys : public QtHostTest {
protected:
    void SetUp() override {
        Open();
        Window().activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(PowerOn(m));
    }
    QWindow* Target() {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup->windowHandle() : Window().windowHandle();
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyPress(Target(), key, modifiers);
        QApplication::processEvents();
    }
    void Release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyRelease(Target(), key, modifiers);
        QApplication::processEvents();
    }
    void Click(Qt::Key key) {
        Press(key);
        Release(key);
    }
    QAction* Title(const QString& text) {
        for (QAction* action : Window().menuBar()->actions()) {
            if (action->text().remove(QLatin1Char('&')) == text) return action;
        }
        return nullptr;
    }
    void ClickTitle(const QString& text) {
        QMenuBar* bar = Window().menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(Title(text)).center());
        QApplication::processEvents();
    }
    // One frame's keyboard poll.
    void Poll() { PollKeyboard(m); }
};

// Opening File with the mouse, Escape, then "hello" typed at READY: the
// keys held before and while the menu was open are let go of in the
// matrix, the h (which the menu bar still had) opens no menu and reaches
// no key, and the rest types as typed.
TEST_F(QtMenuKeys, KeysHeldBeforeAndDuringAMenuAreLetGoOfAndLettersOpenNoMenu) {
    Press(Qt::Key_A);
    Poll();
    ASSERT_EQ(HeldKeys(m), (std::set<int>{18}));

    ClickTitle("File");
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    Poll();
    EXPECT_TRUE(HeldKeys(m).empty()) << "A, still down, went with the menu";
    Press(Qt::Key_Z);  // into the open menu, where no entry takes it
    Poll();
    EXPECT_TRUE(HeldKeys(m).empty()) << "a key pressed in a menu is the menu's";
    Release(Qt::Key_Z);
    Release(Qt::Key_A);
    Click(Qt::Key_Escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    Poll();
    EXPECT_TRUE(HeldKeys(m).empty()) << "Escape closed the menu, it was no RUN/STOP";

    const struct {
        Qt::Key key;
        std::set<int> seen;
    } hello[] = {{Qt::Key_H, {}}, {Qt::Key_E, {22}}, {Qt::Key_L, {82}}, {Qt::Key_L, {82}}, {Qt::Key_O, {70}}};
    for (const auto& c : hello) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        Click(c.key);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu opens";
        Poll();
        EXPECT_EQ(HeldKeys(m), c.seen);
        Poll();
        EXPECT_TRUE(HeldKeys(m).empty()) << "nothing stays down";
    }
    EXPECT_TRUE(host.Screen()->hasFocus());
}

// Plain F, E, V and H type on the C64 and open nothing, also after Alt was
// pressed and let go of alone; with Alt they open their menus.
TEST_F(QtMenuKeys, MenuLettersOpenMenusOnlyWithAlt) {
    const struct {
        Qt::Key key;
        int matrix;
        const char* title;
    } letters[] = {{Qt::Key_F, 37, "File"}, {Qt::Key_E, 22, "Emulation"}, {Qt::Key_V, 55, "View"},
                   {Qt::Key_H, 53, "Help"}};
    for (const auto& c : letters) {
        SCOPED_TRACE(c.title);
        for (bool altAloneFirst : {false, true}) {
            if (altAloneFirst) {
                Press(Qt::Key_Alt, Qt::AltModifier);
                Release(Qt::Key_Alt);
                Poll();
                Poll();
            }
            Press(c.key);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << altAloneFirst;
            Poll();
            if (!altAloneFirst) {
                EXPECT_EQ(HeldKeys(m), (std::set<int>{c.matrix}));
            }
            Release(c.key);
            Poll();
            EXPECT_TRUE(HeldKeys(m).empty());
            EXPECT_TRUE(host.Screen()->hasFocus()) << altAloneFirst;
        }

        Press(Qt::Key_Alt, Qt::AltModifier);
        Press(c.key, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup, Title(c.title)->menu());
        Release(c.key, Qt::AltModifier);
        Release(Qt::Key_Alt);
        Poll();
        EXPECT_TRUE(HeldKeys(m).empty()) << "Alt+letter is the menu's";
        popup->close();
        QApplication::processEvents();
        Click(Qt::Key_Escape);  // the bar's keyboard mode ends
        Poll();
        Poll();
    }
}

// A dialog takes the keyboard as a menu does: a key held before it is let
// go of, one typed into it never reaches the machine.
TEST_F(QtMenuKeys, ADialogLetsGoOfTheKeysAndKeepsItsOwn) {
    Press(Qt::Key_A);
    Poll();
    ASSERT_EQ(HeldKeys(m), (std::set<int>{18}));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        if (++ticks == 1) {
            QTest::keyPress(dialog->windowHandle(), Qt::Key_Z);
            Poll();
            EXPECT_TRUE(HeldKeys(m).empty());
        } else {
            QTest::keyRelease(dialog->windowHandle(), Qt::Key_Z);
            dialog->close();
        }
    });
    timer.start(10);
    host.MessageBox("Load", "no such file", true, MessageButtons::Ok);
    timer.stop();
    EXPECT_GE(ticks, 2);
    Release(Qt::Key_A);
    Poll();
    EXPECT_TRUE(HeldKeys(m).empty());
    Poll();
    EXPECT_TRUE(HeldKeys(m).empty());
}

}  // namespace
