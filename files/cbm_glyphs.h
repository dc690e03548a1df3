// The machine's own characters for a host to draw: PETSCII bytes as the
// screen editor prints them inside quotes, where a directory's names are,
// and the 8 x 8 glyph of each from the character ROM in use. A name with
// control codes or graphics reads on the host as it does in a C64's
// directory listing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The screen code the editor puts on the screen for a PETSCII byte printed
// in quote mode: letters, digits and graphics by the KERNAL's conversion,
// and the control codes ($00-$1F, $80-$9F), which act nowhere inside
// quotes, as reversed characters (RETURN and DEL included: a name is shown,
// never acted on). Bit 7 of a screen code is the reverse.
uint8_t QuotedScreenCode(uint8_t petscii);
std::vector<uint8_t> QuotedScreenCodes(std::span<const uint8_t> petscii);

// The glyph's 8 rows, top first, bit 7 the leftmost pixel, from the ROM's
// first character set (upper case and graphics, the one a C64 starts in),
// where codes 128-255 are the reversed glyphs. All zero when the ROM is too
// short to hold it.
std::array<uint8_t, 8> GlyphRows(std::span<const uint8_t> characterRom, uint8_t screenCode);
