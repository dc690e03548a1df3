// The machine's own characters for the host: PETSCII as the editor prints
// it inside quotes, and each screen code's glyph from the character ROM.
#include <gtest/gtest.h>

#include <vector>

#include "files/cbm_glyphs.h"
#include "files/cbm_name.h"
#include "app/app.h"
#include "tests/support/test_machine.h"

namespace {

TEST(CbmGlyphs, QuotedPetsciiBecomesTheScreenCodesAC64Shows) {
    const struct {
        uint8_t petscii;
        uint8_t screen;
    } cases[] = {
        {0x20, 0x20}, {0x30, 0x30}, {0x3F, 0x3F},  // space, digits, punctuation as they are
        {0x40, 0x00}, {0x41, 0x01}, {0x5A, 0x1A},  // @ and the letters
        {0x5C, 0x1C}, {0x5E, 0x1E}, {0x5F, 0x1F},  // pound, up arrow, left arrow
        {0x08, 0x88}, {0x09, 0x89}, {0x13, 0x93},  // control codes: reversed H, I, S
        {0x00, 0x80}, {0x0D, 0x8D}, {0x12, 0x92}, {0x14, 0x94},  // RETURN, RVS ON and DEL too: nothing acts
        {0x80, 0xC0}, {0x92, 0xD2}, {0x9F, 0xDF},  // the shifted control codes, reversed
        {0x60, 0x40}, {0x7F, 0x5F},                // graphics repeated from $C0-$DF
        {0xA0, 0x60}, {0xB0, 0x70}, {0xBF, 0x7F},  // shifted space and the C= graphics
        {0xC1, 0x41}, {0xDF, 0x5F}, {0xE0, 0x60}, {0xFE, 0x7E},
        {0xFF, 0x5E},  // pi
    };
    for (const auto& c : cases) EXPECT_EQ(QuotedScreenCode(c.petscii), c.screen) << int(c.petscii);
    // The chooser's lines come as host text: the escapes lead back to the bytes.
    EXPECT_EQ(QuotedScreenCodes(HostTextToCbm("\"{08}{09}{13}DEMO{C1}{FF}\"")),
              (std::vector<uint8_t>{0x22, 0x88, 0x89, 0x93, 0x04, 0x05, 0x0D, 0x0F, 0x41, 0x5E, 0x22}));
}

TEST(CbmGlyphs, GlyphRowsComeFromTheFirstSetOfTheRom) {
    std::vector<uint8_t> rom(4096);
    for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    for (const unsigned code : {0u, 1u, 0x88u, 0xFFu}) {
        const auto rows = GlyphRows(rom, static_cast<uint8_t>(code));
        for (unsigned row = 0; row < 8; ++row) EXPECT_EQ(rows[row], rom[code * 8 + row]) << code << " " << row;
    }
    // A ROM too short for the glyph gives a blank one, never a read past it.
    const std::vector<uint8_t> shortRom(0x88 * 8 + 7, 0xFF);
    EXPECT_EQ(GlyphRows(shortRom, 0x88), (std::array<uint8_t, 8>{}));
    EXPECT_EQ(GlyphRows({}, 1), (std::array<uint8_t, 8>{}));
}

// In the character ROM a machine runs with, codes 128-255 are the reversed
// glyphs: a control code in a name shows as its letter inverted.
TEST(CbmGlyphs, ReversedCodesAreTheInvertedGlyphsOfTheRomInUse) {
    SKIP_WITHOUT_FREE_ROMS();
    TestMachine t;
    PowerOn(*t);
    const std::span<const uint8_t> rom(t->machine.memory.characterRom);
    for (const uint8_t code : {0x08, 0x09, 0x13}) {
        const auto plain = GlyphRows(rom, code);
        const auto reversed = GlyphRows(rom, static_cast<uint8_t>(code | 0x80));
        EXPECT_NE(plain, (std::array<uint8_t, 8>{})) << int(code);
        for (int row = 0; row < 8; ++row) EXPECT_EQ(reversed[row], static_cast<uint8_t>(~plain[row])) << int(code);
    }
}

}  // namespace
