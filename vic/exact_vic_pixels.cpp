// The 6569's pixels: the 8 of one cycle, from the border flip-flops, the
// graphics sequencer and the eight sprite sequencers, mixed by priority, with
// the collisions registered where they happen.
#include <cstring>

#include "vic/exact_vic.h"

using namespace exact_vic;

namespace {

// The colours a graphics byte's pixels take in a mode: index 0 and 1 are
// background (0: a clear hires bit), 2 and 3 foreground (3: a set hires bit);
// multicolour bytes use all four as bit pairs.
struct CellColours {
    uint8_t colour[4];
    uint8_t multicolour;
};

inline CellColours ColoursFor(const ExactVicState& vic, unsigned mode, unsigned ch, unsigned c) {
    const uint8_t* bg = vic.backgroundColour;
    CellColours cell{};
    switch (mode) {
    case 0:  // standard text
        cell = {{bg[0], 0, 0, static_cast<uint8_t>(c)}, 0};
        break;
    case 1:  // multicolour text: colour RAM bit 3 chooses per character
        if (c & 8) {
            cell = {{bg[0], bg[1], bg[2], static_cast<uint8_t>(c & 7)}, 1};
        } else {
            cell = {{bg[0], 0, 0, static_cast<uint8_t>(c & 7)}, 0};
        }
        break;
    case 2:  // bitmap: the video matrix byte holds both colours
        cell = {{static_cast<uint8_t>(ch & 15), 0, 0, static_cast<uint8_t>(ch >> 4)}, 0};
        break;
    case 3:
        cell = {{bg[0], static_cast<uint8_t>(ch >> 4), static_cast<uint8_t>(ch & 15), static_cast<uint8_t>(c)}, 1};
        break;
    case 4:  // extended colour: the code's top two bits pick the background
        cell = {{bg[(ch >> 6) & 3], 0, 0, static_cast<uint8_t>(c)}, 0};
        break;
    case 5:  // the invalid modes: black, their foreground still collides
        cell = {{0, 0, 0, 0}, static_cast<uint8_t>((c & 8) ? 1 : 0)};
        break;
    case 6: cell = {{0, 0, 0, 0}, 0}; break;
    default: cell = {{0, 0, 0, 0}, 1}; break;
    }
    // Every input is a nybble already (the registers keep their low four
    // bits, the colour RAM read is masked).
    return cell;
}

// Sets a collision register's bits; its interrupt comes when it goes from 0
// to non-zero (until the program reads it, further bits join silently).
void Collide(ExactVicState& vic, VicBus& bus, uint8_t& reg, uint8_t bits, uint8_t source) {
    if (!bits) return;
    const bool wasClear = reg == 0;
    reg |= bits;
    if (wasClear) ExactVicRaise(vic, bus, source);
}

// Whether an armed sprite's X falls in the cycle's 8 pixels.
bool SpriteStartsIn(const ExactVicState& vic, unsigned xs) {
    if (!vic.spriteArmed) return false;
    for (unsigned n = 0; n < 8; ++n) {
        const uint8_t bit = static_cast<uint8_t>(1u << n);
        if (!(vic.spriteArmed & bit)) continue;
        const unsigned x = vic.spriteX[n] | ((vic.spriteXMsb & bit) ? 256u : 0u);
        if (x - xs < 8) return true;
    }
    return false;
}

// The graphics sequencer's 8 pixels unseen: the load at XSCROLL, then the
// shifts after it, the pair flip-flop and (for a multicolour byte) the last
// pair taken.
void AdvanceGraphicsHidden(ExactVicState& vic) {
    const unsigned xScroll = vic.control2 & 7u;
    const unsigned shifts = 8 - xScroll;  // the load's pixel and those after it
    const unsigned d = vic.nextGraphics;
    vic.character = vic.nextCharacter;
    vic.colour = vic.nextColour;
    vic.graphicsShift = static_cast<uint8_t>(d << shifts);
    vic.pairToggle = static_cast<uint8_t>(shifts & 1);
    const unsigned mode = ((vic.control1 & 0x60u) | (vic.control2 & 0x10u)) >> 4;
    const bool multicolour = (mode & 1) && ((mode & 2) || (vic.colour & 8));
    if (multicolour) {
        const unsigned last = (shifts - 1) & ~1u;  // pixels after the load of the last pair taken
        vic.pair = static_cast<uint8_t>(((d << last) & 0xFF) >> 6);
    }
}

// 8 pixels of border colour.
void FillBorder(const ExactVicState& vic, const VicBus& bus, unsigned xs, unsigned line) {
    if (line >= kLinesPerFrame || bus.frameBuffer == nullptr || bus.palette == nullptr) return;
    uint32_t* row = bus.frameBuffer + line * static_cast<unsigned>(kFrameWidth);
    const uint32_t pixel = bus.palette[vic.borderColour & 15];
    unsigned column = xs + kColumnOfX0;
    if (column >= kPixelsPerLine) column -= kPixelsPerLine;
    if (column + 8 <= kPixelsPerLine) {
        uint32_t* out = row + column;
        for (unsigned p = 0; p < 8; ++p) out[p] = pixel;
        return;
    }
    // Cycle 5 (X 432-439) wraps round the row's end.
    for (unsigned p = 0; p < 8; ++p) {
        row[column] = pixel;
        if (++column == kPixelsPerLine) column = 0;
    }
}

// 8 pixels of two-colour graphics with nothing over them: no border, no
// sprite, so no collision and no priority to decide. Each pixel is the cell's
// background or foreground by one bit of the shift register: the byte in it
// before the load at XSCROLL, the new byte from there on. The sequencer is
// left as the general loop leaves it (the pair flip-flop counting the pixels
// after the load; the pair itself untouched, as no multicolour byte showed).
// Returns false, having done nothing, when either cell is multicolour.
bool DrawHiresCycle(ExactVicState& vic, const VicBus& bus, unsigned xs, unsigned line) {
    const unsigned mode = ((vic.control1 & 0x60u) | (vic.control2 & 0x10u)) >> 4;
    const unsigned xScroll = vic.control2 & 7u;
    CellColours next;
    CellColours before{};
    if (mode == 0) {
        // Standard text, the common case, without the mode switch.
        next = {{vic.backgroundColour[0], 0, 0, vic.nextColour}, 0};
        before = {{vic.backgroundColour[0], 0, 0, vic.colour}, 0};
    } else {
        next = ColoursFor(vic, mode, vic.nextCharacter, vic.nextColour);
        if (next.multicolour) return false;
        if (xScroll != 0) {
            before = ColoursFor(vic, mode, vic.character, vic.colour);
            if (before.multicolour) return false;
        }
    }
    const uint8_t oldShift = vic.graphicsShift;
    const uint8_t newByte = vic.nextGraphics;
    vic.character = vic.nextCharacter;
    vic.colour = vic.nextColour;
    vic.graphicsShift = static_cast<uint8_t>(newByte << (8 - xScroll));
    vic.pairToggle = static_cast<uint8_t>((8 - xScroll) & 1);

    if (line >= kLinesPerFrame || bus.frameBuffer == nullptr || bus.palette == nullptr) return true;
    const uint32_t* palette = bus.palette;
    uint32_t* row = bus.frameBuffer + line * static_cast<unsigned>(kFrameWidth);
    unsigned column = xs + kColumnOfX0;
    if (column >= kPixelsPerLine) column -= kPixelsPerLine;
    // Straight into the row, but for cycle 5's 8 pixels, which wrap round
    // its end.
    uint32_t wrapped[8];
    uint32_t* out = column + 8 <= kPixelsPerLine ? row + column : wrapped;
    // Pixels 0 to XSCROLL - 1 show the old byte's remaining bits in the old
    // cell's colours, the rest the new byte's first bits in its own: one
    // byte of bits, and a choice of colours per pixel, without branches.
    const unsigned bits = (oldShift & (0xFF00u >> xScroll) & 0xFFu) | (unsigned{newByte} >> xScroll);
    const uint32_t oldBg = palette[before.colour[0] & 15];
    const uint32_t oldFg = palette[before.colour[3] & 15];
    const uint32_t newBg = palette[next.colour[0] & 15];
    const uint32_t newFg = palette[next.colour[3] & 15];
    for (unsigned p = 0; p < 8; ++p) {
        const bool old = p < xScroll;
        const uint32_t fg = old ? oldFg : newFg;
        const uint32_t bg = old ? oldBg : newBg;
        out[p] = ((bits >> (7 - p)) & 1) ? fg : bg;
    }
    if (out == wrapped) {
        for (unsigned p = 0; p < 8; ++p) {
            row[column] = wrapped[p];
            if (++column == kPixelsPerLine) column = 0;
        }
    }
    return true;
}

}  // namespace

bool ExactVicDrawPlainCycle(ExactVicState& vic, VicBus& bus, unsigned cycle) {
    const unsigned xs = CycleX(cycle);
    const bool columns40 = (vic.control2 & 0x08) != 0;
    const unsigned left = columns40 ? 24 : 31;
    const unsigned right = columns40 ? 344 : 335;
    if (left - xs < 8 || right - xs < 8) return false;
    const unsigned line = vic.rasterLine;
    if (vic.mainBorder & 1) {
        AdvanceGraphicsHidden(vic);
        FillBorder(vic, bus, xs, line);
        return true;
    }
    return (vic.verticalBorder & 1) == 0 && DrawHiresCycle(vic, bus, xs, line);
}

void ExactVicDrawCycle(ExactVicState& vic, VicBus& bus) {
    const unsigned cycle = vic.cycle;
    const unsigned xs = CycleX(cycle);
    const unsigned line = vic.rasterLine;

    // The border flip-flops at each pixel: the right compare sets the main
    // one; the left compare first sets or clears the vertical one by the
    // line, then clears the main one unless the vertical one is set.
    const bool columns40 = (vic.control2 & 0x08) != 0;
    const bool rows25 = (vic.control1 & 0x08) != 0;
    const unsigned left = columns40 ? 24 : 31;
    const unsigned right = columns40 ? 344 : 335;
    uint8_t main = vic.mainBorder & 1;
    uint8_t vertical = vic.verticalBorder & 1;
    uint8_t borderMask = 0;
    uint8_t verticalMask = 0;
    if (left - xs < 8 || right - xs < 8) {
        for (unsigned p = 0; p < 8; ++p) {
            const unsigned x = xs + p;
            if (x == right) main = 1;
            if (x == left) {
                if (line == (rows25 ? 251u : 247u)) vertical = 1;
                if (line == (rows25 ? 51u : 55u) && (vic.control1 & 0x10)) vertical = 0;
                if (!vertical) main = 0;
            }
            borderMask = static_cast<uint8_t>(borderMask | (main << p));
            verticalMask = static_cast<uint8_t>(verticalMask | (vertical << p));
        }
        vic.mainBorder = main;
        vic.verticalBorder = vertical;
    } else {
        borderMask = main ? 0xFF : 0;
        verticalMask = vertical ? 0xFF : 0;
    }

    // A cycle wholly in the border with no sprite pixel on its way shows
    // nothing of the graphics or the sprites: only the sequencer's state
    // moves on, as the loop below would leave it.
    uint64_t bitsLeft;
    std::memcpy(&bitsLeft, vic.spriteBitsLeft, sizeof bitsLeft);
    const bool noSprites = bitsLeft == 0 && !SpriteStartsIn(vic, xs);
    if (borderMask == 0xFF && noSprites) {
        AdvanceGraphicsHidden(vic);
        FillBorder(vic, bus, xs, line);
        return;
    }
    if ((borderMask | verticalMask) == 0 && noSprites && DrawHiresCycle(vic, bus, xs, line)) return;

    // The graphics sequencer: the byte of the previous cycle's g-access is
    // taken at pixel XSCROLL; the shift register moves one bit a pixel, and
    // a multicolour pair is taken every second pixel from the load on.
    const unsigned mode = ((vic.control1 & 0x60u) | (vic.control2 & 0x10u)) >> 4;
    const unsigned xScroll = vic.control2 & 7u;
    // The byte already in the shift register matters only for the pixels
    // before the load.
    CellColours cell{};
    if (xScroll != 0) cell = ColoursFor(vic, mode, vic.character, vic.colour);
    uint8_t shift = vic.graphicsShift;
    uint8_t toggle = vic.pairToggle & 1;
    uint8_t pair = vic.pair & 3;
    uint8_t colours[8];
    uint8_t foreground = 0;
    for (unsigned p = 0; p < 8; ++p) {
        if (p == xScroll) {
            shift = vic.nextGraphics;
            vic.character = vic.nextCharacter;
            vic.colour = vic.nextColour;
            toggle = 0;
            cell = ColoursFor(vic, mode, vic.character, vic.colour);
        }
        unsigned index;
        if (cell.multicolour) {
            if (toggle == 0) pair = static_cast<uint8_t>(shift >> 6);
            index = pair;
        } else {
            index = (shift >> 7) * 3u;
        }
        shift = static_cast<uint8_t>(shift << 1);
        toggle ^= 1;
        if (verticalMask & (1u << p)) index = 0;
        colours[p] = cell.colour[index];
        foreground = static_cast<uint8_t>(foreground | ((index >> 1) << p));
    }
    vic.graphicsShift = shift;
    vic.pairToggle = toggle;
    vic.pair = pair;

    // The sprites: a sequencer holding a line loaded while the display was on
    // starts at the pixel where X equals the sprite's X, and then shifts out
    // its 24 bits.
    uint8_t trigger[8] = {};
    uint8_t anyTrigger = 0;
    for (unsigned n = 0; n < 8; ++n) {
        const uint8_t bit = static_cast<uint8_t>(1u << n);
        if (!(vic.spriteArmed & bit)) continue;
        const unsigned x = vic.spriteX[n] | ((vic.spriteXMsb & bit) ? 256u : 0u);
        const unsigned d = x - xs;
        if (d < 8) {
            trigger[d] = static_cast<uint8_t>(trigger[d] | bit);
            anyTrigger = 1;
        }
    }
    if (bitsLeft != 0 || anyTrigger) {
        uint8_t spriteSprite = 0;
        uint8_t spriteBackground = 0;
        for (unsigned p = 0; p < 8; ++p) {
            uint8_t here = 0;
            uint8_t winner = 0xFF;
            for (unsigned n = 0; n < 8; ++n) {
                const uint8_t bit = static_cast<uint8_t>(1u << n);
                if (trigger[p] & bit) {
                    vic.spriteArmed &= static_cast<uint8_t>(~bit);
                    vic.spriteBitsLeft[n] = 24;
                    vic.spriteXToggle &= static_cast<uint8_t>(~bit);
                    vic.spritePairToggle &= static_cast<uint8_t>(~bit);
                }
                if (vic.spriteBitsLeft[n] == 0) continue;
                const uint32_t data = vic.spriteData[n];
                unsigned value;
                if (vic.spriteMulticolour & bit) {
                    if (!(vic.spriteXToggle & bit) && !(vic.spritePairToggle & bit)) {
                        vic.spritePair[n] = static_cast<uint8_t>((data >> 22) & 3);
                    }
                    value = vic.spritePair[n] & 3u;
                } else {
                    value = ((data >> 23) & 1) ? 2u : 0u;
                }
                // X expansion holds each bit for two pixels.
                if ((vic.spriteExpandX & bit) && !(vic.spriteXToggle & bit)) {
                    vic.spriteXToggle |= bit;
                } else {
                    vic.spriteXToggle &= static_cast<uint8_t>(~bit);
                    vic.spriteData[n] = (data << 1) & 0xFFFFFFu;
                    vic.spriteBitsLeft[n] = static_cast<uint8_t>(vic.spriteBitsLeft[n] - 1);
                    vic.spritePairToggle ^= bit;
                }
                if (value == 0) continue;
                if (here == 0) {
                    const uint8_t c = value == 1   ? vic.spriteSharedColour[0]
                                      : value == 2 ? vic.spriteColour[n]
                                                   : vic.spriteSharedColour[1];
                    winner = static_cast<uint8_t>(c & 15);
                    // The first sprite here wins; its priority bit then
                    // decides against the graphics foreground.
                    if ((vic.spritePriority & bit) && (foreground & (1u << p))) winner = 0xFE;
                }
                here |= bit;
            }
            if (here & (here - 1)) spriteSprite |= here;
            if (here && (foreground & (1u << p))) spriteBackground |= here;
            if (winner < 16) colours[p] = winner;
        }
        Collide(vic, bus, vic.spriteSpriteCollision, spriteSprite, kVicIrqSpriteSprite);
        Collide(vic, bus, vic.spriteBackgroundCollision, spriteBackground, kVicIrqSpriteBackground);
    }

    // The border over everything, and the 8 pixels into the frame row.
    if (line >= kLinesPerFrame || bus.frameBuffer == nullptr || bus.palette == nullptr) return;
    uint32_t* row = bus.frameBuffer + line * static_cast<unsigned>(kFrameWidth);
    const uint8_t border = vic.borderColour & 15;
    unsigned column = xs + kColumnOfX0;
    if (column >= kPixelsPerLine) column -= kPixelsPerLine;
    uint32_t pixels[8];
    for (unsigned p = 0; p < 8; ++p) {
        const uint8_t c = (borderMask & (1u << p)) ? border : colours[p];
        pixels[p] = bus.palette[c & 15];
    }
    if (column + 8 <= kPixelsPerLine) {
        std::memcpy(row + column, pixels, sizeof pixels);
        return;
    }
    for (unsigned p = 0; p < 8; ++p) {
        row[column] = pixels[p];
        if (++column == kPixelsPerLine) column = 0;
    }
}
