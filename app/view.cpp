// The window's size and the picture in it. The host draws the 403 x 284
// picture as large as its area allows, centred, with its shape kept and
// black bars beside or above and below it; this file decides the area.
#include <cmath>

#include "app/app.h"
#include "app/window_commands.h"
#include "app/emulator.h"

namespace {

// 284 / 403: the picture's height over its width.
constexpr double kAspect = 0.7047146401985112;

}  // namespace

void FitWindowToPicture(Emulator& e) {
    HostServices& host = e.host;
    // Maximised and full-screen windows are the system's size to give: the
    // picture fits into them as it is.
    if (!host.Maximised() && !host.FullScreen()) {
        // The height follows the larger side of the picture area, so the
        // picture keeps roughly its proportions whichever edge was dragged;
        // the status bar gets its rows on top of that.
        const int statusBar = host.StatusBarHeight();
        const int width = host.InnerWidth();
        const int height = host.InnerHeight() - statusBar;
        const int side = width > height ? width : height;
        const int pictureHeight = static_cast<int>(std::lround(kAspect * side));
        host.SetInnerHeight((pictureHeight > 1 ? pictureHeight : 1) + statusBar);
    }
    UpdateViewChecks(e);
}

void FullScreenCommand(Emulator& e) {
    e.host.SetFullScreen(!e.host.FullScreen());
    UpdateViewChecks(e);
}

void ScaleCommand(Emulator& e, int scale) {
    if (scale < 1 || scale > 3) return;
    HostServices& host = e.host;
    if (host.FullScreen()) host.SetFullScreen(false);
    host.SetInnerSize(kScreenWidth * scale, kScreenHeight * scale + host.StatusBarHeight());
    UpdateViewChecks(e);
}

void UpdateViewChecks(Emulator& e) {
    HostServices& host = e.host;
    const bool fullScreen = host.FullScreen();
    host.SetMenuItemChecked(kMenuFullScreen, fullScreen);
    const int width = host.InnerWidth();
    const int height = host.InnerHeight() - host.StatusBarHeight();
    for (int scale = 1; scale <= 3; ++scale) {
        const bool exact = !fullScreen && width == kScreenWidth * scale && height == kScreenHeight * scale;
        host.SetMenuItemChecked(kMenuScale1 + scale - 1, exact);
    }
}
