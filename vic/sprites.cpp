// The eight sprites, drawn a whole raster line at a time at cycle 63 (after
// the graphics cells, before the border), with their priority against the
// graphics and their collisions.
//
// Priority is decided per pixel in two steps, as the chip does: among the
// sprites with a pixel there the lowest-numbered one wins, and only then does
// its priority bit decide against the graphics. So a sprite behind the
// foreground still hides a higher-numbered sprite in front of it, even where
// the foreground hides it in turn. Sprites are drawn from 0 up: a pixel
// already taken in spriteOccupancy belongs to a lower-numbered sprite, and a
// sprite behind the graphics shows only where backgroundMask is 1, where the
// graphics drew background (an invalid mode draws neither, and hides it).
//
// Collisions count every non-transparent pixel whether it was drawn or not
// (hidden, in the border), up to column 511, the width of the masks. Every
// multicolour value but %00 is a pixel and collides, %01 (shared colour 0)
// included.
#include "vic/renderer.h"

#include "vic/vic_memory.h"

namespace {

// Sprite X 24 is the first pixel of the 40-column display window (column
// 92), as on the chip: X 0 lies at column 68.
constexpr int kSpriteColumnOffset = 68;
constexpr int kMaskColumns = kLineMaskSize;

inline void CollidePixel(VicState& vic, int sprite, int column) {
    if (static_cast<unsigned>(column) >= static_cast<unsigned>(kMaskColumns)) return;
    const uint8_t bit = static_cast<uint8_t>(1u << sprite);
    const uint8_t others = vic.spriteOccupancy[column];
    if (others) vic.lineSpriteCollisions |= static_cast<uint8_t>(bit | others);
    vic.spriteOccupancy[column] = static_cast<uint8_t>(others | bit);
    if (vic.foregroundMask[column]) vic.lineBackgroundCollisions |= bit;
}

// One sprite pixel of `width` columns (1, 2 or 4) from `column`, column by
// column: drawn unless a lower-numbered sprite has a pixel there, or the
// sprite is behind the graphics and they drew no background there; then
// recorded for the collisions and the higher-numbered sprites.
inline void PutSpritePixel(VicState& vic, uint32_t* linePixels, int n, int column, int width,
                           uint32_t colour, bool behind) {
    for (int i = 0; i < width; ++i) {
        const int c = column + i;
        if (static_cast<unsigned>(c) < static_cast<unsigned>(kFrameWidth) && vic.spriteOccupancy[c] == 0 &&
            !(behind && vic.backgroundMask[c] != 1)) {
            linePixels[c] = colour;
        }
        CollidePixel(vic, n, c);
    }
}

void DrawSpriteLine(VicState& vic, VicBus& bus, uint32_t* linePixels, int n, int row) {
    const unsigned bank = vic.bankBase;
    const uint8_t bit = static_cast<uint8_t>(1u << n);
    const unsigned pointer = VicMemoryByte(bus, bank, vic.screenBase + 1016u + static_cast<unsigned>(n));
    const int x = vic.spriteX[n] + ((vic.spriteXMsb & bit) ? 256 : 0) + kSpriteColumnOffset;
    const bool expandX = (vic.spriteExpandX & bit) != 0;
    const bool behind = (vic.spritePriority & bit) != 0;
    const int scale = expandX ? 2 : 1;

    if ((vic.spriteMulticolour & bit) == 0) {
        const uint32_t colour = bus.palette[vic.spriteColour[n] & 15];
        for (int k = 0; k < 3; ++k) {
            const unsigned d = VicMemoryByte(bus, bank, pointer * 64 + 3u * static_cast<unsigned>(row) + static_cast<unsigned>(k));
            if (d == 0) continue;
            const int byteColumn = x + 8 * scale * k;
            for (int b = 0; b < 8; ++b) {
                if (!((d << b) & 0x80)) continue;
                const int column = byteColumn + scale * b;
                PutSpritePixel(vic, linePixels, n, column, scale, colour, behind);
            }
        }
        return;
    }

    const uint32_t colours[4] = {0, bus.palette[vic.spriteSharedColour[0] & 15],
                                 bus.palette[vic.spriteColour[n] & 15],
                                 bus.palette[vic.spriteSharedColour[1] & 15]};
    const int pairWidth = 2 * scale;
    for (int k = 0; k < 3; ++k) {
        const unsigned d = VicMemoryByte(bus, bank, pointer * 64 + 3u * static_cast<unsigned>(row) + static_cast<unsigned>(k));
        if (d == 0) continue;
        const int byteColumn = x + 4 * pairWidth * k;
        for (int j = 0; j < 4; ++j) {
            const unsigned value = (d >> (6 - 2 * j)) & 3;
            if (value == 0) continue;
            const int column = byteColumn + pairWidth * j;
            PutSpritePixel(vic, linePixels, n, column, pairWidth, colours[value], behind);
        }
    }
}

// A collision register raises its interrupt only when it goes from 0 to
// non-zero; while it holds bits (until the program reads it) further
// collisions are ORed in silently.
void MergeCollisions(VicState& vic, VicBus& bus, uint8_t& reg, uint8_t lineBits, uint8_t source) {
    const bool wasClear = reg == 0;
    reg |= lineBits;
    if (wasClear && reg != 0) RaiseVicInterrupt(vic, bus, source);
}

}  // namespace

void TestSpriteCollision(VicState& vic, int sprite, int column) {
    CollidePixel(vic, sprite & 7, column);
}

void SpritePass(VicState& vic, VicBus& bus, int64_t rasterLine) {
    // Lines outside 14-298 get no sprites (nor does a line a loaded record
    // places outside the frame buffer).
    if (vic.verticalWindow != 1 || static_cast<uint64_t>(rasterLine) >= kFrameHeight) return;
    vic.lineSpriteCollisions = 0;
    vic.lineBackgroundCollisions = 0;
    if (vic.spriteEnable == 0) return;

    const int line = static_cast<int>(rasterLine);
    uint32_t* linePixels = bus.frameBuffer + line * kFrameWidth;
    for (int n = 0; n < 8; ++n) {
        const uint8_t bit = static_cast<uint8_t>(1u << n);
        if (!(vic.spriteEnable & bit)) continue;
        // A sprite's first line is the one after its Y: Y 50 ($32) puts it
        // on the 25-row window's first line, $33, with the first text row.
        const int y = vic.spriteY[n] + 1;
        const bool expandY = (vic.spriteExpandY & bit) != 0;
        const int height = expandY ? 42 : 21;
        if (line < y || line >= y + height) continue;
        const int row = expandY ? (line - y) >> 1 : line - y;
        DrawSpriteLine(vic, bus, linePixels, n, row);
    }
    MergeCollisions(vic, bus, vic.spriteSpriteCollision, vic.lineSpriteCollisions, kVicIrqSpriteSprite);
    MergeCollisions(vic, bus, vic.spriteBackgroundCollision, vic.lineBackgroundCollisions,
                    kVicIrqSpriteBackground);
}
