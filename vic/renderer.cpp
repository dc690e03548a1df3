// Text and bitmap cells, the border and the palette.
//
// A cell is drawn with straight-line code: its eight pixels and the two line
// masks (background / foreground per column, which the sprite pass uses for
// priority and collisions) are written in one go from a table that spreads
// the bits of a data byte into eight bytes.
#include "vic/renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/memory_state.h"
#include "vic/vic_memory.h"

namespace {

constexpr int kWindowLeft = 92;  // first column of the 40-column window
constexpr int kFirstRowLine = 50;  // first line of the 25-row window
constexpr uint64_t kAllOnes = 0x0101010101010101ull;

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
constexpr std::array<uint64_t, 256> kBitSpread = MakeBitSpread();

// Writes eight pixels and the masks of one cell. `foreground` has byte i set
// to 1 where column x + i is a foreground pixel. A foreground pixel clears
// backgroundMask and sets foregroundMask; a background pixel sets
// backgroundMask and leaves foregroundMask alone.
inline void PutCell(VicState& vic, VicBus& bus, int line, int x, const uint32_t (&pixels)[8],
                    uint64_t foreground) {
    if (x >= 0 && x + 8 <= kFrameWidth) {
        std::memcpy(bus.frameBuffer + line * kFrameWidth + x, pixels, sizeof pixels);
        const uint64_t background = foreground ^ kAllOnes;
        uint64_t oldForeground;
        std::memcpy(&oldForeground, vic.foregroundMask + x, 8);
        oldForeground |= foreground;
        std::memcpy(vic.backgroundMask + x, &background, 8);
        std::memcpy(vic.foregroundMask + x, &oldForeground, 8);
        return;
    }
    // Only a scroll value from a loaded record pushes a cell this far right.
    for (int i = 0; i < 8; ++i) {
        const int column = x + i;
        if (column < 0 || column >= kFrameWidth) continue;
        const uint8_t isForeground = static_cast<uint8_t>((foreground >> (8 * i)) & 1);
        bus.frameBuffer[line * kFrameWidth + column] = pixels[i];
        vic.backgroundMask[column] = isForeground ^ 1;
        vic.foregroundMask[column] |= isForeground;
    }
}

// High resolution: bit 7 is the leftmost pixel; set bits foreground colour f,
// clear bits background colour b.
inline void HiresCell(VicState& vic, VicBus& bus, int line, int x, unsigned d, unsigned f,
                      unsigned b) {
    const uint32_t fg = bus.palette[f & 15];
    const uint32_t bg = bus.palette[b & 15];
    uint32_t pixels[8];
    for (int i = 0; i < 8; ++i) pixels[i] = ((d << i) & 0x80) ? fg : bg;
    PutCell(vic, bus, line, x, pixels, kBitSpread[d & 0xFF]);
}

// Multicolour: four pixel pairs, bits 7-6 leftmost; pair values 0 and 1 are
// background, 2 and 3 foreground.
inline void MulticolourCell(VicState& vic, VicBus& bus, int line, int x, unsigned d,
                            const unsigned (&colours)[4]) {
    const uint32_t palette[4] = {bus.palette[colours[0] & 15], bus.palette[colours[1] & 15],
                                 bus.palette[colours[2] & 15], bus.palette[colours[3] & 15]};
    uint32_t pixels[8];
    for (int j = 0; j < 4; ++j) {
        const uint32_t p = palette[(d >> (6 - 2 * j)) & 3];
        pixels[2 * j] = p;
        pixels[2 * j + 1] = p;
    }
    // The high bit of each pair marks foreground: copy it onto the low bit.
    const unsigned high = d & 0xAA;
    PutCell(vic, bus, line, x, pixels, kBitSpread[high | (high >> 1)]);
}

void TextCell(VicState& vic, VicBus& bus, int line, int k, int xScroll, int yScroll) {
    const MemoryImage& memory = *bus.memory;
    const unsigned bank = vic.bankBase;
    const int x = 8 * k + xScroll + kWindowLeft;
    // With yScroll 3 the first character row starts on line 50. Rows above it
    // are negative and wrap within the bank.
    const int e = line - yScroll - 47;
    const int row = e >> 3;
    const int charLine = e % 8;
    const unsigned g = VicMemoryByte(memory, bank, static_cast<unsigned>(vic.screenBase + 40 * row + k));
    const unsigned c = VicColourRam(memory, row, k);
    const unsigned mode = vic.displayMode & 7;
    const unsigned code = (mode == 4) ? (g & 0x3F) : g;
    const unsigned d = VicMemoryByte(memory, bank, static_cast<unsigned>(vic.charBase + 8 * code + charLine));
    if (mode == 0) {
        HiresCell(vic, bus, line, x, d, c, vic.backgroundColour[0]);
    } else if (mode == 1) {
        // Colour RAM bit 3 selects multicolour for this cell only.
        if (c & 8) {
            const unsigned colours[4] = {vic.backgroundColour[0], vic.backgroundColour[1],
                                         vic.backgroundColour[2], c & 7};
            MulticolourCell(vic, bus, line, x, d, colours);
        } else {
            HiresCell(vic, bus, line, x, d, c & 7, vic.backgroundColour[0]);
        }
    } else {
        // Extended colour: the top two bits of the screen code pick the
        // background register; only colours 0-7 are reachable.
        HiresCell(vic, bus, line, x, d, c & 7, vic.backgroundColour[g >> 6] & 7);
    }
}

// Bitmap modes ignore both scroll registers.
void BitmapCell(VicState& vic, VicBus& bus, int line, int k) {
    const MemoryImage& memory = *bus.memory;
    const unsigned bank = vic.bankBase;
    const int e = line - kFirstRowLine;
    const int row = e >> 3;
    const int byteLine = e % 8;
    const unsigned d = VicMemoryByte(memory, bank,
                                     static_cast<unsigned>(vic.bitmapBase + 8 * (40 * row + k) + byteLine));
    const unsigned s = VicMemoryByte(memory, bank, static_cast<unsigned>(vic.screenBase + 40 * row + k));
    const int x = 8 * k + kWindowLeft;
    if ((vic.displayMode & 1) == 0) {
        HiresCell(vic, bus, line, x, d, s >> 4, s & 15);
    } else {
        const unsigned colours[4] = {vic.backgroundColour[0], s >> 4, s & 15,
                                     VicColourRam(memory, row, k)};
        MulticolourCell(vic, bus, line, x, d, colours);
    }
}

}  // namespace

void BuildPalette(uint32_t* palette) {
    static constexpr uint8_t kRgb[16][3] = {
        {0, 0, 0},       {255, 255, 255}, {171, 49, 38},   {102, 218, 255},
        {187, 63, 184},  {85, 206, 88},   {29, 14, 151},   {234, 245, 124},
        {185, 116, 24},  {120, 83, 0},    {221, 147, 135}, {91, 91, 91},
        {139, 139, 139}, {176, 244, 172}, {170, 157, 239}, {184, 184, 184},
    };
    for (int i = 0; i < 16; ++i) {
        palette[i] = uint32_t{kRgb[i][0]} | (uint32_t{kRgb[i][1]} << 8) | (uint32_t{kRgb[i][2]} << 16);
    }
}

uint8_t ReadVicMemory(const VicState& vic, const VicBus& bus, uint16_t address) {
    return VicMemoryByte(*bus.memory, vic.bankBase, address);
}

void DrawCell(VicState& vic, VicBus& bus, int cycle, int64_t rasterLine, int verticalWindow,
              int xScrollLatch, int yScrollLatch) {
    const unsigned k = static_cast<unsigned>(cycle - 16);
    if (verticalWindow != 1 || k >= 40 || static_cast<uint64_t>(rasterLine) >= kFrameHeight) return;
    const int line = static_cast<int>(rasterLine);
    // The mode is read per cell, so a change shows from the next cell on.
    switch (vic.displayMode & 7) {
    case 0: case 1: case 4:
        TextCell(vic, bus, line, static_cast<int>(k), xScrollLatch & 0xFF, yScrollLatch & 0xFF);
        break;
    case 2: case 3:
        BitmapCell(vic, bus, line, static_cast<int>(k));
        break;
    default:
        break;  // invalid modes 5-7 draw nothing: black, no mask
    }
}

void DrawBorder(VicState& vic, VicBus& bus, int64_t rasterLine) {
    if (vic.verticalWindow != 1 || rasterLine < 14 || rasterLine > 298) return;
    const int colour = vic.borderColour;
    const bool rows25 = vic.rowSelect != 0;
    const int64_t top = rows25 ? 50 : 54;
    const int64_t bottom = rows25 ? 249 : 245;
    if (rasterLine < top || rasterLine > bottom) {
        FillPixels(bus, 52, rasterLine, 403, colour);
    } else if (vic.columnSelect != 0) {
        FillPixels(bus, 52, rasterLine, 40, colour);
        FillPixels(bus, 412, rasterLine, 43, colour);
    } else {
        FillPixels(bus, 52, rasterLine, 48, colour);
        FillPixels(bus, 404, rasterLine, 51, colour);
    }
}

void FillPixels(VicBus& bus, int column, int64_t line, int count, int colour) {
    if (line < 0 || line >= kFrameHeight) return;
    if (column < 0) {
        count += column;
        column = 0;
    }
    count = std::min(count, kFrameWidth - column);
    if (count <= 0) return;
    uint32_t* start = bus.frameBuffer + line * kFrameWidth + column;
    std::fill(start, start + count, bus.palette[colour & 15]);
}
