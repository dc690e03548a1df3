// The key map as people read it: which host key gives which C64 key. One
// table for the README and the program's "Keyboard" window alike; a test
// checks each row against the scan-code map the keyboard really uses.
#pragma once

#include <span>
#include <string>

struct KeyMapRow {
    const char* hostKey;
    const char* c64Key;
    int scanCode;  // the host key's scan code (0 for rows that are no single key)
};

std::span<const KeyMapRow> KeyMapRows();
// The table as plain text, a heading line and then one "host key   C64 key"
// line per row, padded to columns, with a note on the keyboard joystick.
std::string KeyMapText();
