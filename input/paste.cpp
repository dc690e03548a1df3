// Typing text into the machine: each character becomes a C64 key (with the
// left SHIFT where it needs one), queued as press and release events that
// the event handling applies one per frame.
#include "input/input.h"

#include <string>

namespace {

// The characters the C64's keys type, unshifted and with SHIFT, in
// matrix-code order; keys that type no character we paste are left out
// (INST/DEL, the cursor and function keys, the SHIFTs, CLR/HOME, up arrow,
// CTRL, C=, RUN/STOP). 0 marks a cell without a character.
struct KeyCharacters {
    uint8_t code;
    uint8_t plain;
    uint8_t shifted;
};

constexpr KeyCharacters kKeyCharacters[] = {
    {1, '\n', 0},  // RETURN
    {16, '3', '#'},  {17, 'W', 0},   {18, 'A', 0},  {19, '4', '$'}, {20, 'Z', 0},
    {21, 'S', 0},    {22, 'E', 0},   {32, '5', '%'}, {33, 'R', 0},  {34, 'D', 0},
    {35, '6', '&'},  {36, 'C', 0},   {37, 'F', 0},  {38, 'T', 0},   {39, 'X', 0},
    {48, '7', '\''}, {49, 'Y', 0},   {50, 'G', 0},  {51, '8', '('}, {52, 'B', 0},
    {53, 'H', 0},    {54, 'U', 0},   {55, 'V', 0},  {64, '9', ')'}, {65, 'I', 0},
    {66, 'J', 0},    {67, '0', 0},   {68, 'M', 0},  {69, 'K', 0},   {70, 'O', 0},
    {71, 'N', 0},    {80, '+', 0},   {81, 'P', 0},  {82, 'L', 0},   {83, '-', 0},
    {84, '.', '>'},  {85, ':', '['}, {86, '@', 0},  {87, ',', '<'},
    {96, 0xA3, 0},   // pound sign, Latin-1 163
    {97, '*', 0},    {98, ';', ']'}, {101, '=', 0}, {103, '/', '?'}, {112, '1', '!'},
    {115, '2', '"'}, {116, ' ', 0},  {118, 'Q', 0},
};

// The left-arrow key types the character at code 95 of the machine's own
// character set, where ASCII has the underscore: an underscore types that
// key, unshifted.
constexpr uint8_t kUnderscore = 95;
constexpr uint8_t kLeftArrowKey = 113;

// Upper case for the characters we can type from: ASCII and Latin-1 letters
// (their capitals are 32 below, except the division sign among them). The y
// with diaeresis and the micro sign have capitals outside Latin-1, which
// type nothing. Other units are left as they are.
char16_t ToUpper(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
    if (c == 0xFF) return 0x178;
    if (c == 0xB5) return 0x39C;
    return c;
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

void BuildCharToKey(InputState& input) {
    for (int32_t& key : input.charToKey) key = -1;
    for (const KeyCharacters& row : kKeyCharacters) {
        if (row.plain != 0) input.charToKey[row.plain] = row.code;
        if (row.shifted != 0) input.charToKey[row.shifted] = row.code | kShiftedKey;
    }
    input.charToKey[kUnderscore] = kLeftArrowKey;
}

void QueueKey(InputState& input, uint16_t keyValue) {
    const int32_t code = keyValue & 0xFF;
    const bool shifted = (keyValue >> 8) != 0;
    if (shifted) input.pasteQueue.push_back({1, kMatrixLeftShift});
    input.pasteQueue.push_back({1, code});
    input.pasteQueue.push_back({0, code});
    if (shifted) input.pasteQueue.push_back({0, kMatrixLeftShift});
}

// Called once per frame; a frame is far longer than the 1000-cycle spacing,
// so each call applies one event and the machine's keyboard scan sees every
// press and every release.
void PasteStep(InputState& input, int64_t cycleCounter) {
    if (cycleCounter > input.pasteDeadline && !input.pasteQueue.empty()) {
        const PasteEvent event = input.pasteQueue.front();
        input.pasteQueue.pop_front();
        if (event.action == 1) {
            PressMatrixKey(input, event.code);
        } else {
            ReleaseMatrixKey(input, event.code);
        }
    }
    input.pasteDeadline = cycleCounter + 1000;
}

// Each UTF-16 unit is upper-cased and looked up by its low 8 bits, so a
// character beyond Latin-1 types whatever its low byte names (U+0141 types
// A). Halves of surrogate pairs are skipped: a character outside the 16-bit
// range has no code to take the low byte of.
void QueueText(InputState& input, const std::u16string& text) {
    for (const char16_t unit : text) {
        if (IsSurrogate(unit)) continue;
        const int32_t key = input.charToKey[ToUpper(unit) & 0xFF];
        if (key >= 0) QueueKey(input, static_cast<uint16_t>(key));
    }
}
