/*
 * Looks up one fixed table in two directions, from a pressed key to its command and from a command
 * to the text shown for it.
 */
#include "app/shortcuts.h"

namespace {

// Order matters for a command with two keys: ShortcutText returns the first row, so Pause shows
// "F12".
constexpr Shortcut kShortcuts[] = {
    {kMenuLoad, 38, true, "Alt+L"},
    {kMenuAttach, 30, true, "Alt+A"},
    {kMenuNextDisk, 49, true, "Alt+N"},
    {kMenuReset, 19, true, "Alt+R"},
    {kMenuPause, 88, false, "F12"},
    {kMenuPause, 197, false, "Pause"},
    {kMenuWarp, 17, true, "Alt+W"},
    {kMenuFullScreen, 87, false, "F11"},
    {kMenuSwapPorts, 36, true, "Alt+J"},
    {kMenuQuit, 16, true, "Alt+Q"},
};

}  // namespace

std::span<const Shortcut> Shortcuts() { return kShortcuts; }

const Shortcut* FindShortcut(int scanCode, bool alt) {
    for (const Shortcut& shortcut : kShortcuts) {
        // Alt must match exactly: F11 with Alt held finds nothing.
        if (shortcut.scanCode == scanCode && shortcut.alt == alt) return &shortcut;
    }
    return nullptr;
}

const char* ShortcutText(int menuId) {
    for (const Shortcut& shortcut : kShortcuts) {
        if (shortcut.menuId == menuId) return shortcut.text;
    }
    return "";
}
