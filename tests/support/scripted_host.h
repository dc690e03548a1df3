// A HostServices without a desktop: it keeps the menu, the status bar and the
// last presented picture in memory, takes window events, keys, clipboard text
// and message-box answers from a script, and reads and writes real files.
// The headless runner uses it as it stands; tests script it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "host/audio_device.h"
#include "host/host_services.h"

class ScriptedHost : public HostServices {
public:
    struct MenuEntry {
        std::string text;
        bool checked = false;
        bool enabled = true;
        bool separator = false;
        int depth = 0;  // 0 for a title, 1 for its items, 2 inside a submenu...
        bool title = false;
        bool submenu = false;
    };
    struct Message {
        std::string title;
        std::string text;
        bool errorIcon;
        MessageButtons buttons;
    };

    // Script.
    std::deque<WindowEvent> events;
    std::deque<MessageResult> messageAnswers;  // default: Ok for Ok boxes, No for Yes/No
    std::deque<std::string> openDialogAnswers;
    std::deque<std::vector<std::string>> openFilesDialogAnswers;  // for OpenFilesDialog, before openDialogAnswers
    std::deque<std::string> saveDialogAnswers;
    std::deque<int> listAnswers;  // default: the preselected line
    std::u16string clipboard;
    bool keyDown[256] = {};
    bool keyReleased[256] = {};  // consumed by KeyReleased
    char16_t keyCharacter[256] = {};  // what KeyCharacter reports
    bool manualClock = false;    // when set, time moves only by Sleep and advanceClock
    int64_t clockMs = 0;
    std::string programFolder = "./";
    bool failOpenWindow = false, failStatusBar = false, failScreen = false, failMenu = false;
    bool failPresent = false;
    bool maximised = false;
    bool fullScreen = false;
    GamepadState gamepad;  // what PollGamepad reports; its message only once
    // When set, every WriteFile fails with this reason and writes nothing, as
    // on a full disk.
    std::string writeFailure;

    // What the program did.
    std::vector<MenuEntry> menu;  // in creation order
    std::map<int, std::size_t> menuIndexById;
    std::string statusText[3];  // messages, speed, drive 8
    bool statusCentred[3] = {};
    std::vector<int> statusFieldWidths;
    std::vector<Message> messages;
    std::vector<std::pair<std::string, std::string>> dialogs;  // (title, default path)
    struct ListChoice {
        std::string title;
        std::string heading;
        std::vector<std::string> lines;
        int preselected;
    };
    std::vector<ListChoice> lists;
    std::vector<int> sleeps;
    std::vector<uint32_t> screen;  // last presented picture, kScreenWidth x kScreenHeight
    int presentCount = 0;
    int innerWidth = 0, innerHeight = 0;
    int windowX = -1, windowY = -1;
    std::string windowTitle;
    std::map<int, std::string> shortcutTexts;  // by menu id
    bool shortcutsRemoved = false;
    bool shutDown = false;
    int snapshots = 0;
    std::vector<std::pair<std::string, std::string>> textWindows;  // (title, text) as shown
    int waits = 0;  // WaitEvent calls

    // Helpers for tests.
    void PressKey(int scanCode) { keyDown[scanCode & 255] = true; }
    void ReleaseKey(int scanCode) {
        keyDown[scanCode & 255] = false;
        keyReleased[scanCode & 255] = true;
    }
    void ChooseMenu(int id) { events.push_back({WindowEventKind::MenuItem, id}); }
    const MenuEntry* Item(int id) const;

    // HostServices.
    bool OpenWindow(const std::string& title, int w, int h, int x, int y) override;
    int InnerWidth() override { return innerWidth; }
    int InnerHeight() override { return innerHeight; }
    void SetInnerHeight(int height) override { innerHeight = height; }
    WindowEvent NextEvent() override;
    WindowEvent WaitEvent(int milliseconds) override;
    void RemoveKeyboardShortcuts() override { shortcutsRemoved = true; }
    bool CreateMenu() override { return !failMenu; }
    void AddMenuTitle(const std::string& text) override;
    void OpenSubMenu(const std::string& text) override;
    void CloseSubMenu() override;
    void AddMenuItem(int id, const std::string& text) override;
    void AddMenuSeparator() override;
    void SetMenuItemText(int id, const std::string& text) override;
    void SetMenuItemChecked(int id, bool checked) override;
    int MenuItemChecked(int id) override;
    void SetMenuItemEnabled(int id, bool enabled) override;
    bool CreateStatusBar() override { return !failStatusBar; }
    void AddStatusField(int width) override { statusFieldWidths.push_back(width); }
    void SetStatusText(int field, const std::string& text, bool centred) override;
    int StatusBarHeight() override { return 20; }
    bool OpenScreen(int, int) override { return !failScreen; }
    bool PresentScreen(const uint32_t* firstPixel, int strideInPixels) override;
    void TakeKeyboardSnapshot() override { ++snapshots; }
    bool KeyDown(int scanCode) override { return keyDown[scanCode & 255]; }
    bool KeyReleased(int scanCode) override;
    char16_t KeyCharacter(int scanCode) override { return keyCharacter[scanCode & 255]; }
    void SetMenuItemShortcut(int id, const std::string& text) override { shortcutTexts[id] = text; }
    void SetWindowTitle(const std::string& title) override { windowTitle = title; }
    std::string OpenFileDialog(const std::string& title, const std::string& defaultPath,
                               const std::string& filter) override;
    std::vector<std::string> OpenFilesDialog(const std::string& title, const std::string& defaultPath,
                                             const std::string& filter) override;
    std::string SaveFileDialog(const std::string& title, const std::string& defaultPath,
                               const std::string& filter) override;
    MessageResult MessageBox(const std::string& title, const std::string& text, bool errorIcon,
                             MessageButtons buttons) override;
    int ChooseFromList(const std::string& title, const std::string& heading,
                       const std::vector<std::string>& lines, int preselected) override {
        lists.push_back({title, heading, lines, preselected});
        if (listAnswers.empty()) return preselected;
        const int answer = listAnswers.front();
        listAnswers.pop_front();
        return answer;
    }
    // Upper-cased as a host without a Unicode library would.
    std::u16string ClipboardText() override { return UpperCaseSimple(clipboard); }
    int64_t Milliseconds() override;
    void Sleep(int milliseconds) override;
    std::string ProgramFolder() override { return programFolder; }
    using HostServices::ReadFile;
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes,
                                                 std::string& error) override {
        return ReadFileFromDisk(path, maxBytes, error);
    }
    std::string WriteFile(const std::string& path, const uint8_t* data, std::size_t size) override {
        if (!writeFailure.empty()) return writeFailure;
        return WriteFileToDisk(path, data, size);
    }
    void Shutdown() override { shutDown = true; }
    void SetInnerSize(int width, int height) override;
    bool Maximised() override { return maximised; }
    bool FullScreen() override { return fullScreen; }
    void SetFullScreen(bool on) override;
    void ShowTextWindow(const std::string& title, const std::string& text) override {
        textWindows.emplace_back(title, text);
    }
    GamepadState PollGamepad() override;

private:
    int depth_ = 0;
    int normalWidth_ = 0, normalHeight_ = 0;  // kept while full screen
};

// An audio device that plays nothing. It can keep what is queued, pretend to
// be backed up, and fail on request.
class ScriptedAudio : public AudioDevice {
public:
    AudioOpenResult openResult = AudioOpenResult::Ok;
    bool failQueue = false;
    int64_t queuedBytes = 0;      // what QueuedBytes reports
    bool keepSamples = false;     // append queued samples to `samples`
    std::vector<int16_t> samples;
    bool realTime = false;        // what PlaysInRealTime reports
    int queueCalls = 0;
    int clears = 0;
    int opens = 0, closes = 0;
    bool paused = true;
    bool open = false;
    std::string error = "no audio device";

    AudioOpenResult Open() override;
    void Close() override;
    void SetPaused(bool p) override { paused = p; }
    int64_t QueuedBytes() override { return queuedBytes; }
    int Queue(const int16_t* data, int count) override;
    bool PlaysInRealTime() override { return realTime; }
    void ClearQueue() override {
        ++clears;
        queuedBytes = 0;
    }
    std::string ErrorText() override { return error; }
};
