/*
 * Carries the menu switches and the picture size between the running program and one group of the
 * settings file. Reading the switches fills the settings and brings the check marks in line with
 * them. Saving opens the file for writing, stores the values and closes it, and quietly does
 * nothing when it can't be opened. A stored size passes a bounds check before it is used.
 */
#include "app/remembered_settings.h"

#include <cmath>

#include "app/app.h"
#include "app/settings_file.h"
#include "app/settings_location.h"
#include "app/emulator.h"
#include "core/board.h"

namespace {

// Sizes outside these bounds are a damaged file, not a window.
constexpr int kMinimumSide = 100;
constexpr int kMaximumSide = 16384;

// The picture area at the start scale: 806 x 568.
int DefaultWidth(const Emulator& e) { return static_cast<int>(std::lround(e.front.settings.windowScale * kScreenWidth)); }
int DefaultHeight(const Emulator& e) {
    return static_cast<int>(std::lround(e.front.settings.windowScale * kScreenHeight));
}

// Both sides must pass before either output is written, so the caller's values survive a missing
// or damaged pair: 806 x 50 fails on the height and leaves width alone too. A missing key reads as
// 0, below the minimum. The check is on the 64-bit values, before the cast to int could cut a huge
// number down to a plausible one.
bool ReadSizeFrom(SettingsFile& file, int& width, int& height) {
    file.SelectGroup(kSwitchesGroup);
    const int64_t w = file.ReadInteger("WindowWidth", 0);
    const int64_t h = file.ReadInteger("WindowHeight", 0);
    if (w < kMinimumSide || w > kMaximumSide || h < kMinimumSide || h > kMaximumSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

void ReadSwitches(Emulator& e, SettingsFile& file) {
    HostSettings& settings = e.front.settings;
    HostServices& host = e.host;
    file.SelectGroup(kSwitchesGroup);
    // Each switch is 0 or 1 whatever the file says; a missing one keeps its
    // start value.
    auto flag = [&](const char* key, bool start) { return file.ReadInteger(key, start ? 1 : 0) != 0; };
    // The file counts the ports from 1, the setting from 0. Anything but 1 in the file, 7 for
    // example, gives setting 1, which is port 2.
    settings.joystickPort = file.ReadInteger("JoystickPort", settings.joystickPort + 1) == 1 ? 0 : 1;
    settings.vsyncOn = flag("Vsync", settings.vsyncOn != 0) ? 1 : 0;
    settings.soundOn = flag("Sound", settings.soundOn != 0) ? 1 : 0;
    settings.warpWhileLoading = flag("WarpWhileLoading", settings.warpWhileLoading != 0) ? 1 : 0;
    host.SetMenuItemChecked(kMenuWarpWhileLoading, settings.warpWhileLoading != 0);
    settings.trueDrive = flag("TrueDrive", settings.trueDrive != 0) ? 1 : 0;
    host.SetMenuItemChecked(kMenuTrueDrive, settings.trueDrive != 0);
    host.SetMenuItemChecked(kMenuJoystickPort1, settings.joystickPort == 0);
    host.SetMenuItemChecked(kMenuJoystickPort2, settings.joystickPort != 0);
    host.SetMenuItemChecked(kMenuVsync, settings.vsyncOn != 0);
    host.SetMenuItemChecked(kMenuSound, settings.soundOn != 0);
    // The check mark supplies its own start value here, so a file without the key leaves it as it
    // was.
    host.SetMenuItemChecked(kMenuAutostart, flag("Autostart", host.MenuItemChecked(kMenuAutostart) != 0));
    SetJoystickKeysOn(e, flag("Enabled", settings.joystickKeysOn != 0));
    SetSymbolicKeys(e, flag("SymbolicKeys", settings.symbolicKeys != 0));
}

void SaveSwitches(Emulator& e) {
    SettingsFile file;
    if (!OpenSettingsToWrite(e, file)) return;
    HostServices& host = e.host;
    file.SelectGroup(kSwitchesGroup);
    file.WriteInteger("JoystickPort", e.front.settings.joystickPort == 0 ? 1 : 2);
    // The check mark, not vsyncOn: a paste turns pacing off for a while.
    file.WriteInteger("Vsync", host.MenuItemChecked(kMenuVsync));
    // Sound that is off only for want of an audio device stays on in the
    // file: a later start with a device plays.
    file.WriteInteger("Sound", host.MenuItemChecked(kMenuSound) != 0 || SoundOutput(e.machine).offForMissing != 0);
    file.WriteInteger("Autostart", host.MenuItemChecked(kMenuAutostart));
    file.WriteInteger("Enabled", host.MenuItemChecked(kMenuEnabled));
    file.WriteInteger("SymbolicKeys", host.MenuItemChecked(kMenuSymbolicKeys));
    file.WriteInteger("WarpWhileLoading", e.front.settings.warpWhileLoading);
    file.WriteInteger("TrueDrive", e.front.settings.trueDrive);
    CloseSettings(e, file);
}

bool ReadWindowSize(Emulator& e, int& width, int& height) {
    SettingsFile file;
    return file.Open(e.host, e.front.settingsPath) && ReadSizeFrom(file, width, height);
}

void SaveWindowSize(Emulator& e) {
    HostServices& host = e.host;
    const int width = host.InnerWidth();
    // The status bar is taken off so that the height compared and stored is the picture's alone.
    const int height = host.InnerHeight() - host.StatusBarHeight();
    if (width <= 0 || height <= 0) return;
    // The defaults stay in place when the read below fails, so a picture still at its start size
    // writes nothing.
    int storedWidth = DefaultWidth(e), storedHeight = DefaultHeight(e);
    ReadWindowSize(e, storedWidth, storedHeight);
    if (width == storedWidth && height == storedHeight) return;
    SettingsFile file;
    if (!OpenSettingsToWrite(e, file)) return;
    file.SelectGroup(kSwitchesGroup);
    file.WriteInteger("WindowWidth", width);
    file.WriteInteger("WindowHeight", height);
    CloseSettings(e, file);
}
