// The Help menu: the key map in a window of its own, and "About".
#include <string>

#include "app/key_map_text.h"
#include "app/window_commands.h"
#include "app/emulator.h"

#ifndef TOVIK_VERSION
#error "TOVIK_VERSION comes from the build"
#endif

// The text is built afresh at each call from the same rows that KeyMapRows hands out, so an edited
// row shows here without a change.
void KeyboardHelpCommand(Emulator& e) { e.host.ShowTextWindow("Keyboard", KeyMapText()); }

std::string AboutText() {
    // The first literal is made a std::string so that + can join it. TOVIK_VERSION must itself be
    // a quoted literal, because the lines after it are joined to it simply by standing next to it.
    return std::string("Tovik ") + TOVIK_VERSION +
           "\n"
           "An emulator of the PAL Commodore 64.\n"
           "\n"
           "Without ROM images of its own Tovik starts with the free replacement\n"
           "ROMs built into it: the generic C64 build of the MEGA65 Open ROMs\n"
           "project, written from scratch and licensed under the GNU Lesser\n"
           "General Public License, version 3 (LGPL-3). They are not the original\n"
           "Commodore ROMs; their source is at https://github.com/MEGA65/open-roms.";
}

void AboutCommand(Emulator& e) { e.host.MessageBox("About Tovik", AboutText(), false, MessageButtons::Ok); }
