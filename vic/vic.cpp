// The VIC-II cycle step: one call per processor cycle, 65 per raster line,
// 312 lines per frame (20,280 cycles).
#include "vic/vic.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/paced_timing.h"
#include "vic/border.h"
#include "vic/cells.h"
#include "vic/renderer.h"
#include "vic/vic_memory.h"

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

void UpdateBadLine(VicState& vic) {
    const int64_t line = vic.rasterLine;
    // The display enable bit counts only as it stands during line $30.
    if (line == 48) vic.displayEnableLatch = vic.displayEnable;
    const uint8_t bad = static_cast<uint8_t>((static_cast<uint64_t>(line) - 48u < 200u) &&
                                             (line & 7) == vic.yScroll && vic.displayEnableLatch != 0);
    vic.badLine = bad;
    vic.badLineSeen |= bad;
}

namespace {

constexpr int64_t kLastLine = paced_timing::kLinesPerFrame - 1;

// Cycle 1: the raster counter moves on. Line 311 (or any line a loaded record
// puts outside 0-310) ends the frame: the bus says so, and the driver hands
// the frame back after the instruction.
[[gnu::noinline]] void StartLine(VicState& vic, VicBus& bus) {
    const int64_t line = vic.rasterLine;
    if (line >= kLastLine || line < 0) {
        bus.frameEnded = 1;
        // verticalWindow stays as line 311 left it (0): line 0 is not drawn.
        vic.rasterLine = 0;
    } else {
        const int64_t next = line + 1;
        vic.rasterLine = next;
        vic.verticalWindow = (next >= kFirstDrawnLine && next <= kLastDrawnLine) ? 1 : 0;
    }
    // Bit 7 of $D011 is bit 8 of the raster counter.
    vic.control1 = static_cast<uint8_t>((vic.control1 & 0x7F) | ((vic.rasterLine >> 1) & 0x80));
    UpdateBadLine(vic);
    // The three masks are contiguous: clear them with one fill.
    static_assert(offsetof(VicState, foregroundMask) + kLineMaskSize ==
                  3 * kLineMaskSize);
    std::memset(vic.backgroundMask, 0, 3 * kLineMaskSize);
}

// Cycle 14: the cells use the scroll values as they stand here for the
// whole line, and what follows from them and the raster line.
[[gnu::noinline]] void LatchScrolls(VicState& vic, VicBus& bus) {
    const int64_t line = vic.rasterLine;
    bus.xScrollLatch = vic.xScroll;
    bus.yScrollLatch = vic.yScroll;
    bus.cellLine = vic_cells::PrepareCellLine(static_cast<uint64_t>(line) < kFrameHeight ? static_cast<int>(line) : 0,
                                              bus.xScrollLatch, bus.yScrollLatch);
}

}  // namespace

void VicRestoreLatches(VicState& vic, VicBus& bus) {
    bus.frameEnded = 0;
    if (vic.cycle > 14) LatchScrolls(vic, bus);
}

namespace {

// Cycle 63: sprites over the graphics, then the border over both.
[[gnu::noinline]] void EndLine(VicState& vic, VicBus& bus) {
    SpritePass(vic, bus, vic.rasterLine);
    DrawBorder(vic, bus, vic.rasterLine);
}

// The timetable's entries, the cells apart. Small enough to sit inline in
// VicRun; the heavier entries are calls.
inline void Timetable(VicState& vic, VicBus& bus, unsigned cycle) {
    switch (kVicTimetable.event[cycle]) {
    case kVicLineStart:
        StartLine(vic, bus);
        break;
    case kVicRasterCompare:
        // The compare happens once per line: a compare value written later in
        // the line waits for the line to come round again; above 311 it never
        // matches.
        if (vic.rasterLine == vic.rasterCompare) RaiseVicInterrupt(vic, bus, kVicIrqRaster);
        break;
    case kVicScrollLatch:
        LatchScrolls(vic, bus);
        break;
    case kVicSpritesAndBorder:
        EndLine(vic, bus);
        break;
    case kVicLineEnd:
        vic.cycle = 0;
        break;
    default:
        break;
    }
    // After the frame end this is the cycle of whatever record it left.
    ++vic.cycle;
}

// For a quiet cycle of the timetable: the next cycle on which something may
// happen (a cell counts, drawn or not).
constexpr std::array<uint8_t, paced_timing::kCyclesPerLine> MakeNextWork() {
    std::array<uint8_t, paced_timing::kCyclesPerLine> next{};
    for (unsigned c = 0; c < paced_timing::kCyclesPerLine; ++c) {
        unsigned e = c + 1;
        while (kVicTimetable.event[e] == kVicQuiet) ++e;
        next[c] = static_cast<uint8_t>(e);
    }
    return next;
}
constexpr std::array<uint8_t, paced_timing::kCyclesPerLine> kNextWork = MakeNextWork();

}  // namespace

int VicRun(VicState& vic, VicBus& bus, int cycles) {
    unsigned cycle = vic.cycle;
    int done = 0;
    while (done < cycles) {
        const int left = cycles - done;
        int run;
        const unsigned event = kVicTimetable.event[cycle];
        if (event == kVicCell) {
            // Cells 16-55: drawn on a drawn line, counted on any other.
            run = std::min(left, static_cast<int>(kLastCellCycle + 1 - cycle));
            const int64_t line = vic.rasterLine;
            if (vic.verticalWindow == 1 && static_cast<uint64_t>(line) < kFrameHeight) {
                const int k = static_cast<int>(cycle - kFirstCellCycle);
                vic_cells::DrawCells(vic, bus, bus.cellLine, static_cast<int>(line), k, k + run);
            }
        } else if (event == kVicQuiet) {
            run = std::min(left, static_cast<int>(kNextWork[cycle] - cycle));
        } else {
            Timetable(vic, bus, cycle);
            ++done;
            if (event == kVicLineStart) return done;
            cycle = vic.cycle;
            continue;
        }
        cycle += static_cast<unsigned>(run);
        done += run;
        vic.cycle = static_cast<uint8_t>(cycle);
    }
    return done;
}

// Cells 16-55 (while verticalWindow is 1) and the timetable. VicStep (vic.h)
// comes here only on the cycles that do something; on every other cycle it
// just counts.
void VicCycleWork(VicState& vic, VicBus& bus, unsigned cycle) {
    if (kVicTimetable.event[cycle] == kVicCell) {
        // One graphics cell.
        const int64_t line = vic.rasterLine;
        if (static_cast<uint64_t>(line) < kFrameHeight) {
            const int k = static_cast<int>(cycle - kFirstCellCycle);
            vic_cells::DrawCells(vic, bus, bus.cellLine, static_cast<int>(line), k, k + 1);
        }
        vic.cycle = static_cast<uint8_t>(cycle + 1);
        return;
    }
    Timetable(vic, bus, cycle);
}

uint8_t VicLastFetch(const VicState& vic, const VicBus& bus) {
    const unsigned cycle = vic.cycle;
    const unsigned bank = vic.bankBase;
    // Sprite pointers: sprites 0-2 on cycles 58, 60, 62, sprites 3-7 on 1-9.
    if (cycle >= 58 && cycle <= 62 && (cycle & 1) == 0) {
        return VicMemoryByte(bus, bank, vic.screenBase + 0x3F8u + (cycle - 58) / 2);
    }
    if (cycle >= 1 && cycle <= 9 && (cycle & 1) != 0) {
        return VicMemoryByte(bus, bank, vic.screenBase + 0x3F8u + 3 + (cycle - 1) / 2);
    }
    const int64_t line = vic.rasterLine;
    if (cycle >= 11 && cycle <= 15) {
        const uint64_t refreshes = 5 * static_cast<uint64_t>(line) + (cycle - 11);
        return VicMemoryByte(bus, bank, 0x3F00u | ((0xFFu - refreshes) & 0xFFu));
    }
    const unsigned mode = vic.displayMode & 7u;
    const unsigned idle = (mode & 4) ? 0x39FFu : 0x3FFFu;
    const bool window = line >= 0x30 && line <= 0xF7 && vic.displayEnableLatch != 0;
    if (cycle < kFirstCellCycle || cycle > kLastCellCycle || !window) return VicMemoryByte(bus, bank, idle);
    const int k = static_cast<int>(cycle - kFirstCellCycle);
    const CellLine& cells = bus.cellLine;
    if (mode == 2 || mode == 3) {
        const int offset = cells.textScreenOffset + k;
        if (cells.textScreenOffset < 0) return VicMemoryByte(bus, bank, idle);
        return VicMemoryByte(bus, bank, static_cast<unsigned>(vic.bitmapBase + 8 * offset + cells.textCharLine));
    }
    if (cells.textScreenOffset < 0) return VicMemoryByte(bus, bank, idle);
    const unsigned g = VicMemoryByte(bus, bank, static_cast<unsigned>(vic.screenBase + cells.textScreenOffset + k));
    const unsigned code = (mode & 4) ? (g & 0x3F) : g;
    return VicMemoryByte(bus, bank, static_cast<unsigned>(vic.charBase + 8 * static_cast<int>(code) + cells.textCharLine));
}
