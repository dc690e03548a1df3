// The menu commands that keys reach without the menu: Alt with a letter
// (Alt is no C64 key), F11, F12 and Pause (the C64 has no such keys). A key
// that runs a command is not passed on to the machine, neither its press
// nor its release. The menus show each command's first key.
#pragma once

#include <span>

#include "app/menu_ids.h"

struct Shortcut {
    int menuId;
    int scanCode;    // with letters, the letter's key in the host's layout
    bool alt;        // with the left Alt key held (right Alt is AltGr in many layouts)
    const char* text;  // as the menu shows it
};

std::span<const Shortcut> Shortcuts();
// The shortcut of a key pressed with or without left Alt; null for none.
const Shortcut* FindShortcut(int scanCode, bool alt);
// The text the menu shows beside a command, "" for none.
const char* ShortcutText(int menuId);

// Left Alt's scan code.
constexpr int kScanLeftAlt = 56;
