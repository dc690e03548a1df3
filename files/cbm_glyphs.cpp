#include "files/cbm_glyphs.h"

uint8_t QuotedScreenCode(uint8_t petscii) {
    const uint8_t c = petscii;
    if (c < 0x20) return static_cast<uint8_t>(0x80 | c);          // reversed @ A B ... (CTRL codes)
    if (c < 0x40) return c;                                        // space, digits, punctuation
    if (c < 0x60) return static_cast<uint8_t>(c - 0x40);           // @, the letters, [ pound ] arrows
    if (c < 0x80) return static_cast<uint8_t>(c - 0x20);           // the graphics $60-$7F repeat $C0-$DF
    if (c < 0xA0) return static_cast<uint8_t>(0x80 | (c - 0x40));  // reversed shifted letters (colour codes...)
    if (c < 0xC0) return static_cast<uint8_t>(c - 0x40);           // shifted space and the C= graphics
    if (c < 0xFF) return static_cast<uint8_t>(c - 0x80);           // the SHIFT graphics
    return 0x5E;                                                   // $FF: pi
}

std::vector<uint8_t> QuotedScreenCodes(std::span<const uint8_t> petscii) {
    std::vector<uint8_t> codes;
    codes.reserve(petscii.size());
    for (const uint8_t c : petscii) codes.push_back(QuotedScreenCode(c));
    return codes;
}

std::array<uint8_t, 8> GlyphRows(std::span<const uint8_t> characterRom, uint8_t screenCode) {
    std::array<uint8_t, 8> rows{};
    const std::size_t offset = static_cast<std::size_t>(screenCode) * 8;
    if (characterRom.size() < offset + 8) return rows;
    for (std::size_t row = 0; row < 8; ++row) rows[row] = characterRom[offset + row];
    return rows;
}
