#include "desktop/qt_host.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "files/cbm_glyphs.h"
#include "files/cbm_name.h"

namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Menu texts are shown as given: "&" is no mnemonic marker here (a recent
// file may well be called "Rock&Roll.prg").
QString MenuText(const std::string& text) {
    QString escaped = FromUtf8(text);
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}

}  // namespace

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = FromUtf8(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Several patterns are separated by ';' in the bar form, by spaces in Qt's.
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QLatin1String(";;"));
}

QtHost::QtHost() {
    // X11 and Wayland report evdev key codes + 8 as native scan codes; other
    // platforms (offscreen) are read by Qt key alone.
    const QString platform = QGuiApplication::platformName();
    evdevScanCodes_ = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

QtHost::~QtHost() = default;

QAction* QtHost::MenuAction(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

// --- Window -----------------------------------------------------------------

bool QtHost::OpenWindow(const std::string& title, int innerWidth, int innerHeight, int x, int y) {
    if (window_ || innerWidth <= 0 || innerHeight <= 0) return false;
    window_ = std::make_unique<MainWindow>(static_cast<WindowSink&>(*this));
    window_->setWindowTitle(FromUtf8(title));
    window_->move(x, y);  // the frame's top-left corner
    ResizeWindow(QSize(innerWidth, innerHeight));
    return true;
}

int QtHost::MenuBarHeight(int windowWidth) const {
    if (!window_ || !menuCreated_) return 0;
    QMenuBar* bar = window_->menuBar();
    const int height = bar->heightForWidth(windowWidth);
    return height > 0 ? height : bar->sizeHint().height();
}

int QtHost::InnerWidth() { return window_ ? window_->width() : 0; }

// The inner area is the picture and the status bar; the menu bar sits above it.
int QtHost::InnerHeight() { return window_ ? window_->height() - MenuBarHeight() : 0; }

void QtHost::LeaveSystemSize() {
    if (!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const QPoint corner = window_->frameGeometry().topLeft();
    window_->showNormal();
    window_->move(corner);
}

void QtHost::SetInnerHeight(int height) {
    if (!window_) return;
    // A maximised window becomes a normal one of the same width.
    const int width = window_->width();
    LeaveSystemSize();
    ResizeWindow(QSize(width, (height > 1 ? height : 1) + MenuBarHeight(width)));
}

void QtHost::SetInnerSize(int width, int height) {
    if (!window_) return;
    LeaveSystemSize();
    width = width > 1 ? width : 1;
    ResizeWindow(QSize(width, (height > 1 ? height : 1) + MenuBarHeight(width)));
}

bool QtHost::Maximised() { return window_ && (window_->windowState() & Qt::WindowMaximized); }

bool QtHost::FullScreen() { return window_ && (window_->windowState() & Qt::WindowFullScreen); }

void QtHost::SetFullScreen(bool on) {
    if (!window_ || on == FullScreen()) return;
    ShowWindow();
    if (on) {
        if (!Maximised()) normalGeometry_ = window_->geometry();
        // Only the picture: the menu bar and the status bar come back with
        // the mouse at the top edge, or when full screen ends.
        ShowBars(false);
        window_->showFullScreen();
    } else {
        // Back to the normal window it was (not every platform restores it).
        ShowBars(true);
        window_->showNormal();
        if (normalGeometry_) window_->setGeometry(*normalGeometry_);
        normalGeometry_.reset();
    }
    if (screen_) screen_->setFocus(Qt::OtherFocusReason);
}

void QtHost::ShowBars(bool shown) {
    if (!window_) return;
    if (menuCreated_) window_->menuBar()->setVisible(shown);
    if (status_) window_->statusBar()->setVisible(shown);
}

void QtHost::PointerMoved(int windowY) {
    if (!FullScreen() || !menuCreated_) return;
    QMenuBar* bar = window_->menuBar();
    if (!bar->isVisible()) {
        if (windowY <= 1) ShowBars(true);
    } else if (windowY > bar->height() + 16 && windowY < window_->height() - window_->statusBar()->height() - 16) {
        // Back over the picture: only the picture again.
        ShowBars(false);
    }
}

void QtHost::WindowStateChanged() {
    // A window manager may leave full screen on its own: the bars come back.
    if (window_ && !FullScreen()) ShowBars(true);
    // The system may change the state on its own (a window manager's
    // full-screen key): the program looks at the window again.
    Queue({WindowEventKind::SizeChanged, 0});
}

void QtHost::ResizeWindow(QSize size) {
    if (window_->size() == size) return;
    ownResize_ = size;
    window_->resize(size);
}

void QtHost::WindowResized(QSize size) {
    if (ownResize_ && *ownResize_ == size) {
        ownResize_.reset();
        return;
    }
    ownResize_.reset();
    Queue({WindowEventKind::SizeChanged, 0});
}

void QtHost::WindowClosing() {
    if (!shuttingDown_) Queue({WindowEventKind::CloseRequest, 0});
}

void QtHost::FileDropped(const QString& path) {
    Queue({WindowEventKind::FileDropped, 0, path.toStdString()});
}

void QtHost::ShowWindow() {
    if (!window_ || shown_ || shuttingDown_) return;
    shown_ = true;
    window_->show();
    if (screen_) screen_->setFocus(Qt::OtherFocusReason);
}

void QtHost::Queue(WindowEvent event) {
    events_.push_back(event);
    if (waitLoop_) waitLoop_->quit();
}

WindowEvent QtHost::TakeEvent() {
    if (events_.empty()) return {};
    const WindowEvent event = events_.front();
    events_.pop_front();
    return event;
}

WindowEvent QtHost::NextEvent() {
    ShowWindow();
    // Events already queued come first; Qt is asked again only when the
    // queue runs dry, which also paints the frame just presented.
    if (events_.empty()) QCoreApplication::processEvents();
    return TakeEvent();
}

WindowEvent QtHost::WaitEvent(int milliseconds) {
    ShowWindow();
    if (events_.empty()) QCoreApplication::processEvents();
    if (events_.empty() && milliseconds > 0) {
        // Waits in Qt's loop until an event is queued, a key goes down or
        // the time is up.
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        timeout.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(milliseconds);
        waitLoop_ = &loop;
        loop.exec();
        waitLoop_ = nullptr;
    }
    return TakeEvent();
}

void QtHost::RemoveKeyboardShortcuts() {
    shortcutsRemoved_ = true;
    if (!window_) return;
    for (QAction* action : window_->findChildren<QAction*>()) action->setShortcut(QKeySequence());
}

void QtHost::Shutdown() {
    shuttingDown_ = true;
    if (!window_) return;
    for (auto& [title, dialog] : textWindows_) dialog->hide();
    window_->hide();
    QCoreApplication::processEvents();
}

// --- Menu bar ---------------------------------------------------------------

bool QtHost::CreateMenu() {
    if (!window_) return false;
    // The menu bar stays in the window (no global menu bar), so that the
    // inner area below it is what the program asked for.
    window_->menuBar()->setNativeMenuBar(false);
    window_->menuBar()->installEventFilter(new MenuBarKeys(window_->menuBar()));
    menuCreated_ = true;
    return true;
}

void QtHost::AddMenuTitle(const std::string& text) {
    if (!window_ || !menuCreated_) return;
    // Adding the first title gives the menu bar its height: the window grows
    // by it instead of the inner area shrinking.
    const int inner = InnerHeight();
    menuPath_.assign(1, window_->menuBar()->addMenu(WithMnemonic(window_->menuBar(), text)));
    LetGoWhenShown(menuPath_.back());
    ResizeWindow(QSize(window_->width(), inner + MenuBarHeight()));
}

QMenu* QtHost::CurrentMenu() const { return menuPath_.empty() ? nullptr : menuPath_.back(); }

void QtHost::OpenSubMenu(const std::string& text) {
    if (QMenu* menu = CurrentMenu()) {
        menuPath_.push_back(menu->addMenu(WithMnemonic(menu, text)));
        LetGoWhenShown(menuPath_.back());
    }
}

void QtHost::LetGoWhenShown(QMenu* menu) {
    // The menu takes the keyboard: the keys held for the machine are let go
    // of now, as their releases will go to the menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this]() { keyboard_.ReleaseAll(); });
}

void QtHost::CloseSubMenu() {
    if (menuPath_.size() > 1) menuPath_.pop_back();
}

void QtHost::AddMenuItem(int id, const std::string& text) {
    QMenu* menu = CurrentMenu();
    if (!menu) return;
    QAction* action = menu->addAction(WithMnemonic(menu, text));
    action->setData(id);
    QObject::connect(action, &QAction::triggered, action, [this, action, id]() {
        // Qt flips a checkable item's mark by itself; the program flips the
        // marks it wants flipped when it runs the command, so undo Qt's.
        if (action->isCheckable()) {
            const QSignalBlocker quiet(action);
            action->setChecked(!action->isChecked());
        }
        Queue({WindowEventKind::MenuItem, id});
    });
    actions_[id] = action;
}

void QtHost::AddMenuSeparator() {
    if (QMenu* menu = CurrentMenu()) menu->addSeparator();
}

QString QtHost::WithMnemonic(QWidget* menu, const std::string& text) {
    QString shown = MenuText(text);
    QString& taken = mnemonics_[menu];
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i].toUpper();
        if (!c.isLetter() || c.unicode() > 'Z' || taken.contains(c)) continue;
        taken += c;
        shown.insert(i, QLatin1Char('&'));
        break;
    }
    return shown;
}

void QtHost::SetMenuItemText(int id, const std::string& text) {
    if (QAction* action = MenuAction(id)) {
        const auto shortcut = shortcutTexts_.find(id);
        action->setText(MenuText(text) +
                        (shortcut == shortcutTexts_.end() ? QString() : QLatin1Char('\t') + shortcut->second));
    }
}

void QtHost::SetMenuItemShortcut(int id, const std::string& text) {
    QAction* action = MenuAction(id);
    if (!action) return;
    // Shown after a tab, in the menu's shortcut column; the program handles
    // the key itself, so Qt is not told of it.
    QString shown = action->text();
    shown.truncate(shown.indexOf(QLatin1Char('\t')) < 0 ? shown.size() : shown.indexOf(QLatin1Char('\t')));
    shortcutTexts_[id] = FromUtf8(text);
    action->setText(shown + QLatin1Char('\t') + FromUtf8(text));
}

void QtHost::SetWindowTitle(const std::string& title) {
    if (window_) window_->setWindowTitle(FromUtf8(title));
}

void QtHost::SetMenuItemChecked(int id, bool checked) {
    if (QAction* action = MenuAction(id)) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

void QtHost::SetMenuItemEnabled(int id, bool enabled) {
    if (QAction* action = MenuAction(id)) action->setEnabled(enabled);
}

int QtHost::MenuItemChecked(int id) {
    const QAction* action = MenuAction(id);
    return action && action->isChecked() ? 1 : 0;
}

// --- Status bar and screen --------------------------------------------------

bool QtHost::CreateStatusBar() {
    if (!window_ || status_) return false;
    // It takes its rows from the inner area until the program grows the window.
    status_ = new StatusFields(window_->statusBar());
    // No size grip: the window's edges resize it, and the grip would sit on
    // the last field.
    window_->statusBar()->setSizeGripEnabled(false);
    window_->statusBar()->addWidget(status_, 1);
    return true;
}

void QtHost::AddStatusField(int width) {
    if (status_) status_->AddField(width);
}

void QtHost::SetStatusText(int field, const std::string& text, bool centred) {
    // A field too narrow for its text (a long note at scale 1x) shows it
    // shortened, and whole in a tooltip.
    if (status_) status_->SetText(field, FromUtf8(text), centred ? Qt::AlignHCenter : Qt::AlignLeft);
}

int QtHost::StatusBarHeight() {
    return window_ && status_ ? window_->statusBar()->sizeHint().height() : 0;
}

bool QtHost::OpenScreen(int, int) {
    // The picture fills the central area, which Qt's layout keeps at the
    // inner size less the status bar however the window is resized.
    if (!window_ || screen_) return false;
    screen_ = new ScreenWidget(*this, window_.get());
    window_->setCentralWidget(screen_);
    screen_->setFocus(Qt::OtherFocusReason);
    return true;
}

bool QtHost::PresentScreen(const uint32_t* firstPixel, int strideInPixels) {
    if (!screen_ || !firstPixel) return false;
    QImage& image = screen_->image;
    uchar* target = image.bits();
    const qsizetype targetStride = image.bytesPerLine();
    uint32_t changed = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint32_t* from = firstPixel + static_cast<std::ptrdiff_t>(y) * strideInPixels;
        auto* to = reinterpret_cast<uint32_t*>(target + y * targetStride);
        // The palette packs red low and blue high; Qt's RGB32 is 0xFFRRGGBB.
        // Converting here keeps the stretched drawing on Qt's fastest path
        // (about a quarter of the time a byte-order format takes).
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint32_t colour = from[x];
            const uint32_t converted =
                0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
            changed |= to[x] ^ converted;
            to[x] = converted;
        }
    }
    // Painted at the next event poll, which follows within the frame end.
    // A picture like the last one is not drawn again: on a waiting BASIC
    // prompt only the cursor's blink changes it, a few times a second, and
    // stretching and sending the picture is most of the program's idle work.
    // (Qt repaints from the image by itself whenever the window needs it.)
    if (changed != 0) screen_->update();
    return true;
}

// --- Keyboard ---------------------------------------------------------------

void QtHost::KeyEvent(const QKeyEvent& event, bool down) {
    const uint32_t native = event.nativeScanCode();
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    int code = DirectInputScanCode(event.key(), keypad, native, evdevScanCodes_);
    // A key is released under the code it was pressed with, even if the
    // layout or the modifiers changed what Qt calls it meanwhile.
    if (native > 0 && native < std::size(pressedCodes_)) {
        if (down) {
            pressedCodes_[native] = code;
        } else if (pressedCodes_[native] != 0) {
            code = pressedCodes_[native];
            pressedCodes_[native] = 0;
        }
    }
    if (down) {
        const QString text = event.text();
        if (code > 0 && code < 256) keyCharacters_[code] = text.size() == 1 ? text[0].unicode() : 0;
        keyboard_.Press(code);
        if (waitLoop_) waitLoop_->quit();  // a joystick key is being awaited
    } else {
        keyboard_.Release(code);
    }
}

// --- Dialogs, clipboard, time, files ----------------------------------------

std::string QtHost::OpenFileDialog(const std::string& title, const std::string& defaultPath,
                                   const std::string& filter) {
    ShowWindow();
    keyboard_.ReleaseAll();  // the dialog takes the keyboard
    const QString path = QFileDialog::getOpenFileName(window_.get(), FromUtf8(title), FromUtf8(defaultPath),
                                                      QtFileFilter(filter));
    return path.toStdString();
}

std::vector<std::string> QtHost::OpenFilesDialog(const std::string& title, const std::string& defaultPath,
                                                 const std::string& filter) {
    ShowWindow();
    const QStringList paths = QFileDialog::getOpenFileNames(window_.get(), FromUtf8(title), FromUtf8(defaultPath),
                                                            QtFileFilter(filter));
    std::vector<std::string> chosen;
    for (const QString& path : paths) chosen.push_back(path.toStdString());
    return chosen;
}

std::string QtHost::SaveFileDialog(const std::string& title, const std::string& defaultPath,
                                   const std::string& filter) {
    ShowWindow();
    keyboard_.ReleaseAll();  // the dialog takes the keyboard
    // An existing file is overwritten without asking.
    const QString path =
        QFileDialog::getSaveFileName(window_.get(), FromUtf8(title), FromUtf8(defaultPath),
                                     QtFileFilter(filter), nullptr, QFileDialog::DontConfirmOverwrite);
    return path.toStdString();
}

MessageResult QtHost::MessageBox(const std::string& title, const std::string& text, bool errorIcon,
                                 MessageButtons buttons) {
    ShowWindow();
    keyboard_.ReleaseAll();  // the dialog takes the keyboard
    const bool yesNo = buttons == MessageButtons::YesNo;
    QMessageBox box(errorIcon ? QMessageBox::Critical : QMessageBox::NoIcon, FromUtf8(title),
                    FromUtf8(text), yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    window_.get());
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    if (!yesNo) return MessageResult::Ok;
    return answer == QMessageBox::Yes ? MessageResult::Yes : MessageResult::No;
}

int QtHost::ChooseFromList(const std::string& title, const std::string& heading,
                           const std::vector<std::string>& lines, int preselected) {
    return Choose(title, heading, lines, preselected, {});
}

int QtHost::ChooseFromCbmList(const std::string& title, const std::string& heading,
                              const std::vector<std::string>& lines, int preselected,
                              std::span<const uint8_t> characterRom) {
    return Choose(title, heading, lines, preselected, characterRom);
}

QPixmap CbmTextPixmap(const std::string& hostText, std::span<const uint8_t> characterRom, QColor ink,
                      std::size_t reverseFrom) {
    const std::vector<uint8_t> codes = QuotedScreenCodes(HostTextToCbm(hostText));
    QImage image(static_cast<int>(codes.size()) * 8, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QRgb colour = ink.rgba();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Reverse mode sets the reverse bit, as the editor does: a control
        // code, already reversed, stays so.
        const uint8_t code = i >= reverseFrom ? static_cast<uint8_t>(codes[i] | 0x80) : codes[i];
        const std::array<uint8_t, 8> rows = GlyphRows(characterRom, code);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (rows[static_cast<std::size_t>(y)] & (0x80 >> x)) image.setPixel(static_cast<int>(i) * 8 + x, y, colour);
            }
        }
    }
    // Two host pixels for one of the machine's, as the picture starts.
    return QPixmap::fromImage(image.scaled(image.width() * 2, image.height() * 2));
}

int QtHost::Choose(const std::string& title, const std::string& heading, const std::vector<std::string>& lines,
                   int preselected, std::span<const uint8_t> characterRom) {
    ShowWindow();
    keyboard_.ReleaseAll();  // the dialog takes the keyboard
    // A directory lines its columns up in the machine's fixed-width font:
    // its own glyphs when the character ROM is given, else the host's.
    const bool glyphs = !characterRom.empty();
    QDialog dialog(window_.get());
    dialog.setWindowTitle(FromUtf8(title));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* layout = new QVBoxLayout(&dialog);
    auto* head = new QLabel(&dialog);
    head->setObjectName(QStringLiteral("heading"));
    head->setFont(fixed);
    head->setTextFormat(Qt::PlainText);
    head->setToolTip(FromUtf8(heading));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("choices"));
    list->setFont(fixed);
    const QColor ink = list->palette().color(QPalette::Text);
    if (glyphs && !heading.empty()) {
        // The header line is printed in reverse from its opening quote on,
        // after the line number 0.
        head->setPixmap(CbmTextPixmap(heading, characterRom, ink, std::min(heading.find('"'), heading.size())));
    } else {
        head->setText(FromUtf8(heading));
    }
    layout->addWidget(head);
    int widest = 0;
    for (const std::string& line : lines) {
        auto* item = new QListWidgetItem(list);
        if (glyphs) {
            const QPixmap pixmap = CbmTextPixmap(line, characterRom, ink, line.size());
            widest = std::max(widest, pixmap.width());
            item->setData(Qt::DecorationRole, pixmap);
            item->setData(Qt::AccessibleTextRole, FromUtf8(line));
            item->setToolTip(FromUtf8(line));
        } else {
            item->setText(FromUtf8(line));
        }
    }
    if (glyphs) list->setMinimumWidth(widest + 2 * list->frameWidth() + 40);
    if (preselected >= 0 && preselected < list->count()) list->setCurrentRow(preselected);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted) return -1;
    return list->currentRow();
}

// Each UTF-16 unit upper-cased on its own by Qt's Unicode tables: one unit
// for one, so a character whose capital is two letters (sharp s) stays as it
// is, and a surrogate half is left alone.
std::u16string QtHost::ClipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return {};
    std::u16string text = clipboard->text().toStdU16String();
    for (char16_t& unit : text) {
        const char32_t upper = QChar::toUpper(static_cast<char32_t>(unit));
        if (upper <= 0xFFFF) unit = static_cast<char16_t>(upper);
    }
    return text;
}

int64_t QtHost::Milliseconds() {
    // The monotonic clock's own count (since boot), so it is well past 0 from
    // the first frame on.
    QElapsedTimer now;
    now.start();
    return now.msecsSinceReference();
}

void QtHost::Sleep(int milliseconds) {
    if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

QDialog* QtHost::TextWindow(const std::string& title) const {
    const auto it = textWindows_.find(title);
    return it == textWindows_.end() ? nullptr : it->second;
}

void QtHost::ShowTextWindow(const std::string& title, const std::string& text) {
    if (!window_) return;
    ShowWindow();
    QDialog*& dialog = textWindows_[title];
    if (dialog == nullptr) {
        // Not modal: it stays open beside the running machine.
        dialog = new QDialog(window_.get());
        dialog->setWindowTitle(FromUtf8(title));
        auto* view = new QPlainTextEdit(dialog);
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(view);
        const QFontMetrics metrics(view->font());
        dialog->resize(metrics.horizontalAdvance(QLatin1Char('M')) * 82, metrics.lineSpacing() * 44);
    }
    auto* view = dialog->findChild<QPlainTextEdit*>();
    if (view && view->toPlainText() != FromUtf8(text)) view->setPlainText(FromUtf8(text));
    keyboard_.ReleaseAll();  // the window comes to the front with the keyboard
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

std::string QtHost::ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString() + "/"; }
