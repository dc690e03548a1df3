#include "headless/silent_host.h"

#include <algorithm>
#include <cstdio>

bool SilentHost::OpenWindow(const std::string&, int w, int h, int, int) {
    innerWidth_ = w;
    innerHeight_ = h;
    return true;
}

WindowEvent SilentHost::WaitEvent(int milliseconds) {
    Sleep(milliseconds);
    return {};
}

int SilentHost::MenuItemChecked(int id) {
    const auto it = checked_.find(id);
    return it != checked_.end() && it->second ? 1 : 0;
}

void SilentHost::SetStatusText(int field, const std::string& text, bool) {
    if (field == 0 || field == 1) statusText[field] = text;
}

bool SilentHost::PresentScreen(const uint32_t* firstPixel, int strideInPixels) {
    if (!keepPicture) return true;
    screen.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint32_t* row = firstPixel + static_cast<std::ptrdiff_t>(y) * strideInPixels;
        std::copy(row, row + kScreenWidth, screen.begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth);
    }
    return true;
}

// Nobody can answer: the runner reports the message where it ends the run,
// and a question is answered no (an emulation error ends the run instead of
// restarting).
MessageResult SilentHost::MessageBox(const std::string&, const std::string& text, bool,
                                     MessageButtons buttons) {
    lastMessage = text;
    return buttons == MessageButtons::YesNo ? MessageResult::No : MessageResult::Ok;
}
