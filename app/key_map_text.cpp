#include "app/key_map_text.h"

#include <cstddef>

namespace {

struct KeyRow {
    const char* host;
    const char* c64;
};

// The keys are placed by position on a US keyboard; only the letters follow
// the keyboard layout.
constexpr KeyRow kRows[] = {
    {"A ... Z", "A ... Z (as the layout names them)"},
    {"1 ... 0", "1 ... 0"},
    {"- (minus)", "/"},
    {"= (equals)", "="},
    {"[ (left bracket)", "\xC2\xA3 (pound)"},
    {"; (semicolon)", ";"},
    {"' (apostrophe)", "@"},
    {"` (grave accent)", "\xE2\x86\x90 (left arrow)"},
    {", (comma)", ","},
    {". (period)", "."},
    {"/ (slash)", ":"},
    {"Keypad *", "*"},
    {"Keypad -", "-"},
    {"Keypad +", "+"},
    {"Space", "SPACE"},
    {"Return", "RETURN"},
    {"Backspace", "INST/DEL"},
    {"Left Shift", "left SHIFT"},
    {"Right Shift", "right SHIFT"},
    {"Left Ctrl", "C= (Commodore)"},
    {"End", "CTRL"},
    {"Home", "CLR/HOME"},
    {"Page Up", "\xE2\x86\x91 (up arrow)"},
    {"F1 F3 F5 F7", "F1 F3 F5 F7 (with SHIFT: F2 F4 F6 F8)"},
    {"Cursor down", "CRSR down"},
    {"Cursor right", "CRSR right"},
    {"Cursor up", "SHIFT + CRSR down"},
    {"Cursor left", "SHIFT + CRSR right"},
    {"Escape", "RUN/STOP (also stops a paste)"},
    {"Tab", "RESTORE"},
};

constexpr KeyRow kEmulatorKeys[] = {
    {"F11", "full screen on and off"},
    {"Pause", "pause and resume"},
};

void AppendRow(std::string& text, const KeyRow& row) {
    constexpr std::size_t kColumn = 20;
    text += row.host;
    const std::size_t length = std::char_traits<char>::length(row.host);
    text.append(length < kColumn ? kColumn - length : 1, ' ');
    text += row.c64;
    text += '\n';
}

}  // namespace

std::string KeyMapText() {
    std::string text = "Host key            C64 key\n";
    for (const KeyRow& row : kRows) AppendRow(text, row);
    text += "\nHost key            Emulator\n";
    for (const KeyRow& row : kEmulatorKeys) AppendRow(text, row);
    text +=
        "\nKeys set for the joystick (Emulation > Settings > Set Keys) play the\n"
        "joystick in the chosen port instead of typing. A game controller plays\n"
        "it too: d-pad or left stick to move, the lower face button to fire.\n";
    return text;
}
