// Typing text into the machine: each character becomes a C64 key (with the
// left SHIFT where it needs one), queued as press and release events that
// the event handling applies one per frame.
#include "input/input.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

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

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The machine's own characters that Unicode keeps outside Latin-1 (the
// pound sign is Latin-1's 163 and in the table): the arrows of the two
// arrow keys, and pi, which the up-arrow key types with SHIFT. Capital pi
// is what the host's upper-casing makes of a pasted pi.
constexpr uint16_t kUpArrowKey = 102;
struct UnicodeKey {
    char16_t unit;
    uint16_t key;
};
constexpr UnicodeKey kUnicodeKeys[] = {
    {0x2190, kLeftArrowKey},               // LEFTWARDS ARROW
    {0x2191, kUpArrowKey},                 // UPWARDS ARROW
    {0x03C0, kUpArrowKey | kShiftedKey},  // GREEK SMALL LETTER PI
    {0x03A0, kUpArrowKey | kShiftedKey},  // GREEK CAPITAL LETTER PI
};

int32_t KeyOfUnit(const HostKeyboard& keyboard, char16_t unit) {
    for (const UnicodeKey& entry : kUnicodeKeys) {
        if (entry.unit == unit) return entry.key;
    }
    return keyboard.charToKey[unit & 0xFF];
}

// The characters that typed nothing, each once (a surrogate pair as one),
// told apart by a set so that a long paste of many of them takes no time
// that grows with its square.
class Untyped {
public:
    explicit Untyped(std::u16string* text) : text_(text) {
        if (!text_) return;
        for (std::size_t i = 0; i < text_->size();) {
            const std::size_t length = IsSurrogate((*text_)[i]) && i + 1 < text_->size() ? 2 : 1;
            seen_.insert(Key(std::u16string_view(*text_).substr(i, length)));
            i += length;
        }
    }
    void Note(std::u16string_view character) {
        if (text_ && seen_.insert(Key(character)).second) *text_ += character;
    }

private:
    static uint32_t Key(std::u16string_view character) {
        return character.size() == 2 ? uint32_t{character[0]} << 16 | character[1] : character[0];
    }
    std::u16string* text_;
    std::unordered_set<uint32_t> seen_;
};

}  // namespace

void BuildCharToKey(HostKeyboard& keyboard) {
    for (int32_t& key : keyboard.charToKey) key = -1;
    for (const KeyCharacters& row : kKeyCharacters) {
        if (row.plain != 0) keyboard.charToKey[row.plain] = row.code;
        if (row.shifted != 0) keyboard.charToKey[row.shifted] = row.code | kShiftedKey;
    }
    keyboard.charToKey[kUnderscore] = kLeftArrowKey;
}

void QueueKey(HostKeyboard& keyboard, uint16_t keyValue) {
    const int32_t code = keyValue & 0xFF;
    const bool shifted = (keyValue >> 8) != 0;
    if (shifted) keyboard.pasteQueue.push_back({1, kMatrixLeftShift});
    keyboard.pasteQueue.push_back({1, code});
    keyboard.pasteQueue.push_back({0, code});
    if (shifted) keyboard.pasteQueue.push_back({0, kMatrixLeftShift});
}

// Called once per frame; a frame is far longer than the 1000-cycle spacing,
// so each call applies one event and the machine's keyboard scan sees every
// press and every release.
//
// The counter comes from the processor record, which a state file can set to
// any value, up to the end of its range: the deadline is counted modulo 2^64.
// An event is due unless the counter lies in the 1000 cycles up to the
// deadline, so a counter that wrapped round, or one a state load set back,
// never holds a paste up.
void PasteStep(HostKeyboard& keyboard, InputState& input, int64_t cycleCounter) {
    const uint64_t now = static_cast<uint64_t>(cycleCounter);
    const uint64_t waiting = static_cast<uint64_t>(keyboard.pasteDeadline) - now;
    if (waiting > 1000 && !keyboard.pasteQueue.empty()) {
        const PasteEvent event = keyboard.pasteQueue.front();
        keyboard.pasteQueue.pop_front();
        const int code = event.code & 0x7F;
        uint8_t& held = input.pasteHeld[(code >> 4) & 7];
        if (event.action == 1) {
            PressMatrixKey(input, code);
            held = static_cast<uint8_t>(held | (1u << (code & 7)));
        } else {
            ReleaseMatrixKey(input, code);
            held = static_cast<uint8_t>(held & ~(1u << (code & 7)));
        }
    }
    keyboard.pasteDeadline = static_cast<int64_t>(now + 1000);
}

void CancelPaste(HostKeyboard& keyboard, InputState& input) {
    keyboard.pasteQueue.clear();
    for (int column = 0; column < 8; ++column) {
        for (int row = 0; row < 8; ++row) {
            if (input.pasteHeld[column] & (1u << row)) ReleaseMatrixKey(input, column * 16 + row);
        }
        input.pasteHeld[column] = 0;
    }
}

// The arrows and pi of the machine's keyboard are taken by their Unicode
// characters; every other UTF-16 unit is looked up by its low 8 bits, so a
// character beyond Latin-1 types whatever its low byte names (U+0141 types
// A). Halves of surrogate pairs are skipped: a character outside the 16-bit
// range has no code to take the low byte of. The host has upper-cased the
// text already, with its own Unicode rules.
std::size_t QueueText(HostKeyboard& keyboard, const std::u16string& text, std::u16string* untyped) {
    const std::size_t limit = std::min(text.size(), kPasteTextLimit);
    Untyped noted(untyped);
    std::size_t taken = 0;
    for (; taken < limit; ++taken) {
        // Room for one more character of up to four events.
        if (keyboard.pasteQueue.size() + 4 > kPasteQueueLimit) break;
        const char16_t unit = text[taken];
        if (IsSurrogate(unit)) {
            const bool pair = unit < 0xDC00 && taken + 1 < limit && text[taken + 1] >= 0xDC00 &&
                              text[taken + 1] <= 0xDFFF;
            noted.Note(std::u16string_view(text).substr(taken, pair ? 2 : 1));
            if (pair) ++taken;
            continue;
        }
        const int32_t key = KeyOfUnit(keyboard, unit);
        if (key >= 0) {
            QueueKey(keyboard, static_cast<uint16_t>(key));
        } else if (unit != u'\r') {
            // The carriage return of a host line break types nothing by design.
            noted.Note(std::u16string_view(&text[taken], 1));
        }
    }
    return taken;
}
