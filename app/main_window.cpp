// The main window: the picture at twice its size, a two-field status bar
// below it and the menu bar above it, then the start-up part of the settings
// file (recent-entry texts and joystick keys).
#include <cmath>
#include <string>

#include "app/emulator.h"
#include "app/program_loader.h"
#include "app/app.h"
#include "app/flip_list.h"
#include "app/machine_choice.h"
#include "app/recent_files.h"
#include "app/remembered_settings.h"
#include "app/settings_file.h"
#include "app/shortcuts.h"
#include "app/window_commands.h"
#include "core/board.h"

namespace {

// The window can't be set up: tell the user; the caller then shuts down.
bool SetupFailed(Emulator& e, const std::string& text) {
    e.host.MessageBox("", text, true, MessageButtons::Ok);
    return false;
}

// A joystick key set's submenu: up, down, left, right and fire on the five
// ids from `firstId`.
static_assert(kMenuKeyFire == kMenuKeyUp + 4 && kMenuOtherKeyFire == kMenuOtherKeyUp + 4);
void AddKeySetMenu(HostServices& host, const char* title, int firstId) {
    host.OpenSubMenu(title);
    for (const char* direction : {"Up", "Down", "Left", "Right", "Fire"}) host.AddMenuItem(firstId++, direction);
    host.CloseSubMenu();
}

void BuildMenus(HostServices& host) {
    host.AddMenuTitle("File");
    host.AddMenuItem(kMenuLoad, "Load...");
    host.OpenSubMenu("Recent Files");
    for (int id = kMenuRecentFirst; id <= kMenuRecentLast; ++id) host.AddMenuItem(id, "-");
    host.CloseSubMenu();
    host.AddMenuItem(kMenuAutostart, "Autostart");
    host.AddMenuSeparator();
    host.AddMenuItem(kMenuAttach, "Attach disk image...");
    host.AddMenuItem(kMenuDetach, "Detach disk image");
    host.AddMenuItem(kMenuAttachCartridge, "Attach cartridge image...");
    host.AddMenuItem(kMenuDetachCartridge, "Detach cartridge");
    host.AddMenuSeparator();
    host.AddMenuItem(kMenuSaveState, "Save State");
    host.AddMenuItem(kMenuLoadState, "Load State");
    host.AddMenuSeparator();
    host.AddMenuItem(kMenuPaste, "Paste Clipboard");
    host.AddMenuSeparator();
    // Placed after the older items, whose menu letters stay as they were.
    host.AddMenuItem(kMenuNextDisk, "Next disk");
    host.AddMenuItem(kMenuPreviousDisk, "Previous disk");
    host.AddMenuItem(kMenuAddToFlipList, "Add to flip list");
    host.AddMenuSeparator();
    host.AddMenuItem(kMenuQuit, "Quit");
    host.AddMenuSeparator();

    host.AddMenuTitle("Emulation");
    host.AddMenuItem(kMenuJoystickPort1, "Joystickport: 1");
    host.AddMenuItem(kMenuJoystickPort2, "Joystickport: 2");
    host.AddMenuItem(kMenuSwapPorts, "Swap Joystick Ports");
    host.OpenSubMenu("Settings");
    host.AddMenuItem(kMenuEnabled, "Joystick keys");
    AddKeySetMenu(host, "Set Keys", kMenuKeyUp);
    AddKeySetMenu(host, "Set Keys, Other Port", kMenuOtherKeyUp);
    host.AddMenuSeparator();
    host.AddMenuItem(kMenuSymbolicKeys, "Symbolic Key Map");
    host.AddMenuItem(kMenuTrueDrive, "True drive");
    host.AddMenuSeparator();
    host.OpenSubMenu("Machine");
    host.AddMenuItem(kMenuMachineLine, BoardName(kBoardLine));
    host.AddMenuItem(kMenuMachineC64, BoardName(kBoardC64));
    host.AddMenuItem(kMenuMachineC64C, BoardName(kBoardC64C));
    host.CloseSubMenu();
    host.OpenSubMenu("SID");
    host.AddMenuItem(kMenuSidOfBoard, SidChoiceName(kSidOfBoard));
    host.AddMenuItem(kMenuSid6581, SidChoiceName(kSidChoice6581));
    host.AddMenuItem(kMenuSid8580, SidChoiceName(kSidChoice8580));
    host.CloseSubMenu();
    host.CloseSubMenu();
    host.AddMenuSeparator();
    host.AddMenuItem(kMenuVsync, "Vsync");
    host.AddMenuItem(kMenuWarp, "Warp");
    host.AddMenuItem(kMenuWarpWhileLoading, "Warp while loading");
    host.AddMenuSeparator();
    host.AddMenuItem(kMenuSound, "Sound");
    host.AddMenuSeparator();
    host.AddMenuItem(kMenuReset, "Reset");
    host.AddMenuSeparator();
    host.AddMenuItem(kMenuPause, "Pause");

    host.AddMenuTitle("View");
    host.AddMenuItem(kMenuFullScreen, "Fullscreen");
    host.AddMenuSeparator();
    host.AddMenuItem(kMenuScale1, "Scale 1\xC3\x97");
    host.AddMenuItem(kMenuScale2, "Scale 2\xC3\x97");
    host.AddMenuItem(kMenuScale3, "Scale 3\xC3\x97");

    host.AddMenuTitle("Help");
    host.AddMenuItem(kMenuKeyboardHelp, "Keyboard");
    host.AddMenuItem(kMenuAbout, "About");

    for (const Shortcut& shortcut : Shortcuts()) {
        host.SetMenuItemShortcut(shortcut.menuId, ShortcutText(shortcut.menuId));
    }
}

}  // namespace

bool OpenMainWindow(Emulator& e) {
    HostServices& host = e.host;
    const HostSettings& settings = e.front.settings;

    // Our hosts' menu bars take no rows from the inner area: the picture area
    // is the inner size itself, 806 x 568 at the scale of 2.
    int width = static_cast<int>(std::lround(settings.windowScale * kScreenWidth));
    int height = static_cast<int>(std::lround(settings.windowScale * kScreenHeight));
    ReadWindowSize(e, width, height);  // the size it had last time, if remembered
    if (!host.OpenWindow("Tovik", width, height, 0, 0)) return SetupFailed(e, "OpenWindow failed");

    if (!host.CreateStatusBar()) return SetupFailed(e, "CreateStatusBar failed");
    host.AddStatusField(host.InnerWidth() - 300);
    host.AddStatusField(100);
    host.AddStatusField(200);
    // The status bar gets rows of its own instead of taking them from the picture.
    host.SetInnerHeight(host.InnerHeight() + host.StatusBarHeight());

    if (!host.OpenScreen(host.InnerWidth(), host.InnerHeight() - host.StatusBarHeight())) {
        return SetupFailed(e, "OpenWindowedScreen failed");
    }

    if (!host.CreateMenu()) return SetupFailed(e, "CreateMenu failed");
    BuildMenus(host);
    host.SetMenuItemChecked(kMenuAutostart, true);
    host.SetMenuItemChecked(kMenuJoystickPort1, settings.joystickPort == 0);
    host.SetMenuItemChecked(kMenuJoystickPort2, settings.joystickPort != 0);
    host.SetMenuItemChecked(kMenuVsync, settings.vsyncOn != 0);
    host.SetMenuItemChecked(kMenuSound, settings.soundOn != 0);
    host.SetMenuItemChecked(kMenuWarp, settings.warpOn != 0);
    host.SetMenuItemChecked(kMenuWarpWhileLoading, settings.warpWhileLoading != 0);
    host.SetMenuItemChecked(kMenuTrueDrive, settings.trueDrive != 0);
    host.SetMenuItemChecked(kMenuEnabled, false);
    host.SetMenuItemChecked(kMenuSymbolicKeys, settings.symbolicKeys != 0);
    host.SetMenuItemChecked(kMenuPause, false);
    ShowMachineChoice(e);
    UpdateViewChecks(e);

    ReadStartupSettings(e);
    // Every key, Tab included, belongs to the emulated keyboard, but for the
    // program's own shortcuts, which it handles itself.
    host.RemoveKeyboardShortcuts();
    return true;
}

void ReadStartupSettings(Emulator& e) {
    // A first start and a later one give the same joystick keys: those a
    // settings file lacks are the first start's.
    HostSettings& settings = e.front.settings;
    for (int i = 0; i < 5; ++i) {
        settings.joystickKeys[i] = kFirstStartJoystickKeys[i];
        settings.otherJoystickKeys[i] = kFirstStartOtherJoystickKeys[i];
    }
    // Without a settings file the recent entries keep "-".
    SettingsFile file;
    if (!file.Open(e.host, e.front.settingsPath)) return;

    file.SelectGroup("Quickload");
    for (int i = kMenuRecentFirst; i <= kMenuRecentLast; ++i) {
        const std::string path = file.ReadString(RecentKey(i), "-");
        e.host.SetMenuItemText(i, FileNamePart(path));
    }

    file.SelectGroup("JoystickKeys");
    for (int i = 0; i < 5; ++i) {
        // Kept in 8 bits: a stored 300 is key 44.
        settings.joystickKeys[i] =
            static_cast<uint8_t>(file.ReadInteger(kJoystickKeyNames[i], settings.joystickKeys[i]) & 0xFF);
        settings.otherJoystickKeys[i] = static_cast<uint8_t>(
            file.ReadInteger(kOtherJoystickKeyNames[i], settings.otherJoystickKeys[i]) & 0xFF);
    }
    ReadSwitches(e, file);
    ReadFlipList(e, file);
    ReadMachineChoice(e, file);
    file.Close(e.host);
}
