// The runner's silent host: no window, no sound, no waiting. It keeps the
// menu's check marks (the front end reads "Autostart" and "Vsync" back from
// them), the status bar's texts, and the presented picture only while asked
// to: copying 403 x 284 pixels every frame would cost more than the rest of
// the frame end. Its clock moves only when the pacing sleeps, so a paced run
// never waits. Files are real files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/audio_device.h"
#include "host/host_services.h"

class SilentHost : public HostServices {
public:
    bool keepPicture = false;
    std::vector<uint32_t> screen;  // last kept picture, kScreenWidth x kScreenHeight
    std::u16string clipboard;      // what a paste types
    std::string programFolder = "./";
    std::string statusText[2];
    std::string lastMessage;  // the text of the last message box, for the runner to report

    bool OpenWindow(const std::string&, int w, int h, int, int) override;
    int InnerWidth() override { return innerWidth_; }
    int InnerHeight() override { return innerHeight_; }
    void SetInnerHeight(int height) override { innerHeight_ = height; }
    WindowEvent NextEvent() override { return {}; }
    WindowEvent WaitEvent(int milliseconds) override;
    void RemoveKeyboardShortcuts() override {}
    bool CreateMenu() override { return true; }
    void AddMenuTitle(const std::string&) override {}
    void OpenSubMenu(const std::string&) override {}
    void CloseSubMenu() override {}
    void AddMenuItem(int, const std::string&) override {}
    void AddMenuSeparator() override {}
    void SetMenuItemText(int, const std::string&) override {}
    void SetMenuItemChecked(int id, bool checked) override { checked_[id] = checked; }
    int MenuItemChecked(int id) override;
    bool CreateStatusBar() override { return true; }
    void AddStatusField(int) override {}
    void SetStatusText(int field, const std::string& text, bool) override;
    int StatusBarHeight() override { return 20; }
    bool OpenScreen(int, int) override { return true; }
    bool PresentScreen(const uint32_t* firstPixel, int strideInPixels) override;
    void TakeKeyboardSnapshot() override {}
    bool KeyDown(int) override { return false; }
    bool KeyReleased(int) override { return false; }
    std::string OpenFileDialog(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    std::string SaveFileDialog(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    MessageResult MessageBox(const std::string& title, const std::string& text, bool errorIcon,
                             MessageButtons buttons) override;
    // Nobody chooses: the preselected line is taken.
    int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&,
                       int preselected) override {
        return preselected;
    }
    std::u16string ClipboardText() override { return UpperCaseSimple(clipboard); }
    int64_t Milliseconds() override { return clockMs_; }
    void Sleep(int milliseconds) override { clockMs_ += milliseconds > 0 ? milliseconds : 0; }
    std::string ProgramFolder() override { return programFolder; }
    using HostServices::ReadFile;
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes,
                                                 std::string& error) override {
        return ReadFileFromDisk(path, maxBytes, error);
    }
    std::string WriteFile(const std::string& path, const uint8_t* data, std::size_t size) override {
        return WriteFileToDisk(path, data, size);
    }
    void Shutdown() override {}

private:
    std::map<int, bool> checked_;
    int innerWidth_ = 0, innerHeight_ = 0;
    int64_t clockMs_ = 0;
};

// An audio device that plays nothing (the runner's --wav has its own).
class SilentAudio : public AudioDevice {
public:
    AudioOpenResult Open() override { return AudioOpenResult::Ok; }
    void Close() override {}
    void SetPaused(bool) override {}
    int64_t QueuedBytes() override { return 0; }
    void ClearQueue() override {}
    int Queue(const int16_t*, int) override { return 0; }
    std::string ErrorText() override { return {}; }
};
