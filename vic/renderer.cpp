// The palette, the VIC's memory view, the checked cell entry point, the
// border. The cells themselves are in vic/cells.h.
#include "vic/renderer.h"

#include <algorithm>
#include <cstring>

#include "vic/border.h"
#include "vic/cells.h"
#include "vic/vic_memory.h"

namespace vic_cells {

// A cell that reaches past column 503: only a scroll value from a loaded
// record pushes one this far right. Columns outside the buffer are skipped.
void PutClippedCell(VicState& vic, uint32_t* linePixels, int x, const uint32_t (&pixels)[8],
                    uint64_t foreground) {
    for (int i = 0; i < 8; ++i) {
        const int column = x + i;
        if (column < 0 || column >= kFrameWidth) continue;
        // foreground holds one byte per pixel, pixel 0 in the lowest, and only bit 0 of each byte
        // counts.
        const uint8_t isForeground = static_cast<uint8_t>((foreground >> (8 * i)) & 1);
        linePixels[column] = pixels[i];
        // SpritePass reads both masks later in the line: a sprite behind the graphics shows only
        // where backgroundMask is 1, and foregroundMask decides collisions.
        vic.backgroundMask[column] = isForeground ^ 1;
        vic.foregroundMask[column] |= isForeground;
    }
}

}  // namespace vic_cells

void BuildPalette(uint32_t* palette) {
    static constexpr uint8_t kRgb[16][3] = {
        {0, 0, 0},       {255, 255, 255}, {171, 49, 38},   {102, 218, 255},
        {187, 63, 184},  {85, 206, 88},   {29, 14, 151},   {234, 245, 124},
        {185, 116, 24},  {120, 83, 0},    {221, 147, 135}, {91, 91, 91},
        {139, 139, 139}, {176, 244, 172}, {170, 157, 239}, {184, 184, 184},
    };
    for (int i = 0; i < 16; ++i) {
        // Red goes in the low byte and the top byte stays 0: {171, 49, 38} becomes 0x002631AB.
        palette[i] = uint32_t{kRgb[i][0]} | (uint32_t{kRgb[i][1]} << 8) | (uint32_t{kRgb[i][2]} << 16);
    }
}

uint8_t ReadVicMemory(const VicState& vic, const VicBus& bus, uint16_t address) {
    return VicMemoryByte(bus, vic.bankBase, address);
}

// Works out the row and scroll from its own arguments, not from bus.cellLine, so it does not
// depend on the latches of cycle 14.
void DrawCell(VicState& vic, VicBus& bus, int cycle, int64_t rasterLine, int verticalWindow,
              int xScrollLatch, int yScrollLatch) {
    // Unsigned, so a cycle below 16 wraps to a huge k and the one test k >= 40 rejects both sides:
    // cycle 15 gives 4294967295, cycle 56 gives 40.
    const unsigned k = static_cast<unsigned>(cycle - 16);
    if (verticalWindow != 1 || k >= 40 || static_cast<uint64_t>(rasterLine) >= kFrameHeight) return;
    const int line = static_cast<int>(rasterLine);
    const CellLine cells = vic_cells::PrepareCellLine(line, xScrollLatch & 0xFF, yScrollLatch & 0xFF);
    vic_cells::DrawCellAt(vic, bus, cells, line, static_cast<int>(k));
}

// Changes pixels only and leaves the line masks alone. EndLine calls it after SpritePass, so it
// covers sprites whose collisions are already counted.
void DrawBorder(VicState& vic, VicBus& bus, int64_t rasterLine) {
    if (vic.verticalWindow != 1 || rasterLine < kFirstDrawnLine || rasterLine > kLastDrawnLine) return;
    const int colour = vic.borderColour;
    const bool rows25 = vic.rowSelect != 0;
    const int64_t top = rows25 ? kWindowTop25 : kWindowTop24;
    const int64_t bottom = rows25 ? kWindowBottom25 : kWindowBottom24;
    if (rasterLine < top || rasterLine > bottom) {
        FillPixels(bus, kBorderLeft, rasterLine, kBorderPixels, colour);
    } else {
        const int left = vic.columnSelect != 0 ? kWindowLeft40 : kWindowLeft38;
        const int right = vic.columnSelect != 0 ? kWindowRight40 : kWindowRight38;
        // The count stops just short of the window: with the window at column 92, 92 - 52 = 40
        // pixels fill columns 52-91.
        FillPixels(bus, kBorderLeft, rasterLine, left - kBorderLeft, colour);
        FillPixels(bus, right + 1, rasterLine, kBorderRight - (right + 1), colour);
    }
}

void FillPixels(VicBus& bus, int column, int64_t line, int count, int colour) {
    if (line < 0 || line >= kFrameHeight) return;
    // The part left of the buffer comes off the count first: column -3 with count 8 leaves 5
    // pixels from column 0.
    if (column < 0) {
        count += column;
        column = 0;
    }
    // A column past the right edge makes this zero or negative, which the next test catches before
    // any pointer is formed.
    count = std::min(count, kFrameWidth - column);
    if (count <= 0) return;
    uint32_t* start = bus.frameBuffer + line * kFrameWidth + column;
    const uint32_t pixel = bus.palette[colour & 15];
    const vic_cells::PixelLanes lanes = vic_cells::PixelLanes{} + pixel;
    int i = 0;
    // memcpy needs no vector alignment of start, which can be at any pixel. A count of 43 takes
    // ten blocks of four here and three single pixels below.
    for (; i + 4 <= count; i += 4) std::memcpy(start + i, &lanes, sizeof lanes);
    for (; i < count; ++i) start[i] = pixel;
}
