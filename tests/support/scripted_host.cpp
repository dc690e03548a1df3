/*
 * Stands in for the desktop in memory: window events and dialog answers come from queues a test
 * fills, and what the program does to its menu, status bar, picture and dialogs is kept in fields
 * the test can read afterwards. A queued answer is used once, from the front, and an empty queue
 * gives a default. Menu entries sit in one vector in creation order, and calls by id reach theirs
 * through menuIndexById. Time is either the real steady clock or clockMs, which Sleep moves.
 */
#include "tests/support/scripted_host.h"

#include <chrono>
#include <utility>
#include <thread>

// The pointer goes into the menu vector, so adding another entry may leave it dangling.
const ScriptedHost::MenuEntry* ScriptedHost::Item(int id) const {
    const auto it = menuIndexById.find(id);
    return it == menuIndexById.end() ? nullptr : &menu[it->second];
}

bool ScriptedHost::OpenWindow(const std::string& title, int w, int h, int x, int y) {
    if (failOpenWindow) return false;
    windowTitle = title;
    innerWidth = w;
    innerHeight = h;
    windowX = x;
    windowY = y;
    return true;
}

WindowEvent ScriptedHost::NextEvent() {
    if (events.empty()) return {};
    // Copied before the pop, which destroys the queued element.
    const WindowEvent event = events.front();
    events.pop_front();
    return event;
}

WindowEvent ScriptedHost::WaitEvent(int milliseconds) {
    ++waits;
    if (!events.empty()) return NextEvent();
    // The queue was empty, so the whole wait is spent: on the manual clock, WaitEvent(20) adds 20
    // to clockMs and returns an empty event.
    Sleep(milliseconds);
    return {};
}

void ScriptedHost::AddMenuTitle(const std::string& text) {
    // A new title starts again at depth 1, even if a submenu before it was left open.
    depth_ = 1;
    MenuEntry entry;
    entry.text = text;
    entry.title = true;
    menu.push_back(entry);
}

void ScriptedHost::OpenSubMenu(const std::string& text) {
    MenuEntry entry;
    entry.text = text;
    entry.submenu = true;
    // Stored before depth_ goes up, so directly under a title the submenu's heading has depth 1
    // and its items depth 2.
    entry.depth = depth_;
    menu.push_back(entry);
    ++depth_;
}

void ScriptedHost::CloseSubMenu() {
    if (depth_ > 1) --depth_;
}

void ScriptedHost::AddMenuItem(int id, const std::string& text) {
    MenuEntry entry;
    entry.text = text;
    entry.depth = depth_;
    // The size before the push is the new entry's index. An index stays good when the vector
    // reallocates. A repeated id finds the newest entry.
    menuIndexById[id] = menu.size();
    menu.push_back(entry);
}

void ScriptedHost::AddMenuSeparator() {
    MenuEntry entry;
    entry.separator = true;
    entry.depth = depth_;
    menu.push_back(entry);
}

void ScriptedHost::SetMenuItemText(int id, const std::string& text) {
    const auto it = menuIndexById.find(id);
    if (it != menuIndexById.end()) menu[it->second].text = text;
}

void ScriptedHost::SetMenuItemEnabled(int id, bool enabled) {
    const auto it = menuIndexById.find(id);
    if (it != menuIndexById.end()) menu[it->second].enabled = enabled;
}

void ScriptedHost::SetMenuItemChecked(int id, bool checked) {
    const auto it = menuIndexById.find(id);
    if (it != menuIndexById.end()) menu[it->second].checked = checked;
}

int ScriptedHost::MenuItemChecked(int id) {
    const auto it = menuIndexById.find(id);
    return it != menuIndexById.end() && menu[it->second].checked ? 1 : 0;
}

void ScriptedHost::SetStatusText(int field, const std::string& text, bool centred) {
    if (field < 0 || field > 2) return;
    statusText[field] = text;
    statusCentred[field] = centred;
}

bool ScriptedHost::PresentScreen(const uint32_t* firstPixel, int strideInPixels) {
    if (failPresent) return false;
    screen.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        // The stride counts pixels and may exceed the picture's width; copying row by row leaves
        // any padding out of screen.
        const uint32_t* row = firstPixel + static_cast<std::ptrdiff_t>(y) * strideInPixels;
        std::copy(row, row + kScreenWidth, screen.begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth);
    }
    ++presentCount;
    return true;
}

// Reading clears the flag, so several releases between two reads count as one. The mask keeps the
// index within the 256 entries.
bool ScriptedHost::KeyReleased(int scanCode) {
    const bool released = keyReleased[scanCode & 255];
    keyReleased[scanCode & 255] = false;
    return released;
}

std::string ScriptedHost::OpenFileDialog(const std::string& title, const std::string& defaultPath,
                                         const std::string&) {
    // Recorded before the answer is looked up, so a dialog without a scripted answer still shows
    // in the list.
    dialogs.emplace_back(title, defaultPath);
    if (openDialogAnswers.empty()) return {};
    std::string answer = openDialogAnswers.front();
    openDialogAnswers.pop_front();
    return answer;
}

std::vector<std::string> ScriptedHost::OpenFilesDialog(const std::string& title, const std::string& defaultPath,
                                                       const std::string& filter) {
    // A scripted choice of several files, else one answer as for one file.
    if (openFilesDialogAnswers.empty()) return HostServices::OpenFilesDialog(title, defaultPath, filter);
    dialogs.emplace_back(title, defaultPath);
    std::vector<std::string> answer = openFilesDialogAnswers.front();
    openFilesDialogAnswers.pop_front();
    return answer;
}

std::string ScriptedHost::SaveFileDialog(const std::string& title, const std::string& defaultPath,
                                         const std::string&) {
    dialogs.emplace_back(title, defaultPath);
    if (saveDialogAnswers.empty()) return {};
    std::string answer = saveDialogAnswers.front();
    saveDialogAnswers.pop_front();
    return answer;
}

MessageResult ScriptedHost::MessageBox(const std::string& title, const std::string& text,
                                       bool errorIcon, MessageButtons buttons) {
    messages.push_back({title, text, errorIcon, buttons});
    if (!messageAnswers.empty()) {
        const MessageResult answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    return buttons == MessageButtons::Ok ? MessageResult::Ok : MessageResult::No;
}

int64_t ScriptedHost::Milliseconds() {
    if (manualClock) return clockMs;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ScriptedHost::Sleep(int milliseconds) {
    sleeps.push_back(milliseconds);
    // The manual clock moves without any real waiting, which lets long emulated runs finish
    // quickly.
    if (manualClock) {
        clockMs += milliseconds;
    } else if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

// A maximised or full-screen window becomes a normal one of the new size.
void ScriptedHost::SetInnerSize(int width, int height) {
    maximised = false;
    fullScreen = false;
    innerWidth = width;
    innerHeight = height;
}

void ScriptedHost::SetFullScreen(bool on) {
    if (on == fullScreen) return;
    fullScreen = on;
    // Going full screen, the swap puts the window's size aside before 1920x1080 replaces it;
    // coming back, it restores that size. From 800x600, on and off ends at 800x600 again. The
    // early return matters: a second "on" would put 1920x1080 aside as the normal size.
    std::swap(innerWidth, normalWidth_);
    std::swap(innerHeight, normalHeight_);
    if (on) {
        innerWidth = 1920;
        innerHeight = 1080;
    }
}

GamepadState ScriptedHost::PollGamepad() {
    GamepadState state = gamepad;
    // Only the message is used up; the rest of the state is reported again at the next poll.
    gamepad.message.clear();
    return state;
}

AudioOpenResult ScriptedAudio::Open() {
    ++opens;
    // A refused open is counted but leaves open and paused as they were.
    if (openResult == AudioOpenResult::Ok) {
        open = true;
        paused = false;
    }
    return openResult;
}

void ScriptedAudio::Close() {
    ++closes;
    paused = true;
    open = false;
}

// The count is in 16-bit samples, not bytes. queuedBytes doesn't grow here; a test sets the
// backlog itself.
int ScriptedAudio::Queue(const int16_t* data, int count) {
    ++queueCalls;
    if (failQueue) return -1;
    if (keepSamples) samples.insert(samples.end(), data, data + count);
    return 0;
}
