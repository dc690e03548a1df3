// The main window on Qt: geometry, menu tree, status bar, picture colours,
// window events and a short run of the machine through the frame end.
#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <cmath>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/recent_files.h"
#include "core/driver.h"
#include "tests/desktop/qt_fixture.h"
#include "vic/renderer.h"

namespace {

// The menu tree as lines: "Title:", "  20 Load...", "  ---", with " [x]" for
// a check mark; two spaces of indent per level.
void DumpMenu(const QList<QAction*>& actions, int depth, std::vector<std::string>& lines) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    for (QAction* action : actions) {
        const std::string text = action->text().replace(QLatin1String("&&"), QLatin1String("&")).toStdString();
        if (action->isSeparator()) {
            lines.push_back(indent + "---");
        } else if (QMenu* menu = action->menu()) {
            lines.push_back(indent + text + ":");
            DumpMenu(menu->actions(), depth + 1, lines);
        } else {
            lines.push_back(indent + std::to_string(action->data().toInt()) + " " + text +
                            (action->isChecked() ? " [x]" : ""));
        }
    }
}

// Every title and item has a mnemonic (the first letter its menu has not
// given out), and the commands with keys show them after a tab.
std::vector<std::string> ExpectedMenu() {
    std::vector<std::string> lines = {"&File:", "  20 &Load...\tAlt+L", "  &Recent Files:"};
    for (int id = 0; id < 20; ++id) lines.push_back("    " + std::to_string(id) + " -");
    for (const char* line :
         {"  21 &Autostart [x]", "  ---", "  44 A&ttach disk image...\tAlt+A", "  45 &Detach disk image",
          "  60 Atta&ch cartridge image...", "  61 D&etach cartridge", "  ---", "  22 &Save State",
          "  23 L&oad State", "  ---", "  24 &Paste Clipboard", "  ---",
          "  71 &Next disk\tAlt+N", "  72 Pre&vious disk", "  73 Add to &flip list", "  ---", "  25 &Quit\tAlt+Q", "  ---",
          "&Emulation:", "  26 &Joystickport: 1", "  27 J&oystickport: 2 [x]", "  48 &Swap Joystick Ports\tAlt+J",
          "  S&ettings:", "    28 &Joystick keys", "    &Set Keys:", "      29 &Up", "      30 &Down",
          "      31 &Left", "      32 &Right", "      33 &Fire", "    S&et Keys, Other Port:", "      50 &Up",
          "      51 &Down", "      52 &Left", "      53 &Right", "      54 &Fire", "    ---",
          "    49 S&ymbolic Key Map", "    70 &True drive [x]", "    ---",
          "    &Machine:", "      80 &Simplified C64 [x]", "      81 &C64 (PAL)", "      82 C64C (&PAL)",
          "    S&ID:", "      83 &Board's own [x]", "      84 6581", "      85 8580", "  ---", "  34 &Vsync [x]", "  46 &Warp\tAlt+W", "  47 W&arp while loading [x]",
          "  ---", "  35 So&und [x]", "  ---", "  36 &Reset\tAlt+R", "  ---", "  41 &Pause\tF12", "&View:",
          "  37 &Fullscreen\tF11", "  ---", "  38 &Scale 1\xC3\x97", "  39 S&cale 2\xC3\x97 [x]",
          "  40 Sc&ale 3\xC3\x97", "&Help:", "  42 &Keyboard", "  43 &About"}) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

TEST_F(QtHostTest, WindowOpensWithPictureAreaStatusBarBelowAndMenuBarAbove) {
    Open();
    EXPECT_EQ(Window().windowTitle().toStdString(), "Tovik");
    EXPECT_EQ(Window().frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_TRUE(Window().isVisible());

    // Two window pixels per emulated pixel, the status bar on rows of its own.
    EXPECT_EQ(host.Screen()->size(), QSize(806, 568));
    EXPECT_EQ(host.InnerWidth(), 806);
    EXPECT_EQ(host.InnerHeight(), 568 + host.StatusBarHeight());
    EXPECT_GT(host.StatusBarHeight(), 0);
    EXPECT_LE(Window().menuBar()->geometry().bottom(), host.Screen()->geometry().top());
    EXPECT_GE(Window().statusBar()->geometry().top(), host.Screen()->geometry().bottom());

    // The fields fill the bar: the messages take what the frame rate and
    // the drive leave.
    const int bar = host.Status()->width();
    EXPECT_GE(bar, 800);
    EXPECT_EQ(Field(0).width(), bar - 300);
    EXPECT_EQ(Field(1).width(), 100);
    EXPECT_EQ(Field(1).x(), bar - 300);
    EXPECT_EQ(Field(2).width(), 200);
    EXPECT_EQ(Field(2).x(), bar - 200);

    // Opening and showing the window is no size change of the user's.
    EXPECT_EQ(host.NextEvent().kind, WindowEventKind::None);
}

TEST_F(QtHostTest, MenuTreeHasTheProgramsTitlesItemsIdsAndCheckMarks) {
    Open();
    std::vector<std::string> lines;
    DumpMenu(Window().menuBar()->actions(), 0, lines);
    EXPECT_EQ(lines, ExpectedMenu());
    // Nothing but the emulated keyboard takes keys.
    for (QAction* action : Window().findChildren<QAction*>()) EXPECT_TRUE(action->shortcut().isEmpty());
}

TEST_F(QtHostTest, RecentEntryTextIsShownAsWrittenAmpersandIncluded) {
    folder.WriteText(kSettingsFileName, kBomLine + "[Quickload]\r\nRecent0 = games/Rock&Roll.prg\r\n");
    Open();
    // "&&" is how Qt shows a literal "&"; a single one would underline the R.
    EXPECT_EQ(host.MenuAction(0)->text().toStdString(), "Rock&&Roll.prg");
}

TEST_F(QtHostTest, StatusFieldsShowMessagesLeftAndFrameRateCentred) {
    Open();
    ASSERT_TRUE(PowerOn(m));
    EXPECT_EQ(Field(0).text().toStdString(), "*ready*");
    EXPECT_TRUE(Field(0).alignment() & Qt::AlignLeft);

    m.front.settings.vsyncOn = 0;
    EndFrame(m);
    EXPECT_EQ(Field(1).text().toStdString(), "fps: 1");
    EXPECT_TRUE(Field(1).alignment() & Qt::AlignHCenter);
}

TEST_F(QtHostTest, PresentedFrameShowsPaletteColoursStretchedTwice) {
    Open();
    uint32_t palette[16];
    BuildPalette(palette);
    std::vector<uint32_t> frame(kFrameBufferPixels, palette[0]);
    auto pixel = [&](int x, int y) -> uint32_t& {
        return frame[static_cast<std::size_t>(kFirstVisiblePixel + y * kFrameWidth + x)];
    };
    pixel(0, 0) = palette[2];      // red
    pixel(1, 0) = palette[5];      // green
    pixel(402, 283) = palette[6];  // blue
    frame[kFirstVisiblePixel - 1] = palette[1];  // left of the visible window: not shown

    ASSERT_TRUE(host.PresentScreen(frame.data() + kFirstVisiblePixel, kFrameWidth));
    const QImage shot = host.Screen()->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(806, 568));
    auto colour = [&](int x, int y) { return shot.pixelColor(x, y).rgb(); };
    EXPECT_EQ(colour(0, 0), qRgb(171, 49, 38));
    EXPECT_EQ(colour(1, 1), qRgb(171, 49, 38));
    EXPECT_EQ(colour(2, 0), qRgb(85, 206, 88));
    EXPECT_EQ(colour(4, 0), qRgb(0, 0, 0));
    EXPECT_EQ(colour(804, 566), qRgb(29, 14, 151));
    EXPECT_EQ(colour(805, 567), qRgb(29, 14, 151));
    EXPECT_EQ(colour(803, 567), qRgb(0, 0, 0));
}

TEST_F(QtHostTest, MenuChoiceIsQueuedAndCheckMarksAreTheProgramsToFlip) {
    Open();
    host.MenuAction(kMenuVsync)->trigger();
    const WindowEvent event = host.NextEvent();
    EXPECT_EQ(event.kind, WindowEventKind::MenuItem);
    EXPECT_EQ(event.menuId, kMenuVsync);
    // Qt's own toggle is undone: the mark changes only when the command runs.
    EXPECT_EQ(host.MenuItemChecked(kMenuVsync), 1);

    host.MenuAction(kMenuVsync)->trigger();
    host.MenuAction(kMenuJoystickPort1)->trigger();
    HandleEvents(m);
    EXPECT_EQ(host.MenuItemChecked(kMenuVsync), 0);
    EXPECT_EQ(m.front.settings.vsyncOn, 0);
    EXPECT_EQ(host.MenuItemChecked(kMenuJoystickPort1), 1);
    EXPECT_EQ(host.MenuItemChecked(kMenuJoystickPort2), 0);
    EXPECT_EQ(m.front.settings.joystickPort, 0);
}

// The SID choice is greyed while the line machine is chosen: Qt then
// takes no choice of it; choosing an exact board makes it choosable, and
// its "Reset" runs that board, named in the title.
TEST_F(QtHostTest, MachineChoiceGreysTheSidUntilAnExactBoardIsChosen) {
    Open();
    for (const int id : {kMenuSidOfBoard, kMenuSid6581, kMenuSid8580}) EXPECT_FALSE(host.MenuAction(id)->isEnabled()) << id;
    host.MenuAction(kMenuSid8580)->trigger();
    EXPECT_EQ(host.NextEvent().kind, WindowEventKind::None);

    host.MenuAction(kMenuMachineC64C)->trigger();
    HandleEvents(m);
    EXPECT_EQ(host.MenuItemChecked(kMenuMachineC64C), 1);
    EXPECT_EQ(host.MenuItemChecked(kMenuMachineLine), 0);
    for (const int id : {kMenuSidOfBoard, kMenuSid6581, kMenuSid8580}) EXPECT_TRUE(host.MenuAction(id)->isEnabled()) << id;
    EXPECT_EQ(host.Status()->Text(kStatusMessages).toStdString(), "Machine: C64C (PAL), from the next reset");
    host.MenuAction(kMenuSid8580)->trigger();
    host.MenuAction(kMenuReset)->trigger();
    HandleEvents(m);
    EXPECT_EQ(host.MenuItemChecked(kMenuSid8580), 1);
    EXPECT_EQ(Window().windowTitle().toStdString(), "Tovik [C64C (PAL)]");
}

TEST_F(QtHostTest, ClosingTheWindowOnlyAsksTheProgram) {
    Open();
    EXPECT_FALSE(Window().close());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(host.NextEvent().kind, WindowEventKind::CloseRequest);
    EXPECT_EQ(host.NextEvent().kind, WindowEventKind::None);

    Window().close();
    HandleEvents(m);
    EXPECT_TRUE(m.machine.runFlags & kRunQuit);
}

TEST_F(QtHostTest, MachineRunsHundredsOfFramesThroughTheQtFrameEnd) {
    Open();
    ASSERT_TRUE(PowerOn(m));
    m.front.settings.vsyncOn = 0;
    const uint64_t target = m.front.framesEnded + 300;
    for (int frames = 0; m.front.framesEnded < target && frames < 301; ++frames) RunOneFrame(m);
    EXPECT_EQ(m.front.framesEnded, target);
    EXPECT_EQ(m.machine.runFlags, 0u);
    EXPECT_EQ(Field(1).text().left(5).toStdString(), "fps: ");

    // The last frame is on the screen: the border in the corners.
    const QImage shot = host.Screen()->grab().toImage();
    const uint32_t border = m.machine.video.palette[m.machine.vic.borderColour & 15];
    const QRgb expected = qRgb(border & 0xFF, (border >> 8) & 0xFF, (border >> 16) & 0xFF);
    EXPECT_EQ(shot.pixelColor(0, 0).rgb(), expected);
    EXPECT_EQ(shot.pixelColor(805, 567).rgb(), expected);
}
