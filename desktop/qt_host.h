// HostServices on Qt 6 Widgets: the real program's window, menus, status
// bar, picture, keyboard, dialogs, clipboard and clock.
//
// Qt's event loop never runs on its own: the emulation owns the thread, and
// Qt's events are dispatched only inside NextEvent and WaitEvent (and inside
// modal dialogs). The window's widgets queue what happened (close request,
// resize, menu item) and the program takes the queue once per frame.
//
// Not emulated: the Windows key is not disabled while the window has focus
// (Qt has no portable way to do that).
//
// A QApplication must exist before a QtHost is made and outlive it.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "host/host_services.h"
#include "desktop/gamepad_source.h"
#include "desktop/qt_keyboard.h"
#include "desktop/qt_window.h"

class QAction;
class QDialog;
class QEventLoop;
class QLabel;
class QMenu;

// Host text of PETSCII ({XX} escapes, files/cbm_name.h) drawn in the
// machine's glyphs from a character ROM, two pixels for one, in `ink` on
// transparent; the characters from index reverseFrom on in reverse mode.
QPixmap CbmTextPixmap(const std::string& hostText, std::span<const uint8_t> characterRom, QColor ink,
                      std::size_t reverseFrom);

// "description|pattern|description|pattern..." as Qt's
// "description (pattern);;description (pattern)".
QString QtFileFilter(const std::string& filter);

class QtHost : public HostServices, private WindowSink {
public:
    QtHost();
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    // The window and its parts, for tests; null until opened.
    MainWindow* Window() const { return window_.get(); }
    ScreenWidget* Screen() const { return screen_; }
    StatusFields* Status() const { return status_; }
    QAction* MenuAction(int id) const;
    // The text window of that title, null until first shown.
    QDialog* TextWindow(const std::string& title) const;

    // Game controllers come from here; null: none.
    void SetGamepad(GamepadSource* gamepad) { gamepad_ = gamepad; }

    // HostServices.
    bool OpenWindow(const std::string& title, int innerWidth, int innerHeight, int x,
                    int y) override;
    int InnerWidth() override;
    int InnerHeight() override;
    void SetInnerHeight(int height) override;
    WindowEvent NextEvent() override;
    WindowEvent WaitEvent(int milliseconds) override;
    void RemoveKeyboardShortcuts() override;

    bool CreateMenu() override;
    void AddMenuTitle(const std::string& text) override;
    void OpenSubMenu(const std::string& text) override;
    void CloseSubMenu() override;
    void AddMenuItem(int id, const std::string& text) override;
    void AddMenuSeparator() override;
    void SetMenuItemText(int id, const std::string& text) override;
    void SetMenuItemChecked(int id, bool checked) override;
    int MenuItemChecked(int id) override;
    void SetMenuItemEnabled(int id, bool enabled) override;
    void SetMenuItemShortcut(int id, const std::string& text) override;
    void SetWindowTitle(const std::string& title) override;

    bool CreateStatusBar() override;
    void AddStatusField(int width) override;
    void SetStatusText(int field, const std::string& text, bool centred) override;
    int StatusBarHeight() override;

    bool OpenScreen(int stretchedWidth, int stretchedHeight) override;
    bool PresentScreen(const uint32_t* firstPixel, int strideInPixels) override;

    void TakeKeyboardSnapshot() override { keyboard_.TakeSnapshot(); }
    bool KeyDown(int scanCode) override { return keyboard_.Down(scanCode); }
    bool KeyReleased(int scanCode) override { return keyboard_.Released(scanCode); }
    char16_t KeyCharacter(int scanCode) override { return keyCharacters_[scanCode & 255]; }

    std::string OpenFileDialog(const std::string& title, const std::string& defaultPath,
                               const std::string& filter) override;
    std::vector<std::string> OpenFilesDialog(const std::string& title, const std::string& defaultPath,
                                             const std::string& filter) override;
    std::string SaveFileDialog(const std::string& title, const std::string& defaultPath,
                               const std::string& filter) override;
    MessageResult MessageBox(const std::string& title, const std::string& text, bool errorIcon,
                             MessageButtons buttons) override;
    int ChooseFromList(const std::string& title, const std::string& heading,
                       const std::vector<std::string>& lines, int preselected) override;
    int ChooseFromCbmList(const std::string& title, const std::string& heading,
                          const std::vector<std::string>& lines, int preselected,
                          std::span<const uint8_t> characterRom) override;

    std::u16string ClipboardText() override;
    int64_t Milliseconds() override;
    void Sleep(int milliseconds) override;

    void SetInnerSize(int width, int height) override;
    bool Maximised() override;
    bool FullScreen() override;
    void SetFullScreen(bool on) override;
    void ShowTextWindow(const std::string& title, const std::string& text) override;
    GamepadState PollGamepad() override { return gamepad_ ? gamepad_->Poll() : GamepadState{}; }

    std::string ProgramFolder() override;
    using HostServices::ReadFile;
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes,
                                                 std::string& error) override {
        return ReadFileFromDisk(path, maxBytes, error);
    }
    std::string WriteFile(const std::string& path, const uint8_t* data, std::size_t size) override {
        return WriteFileToDisk(path, data, size);
    }
    void Shutdown() override;

private:
    // WindowSink.
    void WindowClosing() override;
    void WindowResized(QSize size) override;
    void WindowStateChanged() override;
    void KeyEvent(const QKeyEvent& event, bool down) override;
    void KeyboardLost() override { keyboard_.ReleaseAll(); }
    void FileDropped(const QString& path) override;
    bool ShortcutsRemoved() const override { return shortcutsRemoved_; }
    void PointerMoved(int windowY) override;

    void Queue(WindowEvent event);
    WindowEvent TakeEvent();
    // The window appears at the first event poll or dialog, with its
    // geometry complete.
    void ShowWindow();
    // Resizes the window to a new outer size; the resize event it causes is
    // ours and not reported as the user's.
    void ResizeWindow(QSize size);
    int MenuBarHeight() const { return MenuBarHeight(window_ ? window_->width() : 0); }
    int MenuBarHeight(int windowWidth) const;  // the bar may wrap in a narrow window
    // A maximised or full-screen window becomes a normal one, where it was.
    void LeaveSystemSize();
    QMenu* CurrentMenu() const;
    void LetGoWhenShown(QMenu* menu);
    // A menu text with a mnemonic: the first letter no other entry of the
    // menu has taken.
    QString WithMnemonic(QWidget* menu, const std::string& text);
    void ShowBars(bool shown);
    // The list dialog, drawn in the machine's glyphs when characterRom is
    // not empty.
    int Choose(const std::string& title, const std::string& heading, const std::vector<std::string>& lines,
               int preselected, std::span<const uint8_t> characterRom);

    std::unique_ptr<MainWindow> window_;
    ScreenWidget* screen_ = nullptr;     // owned by the window
    StatusFields* status_ = nullptr;     // owned by the window
    bool menuCreated_ = false;
    std::vector<QMenu*> menuPath_;       // the open title and its open submenus
    std::map<int, QAction*> actions_;    // menu items by id
    std::map<int, QString> shortcutTexts_;  // shown beside the items, by id
    std::map<QWidget*, QString> mnemonics_;  // the letters each menu has given out
    std::map<std::string, QDialog*> textWindows_;  // by title, owned by the window
    GamepadSource* gamepad_ = nullptr;
    std::deque<WindowEvent> events_;
    std::optional<QSize> ownResize_;     // the size our last resize asked for
    std::optional<QRect> normalGeometry_;  // the normal window's while full screen
    QEventLoop* waitLoop_ = nullptr;     // set while WaitEvent waits
    bool shown_ = false;
    bool shortcutsRemoved_ = false;
    bool shuttingDown_ = false;
    bool evdevScanCodes_ = false;
    KeyboardState keyboard_;
    int pressedCodes_[512] = {};         // scan code each held native key pressed
    char16_t keyCharacters_[256] = {};   // what each key's latest press typed
};
