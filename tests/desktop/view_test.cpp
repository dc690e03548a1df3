// The picture's shape on Qt: whatever the window's size, state or scale, the
// 403 x 284 picture fills the largest rectangle of its shape in the picture
// area, centred, with black bars, and the status bar keeps rows of its own.
// Also pause and the Help menu on the real window.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/key_map_text.h"
#include "app/window_commands.h"
#include "core/driver.h"
#include "tests/desktop/qt_fixture.h"
#include "vic/renderer.h"

namespace {

// 284 / 403.
constexpr double kAspect = 0.7047146401985112;

}  // namespace

// Adds to the fixture the steps that these tests share: a test changes the window, calls Settle so
// that the program reacts, then lets ExpectPictureFitted check both the reported rectangle and the
// pixels drawn.
class QtView : public QtHostTest {
protected:
    // A white picture, so that the bars show against it.
    void PresentWhite() {
        // White has the same value in each colour channel, so the check does not depend on their
        // order in the word.
        std::vector<uint32_t> frame(kFrameBufferPixels, 0x00FFFFFFu);
        // The pointer starts at the first visible pixel while rows stay kFrameWidth apart, so the
        // hidden pixels at the sides are stepped over.
        ASSERT_TRUE(host.PresentScreen(frame.data() + kFirstVisiblePixel, kFrameWidth));
    }

    // The picture on the screen widget: centred, of the picture's shape (to
    // the pixel), touching two opposite edges, white inside and black
    // outside.
    void ExpectPictureFitted(const std::string& where) {
        // An ASSERT below leaves only this helper, not the test, so the trace names the case that
        // failed.
        SCOPED_TRACE(where);
        const QSize area = host.Screen()->size();
        const QRect picture = host.Screen()->PictureRect();
        ASSERT_FALSE(picture.isEmpty());
        EXPECT_TRUE(picture.width() == area.width() || picture.height() == area.height());
        // Both sides are whole pixels: half a pixel for the rounded height, and half a pixel of
        // width, worth kAspect / 2 in height. 500 wide gives 352.36 against 352, well within the
        // 0.85 allowed.
        EXPECT_LE(std::abs(picture.height() - kAspect * picture.width()), 0.5 + kAspect / 2)
            << picture.width() << " x " << picture.height();
        // QRect::right() is the last column inside, hence the 1. An odd remainder cannot be
        // halved: 1920 - 1533 leaves 387, so 193 on the left and 194 on the right.
        EXPECT_LE(std::abs(picture.left() - (area.width() - 1 - picture.right())), 1);
        EXPECT_LE(std::abs(picture.top() - (area.height() - 1 - picture.bottom())), 1);

        PresentWhite();
        const QImage shot = host.Screen()->grab().toImage();
        // The grab must match the widget pixel for pixel, since the picture's coordinates are used
        // below to index it.
        ASSERT_EQ(shot.size(), area);
        const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
        auto at = [&](int x, int y) { return shot.pixelColor(x, y).rgb(); };
        EXPECT_EQ(at(picture.left(), picture.top()), white);
        EXPECT_EQ(at(picture.right(), picture.bottom()), white);
        // The samples lie directly on either side of the edge, so a picture drawn one pixel off
        // fails. Without a bar there is no pixel outside to read.
        if (picture.left() > 0) {
            EXPECT_EQ(at(picture.left() - 1, picture.top()), black);
            EXPECT_EQ(at(picture.right() + 1, picture.bottom()), black);
        }
        if (picture.top() > 0) {
            EXPECT_EQ(at(picture.left(), picture.top() - 1), black);
            EXPECT_EQ(at(picture.right(), picture.bottom() + 1), black);
        }
    }

    // InnerHeight covers the picture area and the status bar; what remains of the window's height
    // is the menu bar's.
    int MenuBar() { return Window().height() - host.InnerHeight(); }
    void Settle() {
        // Qt's pending resize and state events go first, so that HandleEvents finds what they
        // queued for the program.
        QApplication::processEvents();
        HandleEvents(m);
    }
};

TEST(PictureRect, LargestCentredRectangleOfThePicturesShape) {
    struct Case {
        QSize area;
        QRect picture;
    };
    // The limiting side is kept and the other rounded to nearest: 1080 high gives 1532.5, so 1533
    // wide, and 1 x 1 keeps a height of 1 from 0.70. Zero width leaves an empty picture at the
    // middle, and negative sizes give an empty one at the origin.
    const Case cases[] = {
        {{806, 568}, {0, 0, 806, 568}},      {{403, 284}, {0, 0, 403, 284}},
        {{1000, 568}, {97, 0, 806, 568}},    {{806, 700}, {0, 66, 806, 568}},
        {{500, 800}, {0, 224, 500, 352}},    {{1920, 1080}, {193, 0, 1533, 1080}},
        {{1, 1}, {0, 0, 1, 1}},              {{0, 100}, {0, 50, 0, 0}},
        {{-5, -5}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureRect(c.area), c.picture) << c.area.width() << " x " << c.area.height();
    }
}

TEST_F(QtView, DraggedWindowKeepsThePictureUnsquashedAboveTheStatusBar) {
    Open();
    ExpectPictureFitted("start");
    const int statusBar = host.StatusBarHeight();
    struct Case {
        // In these cases the expected height is the larger number times 284 / 403, rounded: 1000
        // gives 705 and 800 gives 564. The width stays as dragged, so 500 x 564 still has bars,
        // around a picture 352 high.
        int width, pictureHeight, expected;
    };
    // Picture area width x height dragged to; the rule's picture height.
    for (const Case c : {Case{1000, 500, 705}, Case{500, 800, 564}, Case{500, 500, 352}, Case{806, 568, 568}}) {
        // resize() sets the whole window, so the rows of both bars are added to get the wanted
        // picture area.
        Window().resize(c.width, c.pictureHeight + statusBar + MenuBar());
        Settle();
        EXPECT_EQ(host.InnerWidth(), c.width);
        EXPECT_EQ(host.InnerHeight(), c.expected + statusBar) << c.width << " x " << c.pictureHeight;
        EXPECT_EQ(host.Screen()->size(), QSize(c.width, c.expected));
        EXPECT_EQ(host.NextEvent().kind, WindowEventKind::None) << "the rule's own resize is not the user's";
        ExpectPictureFitted(std::to_string(c.width) + " x " + std::to_string(c.pictureHeight));
    }
}

TEST_F(QtView, MaximisedWindowStaysMaximisedWithThePictureFitted) {
    Open();
    Window().showMaximized();
    QApplication::processEvents();
    if (!Window().isMaximized()) GTEST_SKIP() << "this platform does not maximise";
    // Taken before the program handles the change, so that a resize of its own would show. The
    // second Settle handles whatever the first one caused.
    const QSize maximised = Window().size();
    Settle();
    Settle();
    EXPECT_TRUE(Window().isMaximized());
    EXPECT_EQ(Window().size(), maximised);
    EXPECT_FALSE(host.MenuItemChecked(kMenuScale2));
    ExpectPictureFitted("maximised");

    // Restored: the normal window's size and scale come back.
    Window().showNormal();
    Settle();
    EXPECT_EQ(host.Screen()->size(), QSize(806, 568));
    EXPECT_TRUE(host.MenuItemChecked(kMenuScale2));
}

TEST_F(QtView, FullScreenByF11AndMenuKeepsThePictureShape) {
    Open();
    SendKey(QEvent::KeyPress, Qt::Key_F11);
    Settle();
    ASSERT_TRUE(Window().isFullScreen());
    EXPECT_TRUE(host.MenuItemChecked(kMenuFullScreen));
    Settle();  // the size change it caused leaves it full-screen
    ASSERT_TRUE(Window().isFullScreen());
    EXPECT_EQ(Window().size(), Window().screen()->geometry().size());
    EXPECT_FALSE(Window().statusBar()->isVisible()) << "only the picture";
    // Equal sizes also mean that the menu bar takes no rows.
    EXPECT_EQ(host.Screen()->size(), Window().size());
    ExpectPictureFitted("full screen");
    SendKey(QEvent::KeyRelease, Qt::Key_F11);

    host.MenuAction(kMenuFullScreen)->trigger();
    Settle();
    EXPECT_FALSE(Window().isFullScreen());
    EXPECT_FALSE(host.MenuItemChecked(kMenuFullScreen));
    EXPECT_EQ(host.Screen()->size(), QSize(806, 568));
    ExpectPictureFitted("normal again");
}

TEST_F(QtView, ScalesGiveWholePixelsPerEmulatedPixel) {
    Open();
    // The window opens at scale 2, so this order makes each choice a real change.
    for (int scale : {1, 3, 2}) {
        // The ids of the three scales must be consecutive for this sum to hold.
        host.MenuAction(kMenuScale1 + scale - 1)->trigger();
        Settle();
        EXPECT_EQ(host.Screen()->size(), QSize(403 * scale, 284 * scale)) << scale;
        EXPECT_EQ(host.Screen()->PictureRect(), QRect(0, 0, 403 * scale, 284 * scale));
        EXPECT_EQ(host.InnerHeight(), 284 * scale + host.StatusBarHeight());
        EXPECT_TRUE(host.MenuItemChecked(kMenuScale1 + scale - 1));
        EXPECT_EQ(host.NextEvent().kind, WindowEventKind::None);
    }
    // From full screen a scale comes back to a normal window.
    host.SetFullScreen(true);
    host.MenuAction(kMenuScale1)->trigger();
    Settle();
    EXPECT_FALSE(Window().isFullScreen());
    EXPECT_EQ(host.Screen()->size(), QSize(403, 284));
    ExpectPictureFitted("1x after full screen");
}

// The Pause key holds the frame end; the window keeps answering (a menu
// choice made meanwhile is carried out) until the key is pressed again.
TEST_F(QtView, PauseKeyHoldsTheFrameEndWhileTheWindowAnswers) {
    Open();
    ASSERT_TRUE(PowerOn(m));
    ASSERT_FALSE(audio.paused);
    bool pausedMeanwhile = false, audioPausedMeanwhile = false;
    QString fieldMeanwhile;
    // HandleEvents does not return while paused, so the paused state can only be seen from timers
    // set beforehand, which run in the event loop it keeps going.
    QTimer::singleShot(20, [&] {
        pausedMeanwhile = m.front.paused != 0;
        audioPausedMeanwhile = audio.paused;
        fieldMeanwhile = Field(1).text();
        SendKey(QEvent::KeyRelease, Qt::Key_Pause);
        host.MenuAction(kMenuVsync)->trigger();
    });
    // This second press ends the pause; without it HandleEvents below would wait on.
    QTimer::singleShot(60, [&] { SendKey(QEvent::KeyPress, Qt::Key_Pause); });
    SendKey(QEvent::KeyPress, Qt::Key_Pause);
    HandleEvents(m);  // returns once resumed
    EXPECT_TRUE(pausedMeanwhile);
    EXPECT_TRUE(audioPausedMeanwhile);
    EXPECT_EQ(fieldMeanwhile.toStdString(), "paused");
    EXPECT_EQ(m.front.paused, 0);
    EXPECT_FALSE(audio.paused);
    // Vsync starts on, so the one choice made during the pause leaves it off.
    EXPECT_EQ(host.MenuItemChecked(kMenuVsync), 0) << "chosen while paused";
    EXPECT_EQ(Field(0).text().toStdString(), "*running*");
}

TEST_F(QtView, HelpShowsTheKeyMapWindowAndAbout) {
    Open();
    host.MenuAction(kMenuKeyboardHelp)->trigger();
    HandleEvents(m);
    QDialog* keys = host.TextWindow("Keyboard");
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->isVisible());
    EXPECT_FALSE(keys->isModal());
    EXPECT_EQ(keys->windowTitle().toStdString(), "Keyboard");
    ASSERT_NE(keys->findChild<QPlainTextEdit*>(), nullptr);
    EXPECT_EQ(keys->findChild<QPlainTextEdit*>()->toPlainText().toStdString(), KeyMapText());
    // Hidden, not destroyed: the pointer stays valid for the comparison after the second choice.
    keys->hide();
    host.MenuAction(kMenuKeyboardHelp)->trigger();
    HandleEvents(m);
    EXPECT_EQ(host.TextWindow("Keyboard"), keys) << "one window, shown again";
    EXPECT_TRUE(keys->isVisible());

    QString aboutText, aboutTitle;
    // The modal box holds HandleEvents until it is closed, so this timer reads and accepts it from
    // inside. If no box is found, the strings stay empty and the checks below fail.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            aboutTitle = box->windowTitle();
            aboutText = box->text();
            box->accept();
        }
    });
    host.MenuAction(kMenuAbout)->trigger();
    HandleEvents(m);
    EXPECT_EQ(aboutTitle.toStdString(), "About Tovik");
    EXPECT_EQ(aboutText.toStdString(), AboutText());
}

// At scale 1x every status field lies inside the bar and shows its text
// whole or shortened with an ellipsis (whole in its tooltip), never cut off
// at the window's edge; the frame rate stays whole, an empty drive field
// gives its room to the messages.
TEST_F(QtView, EveryStatusFieldIsReadableAtScale1) {
    Open();
    host.MenuAction(kMenuScale1)->trigger();
    Settle();
    const struct {
        const char* message;
        const char* speed;
        const char* drive;
    } cases[] = {
        {"*ready*", "fps: 50", ""},
        {"Starting GAME", "warp: 1480%", "8 \xE2\x97\x8F track 18: multi.d64"},
        {"a status note far too long for the bar at this scale, read in the tooltip", "fps: 50",
         "8 \xE2\x97\x8B track 35.5: a disk of a very long name indeed, side B.d64 (write-protected)"},
    };
    const int bar = host.Status()->width();
    ASSERT_LE(bar, 403);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drive);
        host.SetStatusText(kStatusMessages, c.message, false);
        host.SetStatusText(kStatusSpeed, c.speed, true);
        host.SetStatusText(kStatusDrive, c.drive, false);
        int right = 0;
        for (int i = 0; i < 3; ++i) {
            QLabel& field = Field(i);
            const QString whole = host.Status()->Text(i);
            if (whole.isEmpty()) continue;
            ASSERT_TRUE(field.isVisible()) << i;
            EXPECT_GE(field.x(), right) << i;
            right = field.x() + field.width();
            EXPECT_LE(right, bar) << i;
            EXPECT_LE(field.fontMetrics().horizontalAdvance(field.text()), field.contentsRect().width()) << i;
            if (field.text() != whole) {
                EXPECT_TRUE(field.text().contains(QChar(0x2026))) << i << ": " << field.text().toStdString();
                EXPECT_EQ(field.toolTip(), whole) << i;
            } else {
                EXPECT_TRUE(field.toolTip().isEmpty()) << i;
            }
        }
        EXPECT_EQ(Field(kStatusSpeed).text().toStdString(), c.speed) << "the speed is never shortened";
        if (*c.drive == 0) {
            EXPECT_GE(Field(kStatusMessages).width(), bar - 100);
        }
    }
    // Back at 2x the fields have their widths again and show everything,
    // a longer drive text in a field grown for it.
    host.MenuAction(kMenuScale2)->trigger();
    Settle();
    host.SetStatusText(kStatusDrive, "8 \xE2\x97\x8F track 18: disk 2/3: a rather long name, side B.d64", false);
    EXPECT_EQ(Field(kStatusSpeed).width(), 100);
    EXPECT_GT(Field(kStatusDrive).width(), 200);
    EXPECT_EQ(Field(kStatusDrive).text(), host.Status()->Text(kStatusDrive));
    EXPECT_EQ(Field(kStatusSpeed).text().toStdString(), "fps: 50");
    host.SetStatusText(kStatusDrive, "8: multi.d64", false);
    EXPECT_EQ(Field(kStatusDrive).width(), 200);
    EXPECT_EQ(Field(kStatusDrive).x() + 200, host.Status()->width());
}
