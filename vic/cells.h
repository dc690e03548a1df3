// The graphics cells of the line renderer, inline: the cycle step draws one
// per cycle on cycles 16-55, so a cell costs no call. DrawCell (renderer.cpp)
// is the checked entry point for everyone else.
//
// A cell is drawn with straight-line code: its eight pixels are blended four
// at a time straight into the frame buffer, and the two line masks
// (background / foreground per column, which the sprite pass uses for
// priority and collisions) are written eight columns at a time from a table
// that spreads the bits of a data byte into eight bytes. What depends only on
// the raster line and the scroll latches (character row, line within it,
// leftmost column) is worked out once per line, at cycle 14.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "vic/border.h"
#include "vic/renderer.h"
#include "vic/vic_memory.h"

namespace vic_cells {

inline constexpr int kWindowLeft = kWindowLeft40;  // first column of the 40-column window
inline constexpr uint64_t kAllOnes = 0x0101010101010101ull;

// Byte i (little-endian order, i.e. column x + i) of entry d is bit 7 - i of d.
constexpr std::array<uint64_t, 256> MakeBitSpread() {
    std::array<uint64_t, 256> table{};
    for (int d = 0; d < 256; ++d) {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            if (d & (0x80 >> i)) v |= uint64_t{1} << (8 * i);
        }
        table[d] = v;
    }
    return table;
}
inline constexpr std::array<uint64_t, 256> kBitSpread = MakeBitSpread();

// The per-line values of `line` (0-311) with the given scroll latches.
inline CellLine PrepareCellLine(int line, int xScroll, int yScroll) {
    CellLine cells;
    // With yScroll 3 the first character row starts on line 51 ($33), the
    // window's first line; yScroll 0 starts it three lines higher, 7 four
    // lines lower. Rows above it are negative: their addresses wrap within
    // the bank, and the line within the character keeps the sign of the
    // offset.
    const int e = line - yScroll - 48;
    const int row = e >> 3;
    cells.textScreenOffset = 40 * row;
    cells.textCharLine = e % 8;
    cells.textColourRow = (row & 255) * 40;
    cells.textLeft = kWindowLeft + xScroll;
    return cells;
}

inline bool CellFits(int x) { return x >= 0 && x + 8 <= kFrameWidth; }

// Colour RAM of cell k of a row.
inline unsigned CellColour(const uint8_t* colourRam, int colourRow, int k) {
    return colourRam[(colourRow + k) & 0x0FFF] & 0x0F;
}

// The masks of one cell that lies wholly inside the line. `foreground` has
// byte i set to 1 where column x + i is a foreground pixel. A foreground pixel
// clears backgroundMask and sets foregroundMask; a background pixel sets
// backgroundMask and leaves foregroundMask alone.
inline void MarkCell(VicState& vic, int x, uint64_t foreground) {
    const uint64_t background = foreground ^ kAllOnes;
    uint64_t marked;
    std::memcpy(&marked, vic.foregroundMask + x, 8);
    marked |= foreground;
    std::memcpy(vic.backgroundMask + x, &background, 8);
    std::memcpy(vic.foregroundMask + x, &marked, 8);
}

// A cell that reaches past column 503: only a scroll value from a loaded
// record pushes one this far right. Columns outside the buffer are skipped.
void PutClippedCell(VicState& vic, uint32_t* linePixels, int x, const uint32_t (&pixels)[8],
                    uint64_t foreground);

// Four 32-bit pixels in one vector register (GCC and Clang vector extension).
using PixelLanes = uint32_t __attribute__((vector_size(16)));

// High resolution: bit 7 is the leftmost pixel; set bits foreground colour f,
// clear bits background colour b.
inline void HiresCell(VicState& vic, const VicBus& bus, uint32_t* linePixels, int x, unsigned d,
                      unsigned f, unsigned b) {
    const uint32_t fg = bus.palette[f & 15];
    const uint32_t bg = bus.palette[b & 15];
    const uint64_t foreground = kBitSpread[d & 0xFF];
    if (CellFits(x)) {
        const PixelLanes left = {0x80, 0x40, 0x20, 0x10};
        const PixelLanes right = {0x08, 0x04, 0x02, 0x01};
        const PixelLanes data = PixelLanes{} + d;
        const PixelLanes base = PixelLanes{} + bg;
        const PixelLanes diff = PixelLanes{} + (fg ^ bg);
        const PixelLanes first = base ^ (diff & reinterpret_cast<PixelLanes>((data & left) == left));
        const PixelLanes second = base ^ (diff & reinterpret_cast<PixelLanes>((data & right) == right));
        std::memcpy(linePixels + x, &first, sizeof first);
        std::memcpy(linePixels + x + 4, &second, sizeof second);
        MarkCell(vic, x, foreground);
        return;
    }
    uint32_t pixels[8];
    for (int i = 0; i < 8; ++i) pixels[i] = ((d << i) & 0x80) ? fg : bg;
    PutClippedCell(vic, linePixels, x, pixels, foreground);
}

// Entry d: for each of a high-resolution cell's eight pixels, all ones where
// its bit of d is set (bit 7 leftmost), as two lanes of four.
struct alignas(16) HiresLanes {
    uint32_t pixel[8];
};
constexpr std::array<HiresLanes, 256> MakeHiresLanes() {
    std::array<HiresLanes, 256> table{};
    for (int d = 0; d < 256; ++d) {
        for (int i = 0; i < 8; ++i) table[d].pixel[i] = (d & (0x80 >> i)) ? 0xFFFFFFFFu : 0u;
    }
    return table;
}
inline constexpr std::array<HiresLanes, 256> kHiresLanes = MakeHiresLanes();

// Standard text cells k to end - 1, all lying wholly inside the line. Every
// value the cells share is taken into a local first: the mask stores are
// byte stores, which the compiler must assume change anything in memory.
// Without kPixels only the masks are written (see HiddenUnderBorder).
template <bool kPixels>
inline void StandardTextCells(VicState& vic, const VicBus& bus, const CellLine& cells,
                              uint32_t* linePixels, int k, int end) {
    const uint8_t* colourRam = bus.colourRam;
    const uint32_t* palette = bus.palette;
    const unsigned bank = vic.bankBase;
    const unsigned screen = static_cast<unsigned>(vic.screenBase + cells.textScreenOffset);
    const unsigned glyphs = static_cast<unsigned>(vic.charBase + cells.textCharLine);
    const int colourRow = cells.textColourRow;
    const int left = cells.textLeft;
    const PixelLanes base = PixelLanes{} + palette[vic.backgroundColour[0] & 15];
    uint8_t* backgroundMask = vic.backgroundMask;
    uint8_t* foregroundMask = vic.foregroundMask;
    for (; k < end; ++k) {
        const unsigned g = VicMemoryByte(bus, bank, screen + static_cast<unsigned>(k));
        const unsigned d = VicMemoryByte(bus, bank, glyphs + 8 * g);
        const int x = left + 8 * k;
        if constexpr (kPixels) {
            const unsigned c = CellColour(colourRam, colourRow, k);
            PixelLanes first;
            PixelLanes second;
            std::memcpy(&first, kHiresLanes[d].pixel, sizeof first);
            std::memcpy(&second, kHiresLanes[d].pixel + 4, sizeof second);
            const PixelLanes diff = base ^ palette[c];
            first = base ^ (diff & first);
            second = base ^ (diff & second);
            std::memcpy(linePixels + x, &first, sizeof first);
            std::memcpy(linePixels + x + 4, &second, sizeof second);
        }
        const uint64_t foreground = kBitSpread[d];
        const uint64_t background = foreground ^ kAllOnes;
        uint64_t marked;
        std::memcpy(&marked, foregroundMask + x, 8);
        marked |= foreground;
        std::memcpy(backgroundMask + x, &background, 8);
        std::memcpy(foregroundMask + x, &marked, 8);
    }
}

// Multicolour: four pixel pairs, bits 7-6 leftmost; pair values 0 and 1 are
// background, 2 and 3 foreground.
inline void MulticolourCell(VicState& vic, const VicBus& bus, uint32_t* linePixels, int x, unsigned d,
                            unsigned c0, unsigned c1, unsigned c2, unsigned c3) {
    const uint32_t palette[4] = {bus.palette[c0 & 15], bus.palette[c1 & 15], bus.palette[c2 & 15],
                                 bus.palette[c3 & 15]};
    uint32_t pixels[8];
    for (int j = 0; j < 4; ++j) {
        const uint32_t p = palette[(d >> (6 - 2 * j)) & 3];
        pixels[2 * j] = p;
        pixels[2 * j + 1] = p;
    }
    // The high bit of each pair marks foreground: copy it onto the low bit.
    const unsigned high = d & 0xAA;
    const uint64_t foreground = kBitSpread[high | (high >> 1)];
    if (CellFits(x)) {
        std::memcpy(linePixels + x, pixels, sizeof pixels);
        MarkCell(vic, x, foreground);
        return;
    }
    PutClippedCell(vic, linePixels, x, pixels, foreground);
}

// Text modes 0 (standard), 1 (multicolour) and 4 (extended colour).
inline void TextCell(VicState& vic, const VicBus& bus, const CellLine& cells, uint32_t* linePixels,
                     int k, unsigned mode) {
    const uint8_t* colourRam = bus.colourRam;
    const unsigned bank = vic.bankBase;
    const unsigned g = VicMemoryByte(bus, bank, static_cast<unsigned>(vic.screenBase + cells.textScreenOffset + k));
    const unsigned c = CellColour(colourRam, cells.textColourRow, k);
    const unsigned code = (mode == 4) ? (g & 0x3F) : g;
    const unsigned d =
        VicMemoryByte(bus, bank, static_cast<unsigned>(vic.charBase + 8 * static_cast<int>(code) + cells.textCharLine));
    const int x = cells.textLeft + 8 * k;
    if (mode == 0) {
        HiresCell(vic, bus, linePixels, x, d, c, vic.backgroundColour[0]);
    } else if (mode == 1) {
        // Colour RAM bit 3 selects multicolour for this cell only.
        if (c & 8) {
            MulticolourCell(vic, bus, linePixels, x, d, vic.backgroundColour[0], vic.backgroundColour[1],
                            vic.backgroundColour[2], c & 7);
        } else {
            HiresCell(vic, bus, linePixels, x, d, c & 7, vic.backgroundColour[0]);
        }
    } else {
        // Extended colour: the top two bits of the screen code pick the
        // background register; only colours 0-7 are reachable.
        HiresCell(vic, bus, linePixels, x, d, c & 7, vic.backgroundColour[g >> 6] & 7);
    }
}

// Bitmap modes 2 (high resolution) and 3 (multicolour): the rows and the
// scroll are the text modes'.
inline void BitmapCell(VicState& vic, const VicBus& bus, const CellLine& cells, uint32_t* linePixels,
                       int k, unsigned mode) {
    const uint8_t* colourRam = bus.colourRam;
    const unsigned bank = vic.bankBase;
    const int offset = cells.textScreenOffset + k;
    const unsigned d = VicMemoryByte(bus, bank, static_cast<unsigned>(vic.bitmapBase + 8 * offset + cells.textCharLine));
    const unsigned s = VicMemoryByte(bus, bank, static_cast<unsigned>(vic.screenBase + offset));
    const int x = cells.textLeft + 8 * k;
    if (mode == 2) {
        HiresCell(vic, bus, linePixels, x, d, s >> 4, s & 15);
    } else {
        MulticolourCell(vic, bus, linePixels, x, d, vic.backgroundColour[0], s >> 4, s & 15,
                        CellColour(colourRam, cells.textColourRow, k));
    }
}

// On a border-only line (border.h) the border drawn at cycle 63 covers the
// whole of columns 52-454 (verticalWindow is 1 on every drawn line, and only
// the line start changes it), so it covers whatever the cells put there.
// Nothing reads those pixels before: the sprite pass draws over them without
// looking, using the masks. Cells wholly inside those columns on such a line
// need their masks (priority and collisions) but not their pixels.
inline bool HiddenUnderBorder(int line, int left, int right) {
    return IsBorderOnlyLine(line) && left >= kBorderLeft && right <= kBorderRight;
}

// With horizontal scroll 1-7 the first cell starts right of the window's
// left edge: the gap shows the background colour, and counts as background
// for the sprites.
inline void FillScrollGap(VicState& vic, const VicBus& bus, uint32_t* linePixels, int left) {
    const uint32_t pixel = bus.palette[vic.backgroundColour[0] & 15];
    for (int x = kWindowLeft; x < left && x < kFrameWidth; ++x) {
        linePixels[x] = pixel;
        vic.backgroundMask[x] = 1;
    }
}

// Cells k to end - 1 (0-39) of `line`, which the caller has checked lies
// inside the frame buffer, one per cycle. The mode is read per cell, so a
// change shows from the next cell on; within one call nothing but the cells
// themselves runs, so it is read once.
inline void DrawCells(VicState& vic, const VicBus& bus, const CellLine& cells, int line, int k, int end) {
    uint32_t* linePixels = bus.frameBuffer + line * kFrameWidth;
    const unsigned mode = vic.displayMode & 7u;
    if (k == 0 && cells.textLeft > kWindowLeft && mode <= 4) {
        FillScrollGap(vic, bus, linePixels, cells.textLeft);
    }
    if (mode == 0) {
        // Standard text, the common case, takes a straight run when all its
        // cells fit (x grows with k, so the first and last tell).
        const int first = cells.textLeft + 8 * k;
        const int last = cells.textLeft + 8 * (end - 1);
        if (HiddenUnderBorder(line, first, last + 8)) {
            StandardTextCells<false>(vic, bus, cells, linePixels, k, end);
        } else if (CellFits(first) && CellFits(last)) {
            StandardTextCells<true>(vic, bus, cells, linePixels, k, end);
        } else {
            for (; k < end; ++k) TextCell(vic, bus, cells, linePixels, k, 0);
        }
    } else if (mode == 1 || mode == 4) {
        for (; k < end; ++k) TextCell(vic, bus, cells, linePixels, k, mode);
    } else if (mode <= 3) {
        for (; k < end; ++k) BitmapCell(vic, bus, cells, linePixels, k, mode);
    }
    // Invalid modes 5-7 draw nothing: black, no mask.
}

// Cell k (0-39) of `line`, which the caller has checked lies inside the
// frame buffer.
inline void DrawCellAt(VicState& vic, const VicBus& bus, const CellLine& cells, int line, int k) {
    DrawCells(vic, bus, cells, line, k, k + 1);
}

}  // namespace vic_cells
