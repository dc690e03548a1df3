/*
 * Holds the key map as a table of host key, C64 key and scan code, and formats it as text for
 * people to read. KeyMapRows gives out the table itself, while KeyMapText measures the host key
 * column, pads each row to it and adds fixed notes below. The table only describes the mapping:
 * changing a row changes no key.
 */
#include "app/key_map_text.h"

#include <algorithm>
#include <cstring>

namespace {

// Positional: a key gives the C64 key at its place on a US keyboard (the
// letters follow the layout). SHIFT with a key gives what the C64 prints on
// that key's front, not what the host key shows.
constexpr KeyMapRow kRows[] = {
    {"Escape", "RUN/STOP", 1},
    {"Tab", "RESTORE", 15},
    {"` (grave accent)", "\xE2\x86\x90 (left arrow)", 41},
    {"1 - 0", "1 - 0", 0},
    {"- (minus)", "+", 12},
    {"=", "-", 13},
    {"Backspace", "INST/DEL", 14},
    {"Delete", "INST/DEL", 211},
    {"A - Z", "A - Z", 0},
    {"[", "@", 26},
    {"]", "*", 27},
    {"\\ (ISO keyboards: #)", "=", 43},
    {"Return", "RETURN", 28},
    {";", ":", 39},
    {"' (apostrophe)", ";", 40},
    {"left Shift", "left SHIFT", 42},
    {"right Shift", "right SHIFT", 54},
    {",", ",", 51},
    {".", ".", 52},
    {"/", "/", 53},
    {"left Ctrl", "C= (Commodore)", 29},
    {"right Ctrl", "CTRL", 157},
    {"Space", "SPACE", 57},
    {"F1 F3 F5 F7", "F1 F3 F5 F7", 0},
    {"F2 F4 F6 F8", "F2 F4 F6 F8 (SHIFT + F1 F3 F5 F7)", 0},
    {"Home", "CLR/HOME", 199},
    {"Insert", "\xC2\xA3 (pound)", 210},
    {"Page Up", "\xE2\x86\x91 (up arrow)", 201},
    {"End", "CTRL", 207},
    {"cursor right / down", "CRSR right / down", 0},
    {"cursor left / up", "SHIFT + CRSR right / down", 0},
    {"keypad 0-9 . + - * /", "the same", 0},
    {"keypad Enter", "RETURN", 156},
};

// Characters, not bytes, for padding UTF-8 text to a column.
std::size_t Width(const char* text) {
    std::size_t width = 0;
    // UTF-8 continuation bytes have 10 as their top two bits and are not counted. The pound sign,
    // C2 A3, is two bytes but adds 1.
    for (const char* p = text; *p; ++p) width += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    return width;
}

}  // namespace

// The span points at the static table, so it stays valid as long as the program runs.
std::span<const KeyMapRow> KeyMapRows() { return kRows; }

std::string KeyMapText() {
    // Starting from the heading's width keeps the heading inside the column even if all host keys
    // were shorter. The longest names now take 20 characters, so with the gap of 3 the second
    // column starts after 23.
    std::size_t column = Width("Host key");
    for (const KeyMapRow& row : kRows) column = std::max(column, Width(row.hostKey));
    column += 3;
    // The lambda copies column, so it has to come after the gap is added. The subtraction is
    // unsigned: a left text wider than column would wrap round to a huge count, so only texts
    // measured above may be passed. "Host key" is 8 wide and gets 15 spaces.
    auto line = [column](const char* left, const char* right) {
        return std::string(left) + std::string(column - Width(left), ' ') + right + "\n";
    };
    std::string text = line("Host key", "C64 key");
    for (const KeyMapRow& row : kRows) text += line(row.hostKey, row.c64Key);
    // These notes are plain text, wrapped by hand, and follow neither the user's joystick keys nor
    // the shortcut table, so a changed default or shortcut must be edited here too. A \x escape
    // swallows any hex digits after it, so no digit or letter A to F may directly follow one.
    text += "\nSHIFT + C= (left Shift + left Ctrl) switches between the upper-case and\n"
            "the lower-case character set.\n"
            "\nSymbolic key map (Emulation > Settings): a key types the character it\n"
            "shows in the keyboard layout: Shift+8 on a US keyboard types *, Shift+'\n"
            "types \", + types +; the C64's SHIFT is pressed or let go of as the\n"
            "character needs. Letters, and the keys that type no character the C64\n"
            "has a key for (RUN/STOP, RESTORE, C=, CLR/HOME, the F keys, the cursor\n"
            "keys, \xE2\x86\x90, \xE2\x86\x91, \xC2\xA3), stay where the table above puts them.\n"
            "\nJoystick keys (Emulation > Settings): while checked, the cursor keys\n"
            "with right Ctrl as fire play the joystick in the chosen port, and keypad\n"
            "8 2 4 6 with keypad 0 as fire the one in the other port (\"Set Keys\"\n"
            "changes them). While it is off they type as above.\n"
            "\nShortcuts: Alt+L Load, Alt+A attach a disk, Alt+N the flip list's next\n"
            "disk, Alt+R Reset, Alt+W Warp, Alt+J swap the joystick ports, Alt+Q Quit,\n"
            "F11 full screen, F12 or Pause pause. Alt with a menu's underlined letter\n"
            "opens it.\n";
    return text;
}
