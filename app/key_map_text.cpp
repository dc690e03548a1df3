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
    {"1 - 0", "1 - 0", 0},
    {"- (minus)", "/", 12},
    {"=", "=", 13},
    {"Backspace", "INST/DEL", 14},
    {"A - Z", "A - Z", 0},
    {"[", "\xC2\xA3 (pound)", 26},
    {"Return", "RETURN", 28},
    {"left Ctrl", "C= (Commodore)", 29},
    {";", ";", 39},
    {"' (apostrophe)", "@", 40},
    {"` (grave accent)", "\xE2\x86\x90 (left arrow)", 41},
    {"left Shift", "left SHIFT", 42},
    {"right Shift", "right SHIFT", 54},
    {",", ",", 51},
    {".", ".", 52},
    {"/", ":", 53},
    {"keypad *", "*", 55},
    {"keypad +", "+", 78},
    {"keypad -", "-", 74},
    {"Space", "SPACE", 57},
    {"F1 F3 F5 F7", "F1 F3 F5 F7 (with Shift: F2 F4 F6 F8)", 0},
    {"Home", "CLR/HOME", 199},
    {"Page Up", "\xE2\x86\x91 (up arrow)", 201},
    {"End", "CTRL", 207},
    {"cursor right / down", "CRSR right / down", 0},
    {"cursor left / up", "SHIFT + CRSR right / down", 0},
};

// Characters, not bytes, for padding UTF-8 text to a column.
std::size_t Width(const char* text) {
    std::size_t width = 0;
    for (const char* p = text; *p; ++p) width += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    return width;
}

}  // namespace

std::span<const KeyMapRow> KeyMapRows() { return kRows; }

std::string KeyMapText() {
    std::size_t column = Width("Host key");
    for (const KeyMapRow& row : kRows) column = std::max(column, Width(row.hostKey));
    column += 3;
    auto line = [column](const char* left, const char* right) {
        return std::string(left) + std::string(column - Width(left), ' ') + right + "\n";
    };
    std::string text = line("Host key", "C64 key");
    for (const KeyMapRow& row : kRows) text += line(row.hostKey, row.c64Key);
    text += "\nWith \"Enabled\" checked (Emulation > Settings) the joystick keys play the\n"
            "joystick in the chosen port instead: by default the cursor keys and right\n"
            "Ctrl as fire. While it is off they type as above.\n"
            "\nF11 switches full screen; the Pause key holds and resumes the machine.\n";
    return text;
}
