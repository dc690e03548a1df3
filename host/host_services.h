// The emulator's only way to the desktop: window, menu bar, status bar, the
// picture, the keyboard, dialogs, clipboard, clock and files. The Qt front
// end implements it for the real program, tests use a scripted fake and the
// headless runner a silent one. Everything is called from the one emulation
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

enum class WindowEventKind { None, CloseRequest, SizeChanged, MenuItem, FileDropped };

struct WindowEvent {
    WindowEvent() = default;
    WindowEvent(WindowEventKind eventKind, int id = 0, std::string file = {})
        : kind(eventKind), menuId(id), path(std::move(file)) {}

    WindowEventKind kind = WindowEventKind::None;
    int menuId = 0;    // for MenuItem
    std::string path;  // for FileDropped: a local file dropped on the window
};

// A game controller as the joystick: bits 1 up, 2 down, 4 left, 8 right, 16
// fire, and a message when a controller was plugged in or pulled out.
struct GamepadState {
    uint8_t bits = 0;
    std::string message;
};

enum class MessageButtons { Ok, YesNo };
enum class MessageResult { Ok, Yes, No };

// Visible picture: 403 x 284 pixels of the frame buffer.
constexpr int kScreenWidth = 403;
constexpr int kScreenHeight = 284;

class HostServices {
public:
    virtual ~HostServices() = default;

    // Window. Events are dispatched only inside NextEvent and WaitEvent.
    virtual bool OpenWindow(const std::string& title, int innerWidth, int innerHeight, int x,
                            int y) = 0;
    virtual int InnerWidth() = 0;
    virtual int InnerHeight() = 0;
    virtual void SetInnerHeight(int height) = 0;  // keeps position and width
    virtual WindowEvent NextEvent() = 0;           // never waits
    virtual WindowEvent WaitEvent(int milliseconds) = 0;
    virtual void RemoveKeyboardShortcuts() = 0;

    // Menu bar, built in order: a title opens a top-level menu, submenus nest
    // until closed.
    virtual bool CreateMenu() = 0;
    virtual void AddMenuTitle(const std::string& text) = 0;
    virtual void OpenSubMenu(const std::string& text) = 0;
    virtual void CloseSubMenu() = 0;
    virtual void AddMenuItem(int id, const std::string& text) = 0;
    virtual void AddMenuSeparator() = 0;
    virtual void SetMenuItemText(int id, const std::string& text) = 0;
    virtual void SetMenuItemChecked(int id, bool checked) = 0;
    virtual int MenuItemChecked(int id) = 0;  // 1 or 0
    // A disabled item is shown greyed and can't be chosen.
    virtual void SetMenuItemEnabled(int id, bool enabled) {
        (void)id;
        (void)enabled;
    }
    // The key shown beside an item ("Alt+L"); the program handles the key itself.
    virtual void SetMenuItemShortcut(int id, const std::string& text) {
        (void)id;
        (void)text;
    }
    virtual void SetWindowTitle(const std::string& title) { (void)title; }

    // Status bar with fixed-width fields.
    virtual bool CreateStatusBar() = 0;
    virtual void AddStatusField(int width) = 0;
    virtual void SetStatusText(int field, const std::string& text, bool centred) = 0;
    virtual int StatusBarHeight() = 0;

    // Screen: a 403 x 284 surface stretched over the picture area. PresentScreen
    // copies kScreenHeight rows of kScreenWidth pixels (packed as the palette:
    // red bits 0-7, green 8-15, blue 16-23) starting at firstPixel, rows
    // strideInPixels apart, and shows them without waiting for the retrace.
    // It returns false, drawing nothing, when the surface can't be drawn on.
    virtual bool OpenScreen(int stretchedWidth, int stretchedHeight) = 0;
    virtual bool PresentScreen(const uint32_t* firstPixel, int strideInPixels) = 0;

    // Keyboard by DirectInput scan code 1-255.
    virtual void TakeKeyboardSnapshot() = 0;
    virtual bool KeyDown(int scanCode) = 0;
    virtual bool KeyReleased(int scanCode) = 0;  // true once per release
    // The character the key's latest press typed in the host's keyboard
    // layout (with the host's Shift, AltGr...), 0 for none (a letter's case
    // is not looked at).
    virtual char16_t KeyCharacter(int scanCode) {
        (void)scanCode;
        return 0;
    }

    // Dialogs. Filters are "description|pattern". An empty path means cancelled.
    virtual std::string OpenFileDialog(const std::string& title, const std::string& defaultPath,
                                       const std::string& filter) = 0;
    // Several files chosen at once, in the order given; empty when cancelled.
    // A host without one asks for a single file.
    virtual std::vector<std::string> OpenFilesDialog(const std::string& title, const std::string& defaultPath,
                                                     const std::string& filter) {
        std::string path = OpenFileDialog(title, defaultPath, filter);
        if (path.empty()) return {};
        return {std::move(path)};
    }
    virtual std::string SaveFileDialog(const std::string& title, const std::string& defaultPath,
                                       const std::string& filter) = 0;
    virtual MessageResult MessageBox(const std::string& title, const std::string& text,
                                     bool errorIcon, MessageButtons buttons) = 0;
    // One of several lines to choose (a disk's directory), shown in a fixed
    // font under a heading line, with one preselected. The chosen line's
    // index, or -1 when cancelled.
    virtual int ChooseFromList(const std::string& title, const std::string& heading,
                               const std::vector<std::string>& lines, int preselected) = 0;
    // The same for names kept in the machine's own characters (a disk's or
    // a tape's directory): heading and lines are host text of PETSCII, with
    // {XX} for the bytes that have no ASCII form (files/cbm_name.h). A host
    // that can draw shows them with the glyphs of characterRom, the
    // character ROM in use, as a C64 lists them; the others show the text.
    virtual int ChooseFromCbmList(const std::string& title, const std::string& heading,
                                  const std::vector<std::string>& lines, int preselected,
                                  std::span<const uint8_t> characterRom) {
        (void)characterRom;
        return ChooseFromList(title, heading, lines, preselected);
    }

    // Clipboard text as UTF-16 code units, each upper-cased by the host's
    // Unicode rules one unit for one (a paste types capitals); empty when
    // there is none.
    virtual std::u16string ClipboardText() = 0;

    // Monotonic milliseconds, and a sleep with 1 ms resolution.
    virtual int64_t Milliseconds() = 0;
    virtual void Sleep(int milliseconds) = 0;

    // Files. Relative paths resolve against the current directory.
    // ReadFile reads at most maxBytes from the start of the file; nullopt when
    // it can't be read, with the system's reason in `error`.
    // WriteFile replaces the file whole or not at all: it writes a temporary
    // file beside it, checks every write and the close, and only then renames
    // it over the old one. It returns "" when the file was written, else the
    // system's reason, and the old file is left as it was.
    virtual std::string ProgramFolder() = 0;  // ends in '/'
    virtual std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes,
                                                         std::string& error) = 0;
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes) {
        std::string ignored;
        return ReadFile(path, maxBytes, ignored);
    }
    virtual std::string WriteFile(const std::string& path, const uint8_t* data, std::size_t size) = 0;
    // Whether WriteFile could replace the file: it exists and may be written.
    virtual bool FileWritable(const std::string& path);

    // View. The picture keeps its shape in whatever area the window gives
    // it; the status bar has rows of its own below it. Hosts without a real
    // window keep these defaults.
    virtual void SetInnerSize(int width, int height) {  // leaves maximised and full-screen
        (void)width;
        SetInnerHeight(height);
    }
    virtual bool Maximised() { return false; }
    virtual bool FullScreen() { return false; }
    virtual void SetFullScreen(bool on) { (void)on; }

    // A window of its own that shows a text (the key map) beside the main
    // window without holding the emulation; shown again, it comes to the front.
    virtual void ShowTextWindow(const std::string& title, const std::string& text) {
        (void)title;
        (void)text;
    }

    // Game controllers, read once per frame.
    virtual GamepadState PollGamepad() { return {}; }

    // Closes windows and releases resources at shutdown.
    virtual void Shutdown() = 0;
};

// Reads and writes real files with the C++ and C standard libraries, as
// ReadFile and WriteFile describe; the real hosts and the test fakes share it.
std::optional<std::vector<uint8_t>> ReadFileFromDisk(const std::string& path, std::size_t maxBytes,
                                                     std::string& error);
std::string WriteFileToDisk(const std::string& path, const uint8_t* data, std::size_t size);
bool FileWritableOnDisk(const std::string& path);

// Upper case one UTF-16 unit for one, for hosts without a Unicode library:
// the Latin letters of ASCII, Latin-1 and Latin Extended-A, and the basic
// Greek and Cyrillic alphabets. Other units are left as they are.
std::u16string UpperCaseSimple(const std::u16string& text);
