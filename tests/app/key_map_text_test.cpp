// The key map shown to people covers exactly the host keys the keyboard map
// uses, so the two can't drift apart.
#include <gtest/gtest.h>

#include <set>

#include "app/key_map_text.h"
#include "input/input.h"

namespace {

TEST(KeyMapText, CoversEveryMappedHostKeyAndNothingElse) {
    HostKeyboard keyboard;
    ResetHostKeyboard(keyboard);
    std::set<int> mapped;
    for (int k = 1; k < 256; ++k) {
        if (keyboard.scanCodeMap[k] >= 0) mapped.insert(k);
    }
    mapped.erase(128);  // the C= key's own code, which no PC key sends

    std::set<int> shown;
    for (const KeyMapRow& row : KeyMapRows()) {
        if (row.scanCode != 0) shown.insert(row.scanCode);
    }
    shown.erase(15);  // Tab: RESTORE is the NMI, not a matrix key
    // The grouped rows: digits, letters, the function keys, the cursor keys.
    for (int k = 2; k <= 11; ++k) shown.insert(k);
    for (int k : {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35, 36, 37, 38, 44, 45, 46,
                  47, 48, 49, 50}) {
        shown.insert(k);
    }
    for (int k : {59, 61, 63, 65, 60, 62, 64, 66, 200, 203, 205, 208}) shown.insert(k);
    for (int k : {71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 55, 181}) shown.insert(k);  // keypad
    EXPECT_EQ(shown, mapped);

    // The Keyboard window shows it without scrolling sideways: no line is
    // wider than the window's 76 columns.
    const std::string text = KeyMapText();
    std::size_t width = 0;
    for (const unsigned char c : text) {
        if (c == '\n') {
            width = 0;
        } else if ((c & 0xC0) != 0x80) {
            EXPECT_LE(++width, 74u) << text;
        }
    }
    EXPECT_NE(text.find("Symbolic"), std::string::npos);
}

}  // namespace
