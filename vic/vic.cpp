// The VIC-II cycle step: one call per processor cycle, 65 per raster line,
// 312 lines per frame (20,280 cycles).
#include "vic/vic.h"

#include <cstring>

#include "vic/renderer.h"

void VicReset(VicState& vic) {
    std::memset(&vic, 0, sizeof vic);
    vic.reservedB0D = 63;
    vic.displayEnable = 1;
    vic.screenBase = 0x0400;
    // $D000 is reduced to 14 bits by the memory view: $1000, where bank 0
    // sees the character ROM.
    vic.charBase = 0xD000;
    vic.bitmapBase = 0;
    vic.memoryPointers = 1;
    vic.displayMode = 0;
    vic.cycle = 1;
}

namespace {

constexpr int64_t kLastLine = 311;
constexpr int64_t kFirstDrawnLine = 14;
constexpr int64_t kLastDrawnLine = 298;

// Cycle 1: the raster counter moves on. Line 311 (or any line a loaded record
// puts outside 0-310) ends the frame first; the frame end may reset the chip
// or load a whole new record, and the line start then completes on whatever
// record it left.
void StartLine(VicState& vic, VicBus& bus) {
    const int64_t line = vic.rasterLine;
    if (line >= kLastLine || line < 0) {
        if (bus.endFrame) bus.endFrame(bus.endFrameContext);
        // verticalWindow stays as line 311 left it (0): line 0 is not drawn.
        vic.rasterLine = 0;
    } else {
        const int64_t next = line + 1;
        vic.rasterLine = next;
        vic.verticalWindow = (next >= kFirstDrawnLine && next <= kLastDrawnLine) ? 1 : 0;
    }
    // Bit 7 of $D011 is bit 8 of the raster counter.
    vic.control1 = static_cast<uint8_t>((vic.control1 & 0x7F) | ((vic.rasterLine >> 1) & 0x80));
    // The three masks are contiguous: clear them with one fill.
    static_assert(offsetof(VicState, foregroundMask) + kLineMaskSize ==
                  3 * kLineMaskSize);
    std::memset(vic.backgroundMask, 0, 3 * kLineMaskSize);
}

}  // namespace

bool VicStep(VicState& vic, VicBus& bus) {
    const int64_t line = vic.rasterLine;

    // The display enable bit counts only as it stands during line $30.
    if (line == 48) vic.displayEnableLatch = vic.displayEnable;
    // Bad-line condition: kept for the record only, it steals no cycles here.
    const uint8_t bad = static_cast<uint8_t>((static_cast<uint64_t>(line) - 48u < 200u) &
                                             ((line & 7) == vic.yScroll) &
                                             (vic.displayEnableLatch != 0));
    vic.badLine = bad;
    vic.badLineSeen |= bad;

    switch (vic.cycle) {
    case 1:
        StartLine(vic, bus);
        break;
    case 2:
        // The compare happens once per line: a compare value written later in
        // the line waits for the line to come round again; above 311 it never
        // matches.
        if (line == vic.rasterCompare) RaiseVicInterrupt(vic, bus, kVicIrqRaster);
        break;
    case 14:
        // The text renderer uses the scroll values as they stand here for the
        // whole line.
        bus.xScrollLatch = vic.xScroll;
        bus.yScrollLatch = vic.yScroll;
        break;
    case 63:
        // Sprites over the graphics, then the border over both.
        SpritePass(vic, bus, line);
        DrawBorder(vic, bus, line);
        break;
    case 65:
        vic.cycle = 0;
        break;
    default:
        if (vic.cycle - 16u < 40u) {
            // Cycles 16-55: one graphics cell each.
            if (vic.verticalWindow == 1)
                DrawCell(vic, bus, vic.cycle, line, 1, bus.xScrollLatch, bus.yScrollLatch);
        } else if (vic.cycle > 65) {
            // Only a loaded record holds such a cycle: end the line here.
            vic.cycle = 0;
        }
        break;
    }
    ++vic.cycle;
    return true;
}
