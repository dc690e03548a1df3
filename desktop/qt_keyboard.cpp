/*
 * Translates key events into scan codes and tracks which codes are down. QtHost::KeyEvent gets a
 * code from DirectInputScanCode and hands it to KeyboardState::Press or Release; a key without a
 * code comes out as 0, which both ignore. Presses and releases gather until TakeSnapshot fixes the
 * picture of held keys that Released checks, so a press has no effect there until the next
 * snapshot.
 */
#include "desktop/qt_keyboard.h"

#include <Qt>
#include <algorithm>
#include <iterator>

namespace {

// Scan codes of A to Z.
constexpr uint8_t kLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Several rows may share a scan code, because Qt names a shifted key by its symbol: Key_1 and
// Key_Exclam both give 2.
struct KeyCode {
    int qtKey;
    // No row uses 0, which leaves it free to mean "not found" in Find.
    uint8_t scanCode;
};

// Keys outside the numeric keypad, by their place on a US keyboard.
constexpr KeyCode kMainKeys[] = {
    {Qt::Key_Escape, 1},       {Qt::Key_1, 2},           {Qt::Key_Exclam, 2},
    {Qt::Key_2, 3},            {Qt::Key_At, 3},          {Qt::Key_3, 4},
    {Qt::Key_NumberSign, 4},   {Qt::Key_4, 5},           {Qt::Key_Dollar, 5},
    {Qt::Key_5, 6},            {Qt::Key_Percent, 6},     {Qt::Key_6, 7},
    {Qt::Key_AsciiCircum, 7},  {Qt::Key_7, 8},           {Qt::Key_Ampersand, 8},
    {Qt::Key_8, 9},            {Qt::Key_Asterisk, 9},    {Qt::Key_9, 10},
    {Qt::Key_ParenLeft, 10},   {Qt::Key_0, 11},          {Qt::Key_ParenRight, 11},
    {Qt::Key_Minus, 12},       {Qt::Key_Underscore, 12}, {Qt::Key_Equal, 13},
    {Qt::Key_Plus, 13},        {Qt::Key_Backspace, 14},  {Qt::Key_Tab, 15},
    {Qt::Key_Backtab, 15},     {Qt::Key_BracketLeft, 26}, {Qt::Key_BraceLeft, 26},
    {Qt::Key_BracketRight, 27}, {Qt::Key_BraceRight, 27}, {Qt::Key_Return, 28},
    {Qt::Key_Control, 29},     {Qt::Key_Semicolon, 39},  {Qt::Key_Colon, 39},
    {Qt::Key_Apostrophe, 40},  {Qt::Key_QuoteDbl, 40},   {Qt::Key_QuoteLeft, 41},
    {Qt::Key_AsciiTilde, 41},  {Qt::Key_Shift, 42},      {Qt::Key_Backslash, 43},
    {Qt::Key_Bar, 43},         {Qt::Key_Comma, 51},      {Qt::Key_Less, 51},
    {Qt::Key_Period, 52},      {Qt::Key_Greater, 52},    {Qt::Key_Slash, 53},
    {Qt::Key_Question, 53},    {Qt::Key_Alt, 56},        {Qt::Key_Space, 57},
    {Qt::Key_CapsLock, 58},    {Qt::Key_F1, 59},         {Qt::Key_F2, 60},
    {Qt::Key_F3, 61},          {Qt::Key_F4, 62},         {Qt::Key_F5, 63},
    {Qt::Key_F6, 64},          {Qt::Key_F7, 65},         {Qt::Key_F8, 66},
    {Qt::Key_F9, 67},          {Qt::Key_F10, 68},        {Qt::Key_NumLock, 69},
    {Qt::Key_ScrollLock, 70},  {Qt::Key_F11, 87},        {Qt::Key_F12, 88},
    {Qt::Key_Enter, 156},      {Qt::Key_Print, 183},     {Qt::Key_AltGr, 184},
    {Qt::Key_Pause, 197},      {Qt::Key_Home, 199},      {Qt::Key_Up, 200},
    {Qt::Key_PageUp, 201},     {Qt::Key_Left, 203},      {Qt::Key_Right, 205},
    {Qt::Key_End, 207},        {Qt::Key_Down, 208},      {Qt::Key_PageDown, 209},
    {Qt::Key_Insert, 210},     {Qt::Key_Delete, 211},    {Qt::Key_Meta, 219},
    {Qt::Key_Menu, 221},
};

// Keys that carry Qt's keypad modifier.
constexpr KeyCode kKeypadKeys[] = {
    {Qt::Key_7, 71},        {Qt::Key_8, 72},     {Qt::Key_9, 73},     {Qt::Key_Minus, 74},
    {Qt::Key_4, 75},        {Qt::Key_5, 76},     {Qt::Key_Clear, 76}, {Qt::Key_6, 77},
    {Qt::Key_Plus, 78},     {Qt::Key_1, 79},     {Qt::Key_2, 80},     {Qt::Key_3, 81},
    {Qt::Key_0, 82},        {Qt::Key_Period, 83}, {Qt::Key_Comma, 83}, {Qt::Key_Asterisk, 55},
    {Qt::Key_Enter, 156},   {Qt::Key_Slash, 181}, {Qt::Key_Home, 199}, {Qt::Key_Up, 200},
    {Qt::Key_PageUp, 201},  {Qt::Key_Left, 203}, {Qt::Key_Right, 205}, {Qt::Key_End, 207},
    {Qt::Key_Down, 208},    {Qt::Key_PageDown, 209}, {Qt::Key_Insert, 210},
    {Qt::Key_Delete, 211},
};

// Linear search in which the first matching row wins. The array length is deduced, so a table can
// grow without a count to update.
template <std::size_t N>
int Find(const KeyCode (&table)[N], int qtKey) {
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [qtKey](const KeyCode& entry) { return entry.qtKey == qtKey; });
    return it == std::end(table) ? 0 : it->scanCode;
}

}  // namespace

// Expects the evdev code itself, with the offset of 8 already taken off. Codes without an entry,
// such as 84 or 101, give 0.
int ScanCodeFromEvdev(uint32_t evdevCode) {
    // 1-83 (Escape to keypad period) and 86-88 (the extra key left of Z, F11,
    // F12) are numbered alike.
    if ((evdevCode >= 1 && evdevCode <= 83) || (evdevCode >= 86 && evdevCode <= 88)) {
        return static_cast<int>(evdevCode);
    }
    // From here the two numberings differ. Cursor up, for example, arrives as native code 111,
    // becomes 103 and returns 200.
    switch (evdevCode) {
        case 96: return 156;   // keypad Enter
        case 97: return 157;   // right Ctrl
        case 98: return 181;   // keypad /
        case 99: return 183;   // Print Screen
        case 100: return 184;  // right Alt
        case 102: return 199;  // Home
        case 103: return 200;  // cursor up
        case 104: return 201;  // Page Up
        case 105: return 203;  // cursor left
        case 106: return 205;  // cursor right
        case 107: return 207;  // End
        case 108: return 208;  // cursor down
        case 109: return 209;  // Page Down
        case 110: return 210;  // Insert
        case 111: return 211;  // Delete
        case 113: return 160;  // mute
        case 114: return 174;  // volume down
        case 115: return 176;  // volume up
        case 117: return 141;  // keypad =
        case 119: return 197;  // Pause
        case 125: return 219;  // left Windows key
        case 126: return 220;  // right Windows key
        case 127: return 221;  // context menu key
        default: return 0;
    }
}

int ScanCodeFromQtKey(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return kLetterCodes[qtKey - Qt::Key_A];
    if (keypad) {
        // The keypad table goes first because the same Qt key means another code there: Key_7 is
        // 71 on the keypad but 8 in the main table.
        const int code = Find(kKeypadKeys, qtKey);
        if (code != 0) return code;
    }
    // Also reached by keypad keys their own table lacks: Key_Equal with the keypad flag gives 13.
    return Find(kMainKeys, qtKey);
}

int DirectInputScanCode(int qtKey, bool keypad, uint32_t nativeScanCode, bool evdevNative) {
    // Letters follow the layout, whatever physical key produced them.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return kLetterCodes[qtKey - Qt::Key_A];
    // Going by position keeps a key's code whatever symbol the layout puts on it. The result is
    // final, even 0. Native codes up to 8 fall through to the Qt key, which also keeps the
    // unsigned subtraction from wrapping.
    if (evdevNative && nativeScanCode > 8) return ScanCodeFromEvdev(nativeScanCode - 8);
    return ScanCodeFromQtKey(qtKey, keypad);
}

void KeyboardState::Press(int scanCode) {
    if (scanCode < 1 || scanCode > 255) return;
    held_[scanCode] = 1;
    // Release leaves this mark alone, so a key tapped between two snapshots still shows up in the
    // next one.
    pressedSinceSnapshot_[scanCode] = 1;
}

void KeyboardState::Release(int scanCode) {
    if (scanCode < 1 || scanCode > 255) return;
    held_[scanCode] = 0;
    // Stays set until Released reports it; a new press does not clear it.
    released_[scanCode] = 1;
}

void KeyboardState::ReleaseAll() {
    for (int k = 1; k < 256; ++k) {
        // Only held keys are released, so the others gain no false release mark.
        if (held_[k]) Release(k);
    }
}

void KeyboardState::TakeSnapshot() {
    for (int k = 0; k < 256; ++k) {
        // A quick tap has held 0 and pressed 1, giving 1 now and 0 at the following snapshot.
        snapshot_[k] = held_[k] | pressedSinceSnapshot_[k];
        pressedSinceSnapshot_[k] = 0;
    }
}

bool KeyboardState::Released(int scanCode) {
    const int k = scanCode & 255;
    // Returning before the mark is cleared postpones the release: after a quick tap it is reported
    // once a later snapshot shows the key up.
    if (snapshot_[k]) return false;
    const bool released = released_[k] != 0;
    // Reading consumes the mark, so each release is reported once.
    released_[k] = 0;
    return released;
}
