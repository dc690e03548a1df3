// The VIC-II (PAL): register file, raster timing, raster and collision
// interrupts.
//
// Emulated: 312 lines of 65 cycle steps, the raster compare at cycle 2 of a
// line and whenever a write to $D011/$D012 makes the compare value equal the
// current line, the scroll registers latched at cycle 14, graphics drawn one 8-pixel
// cell per cycle (cycles 16-55), sprites and border drawn once per line at
// cycle 63, the frame end in the first step of line 0 (while the chip still
// stands on line 311).
// Not emulated: bad lines are tracked but take no processor cycles and
// change nothing that is drawn; sprites take no cycles and are drawn a whole
// line at a time; there is no light pen and no idle or open-border state.
//
// Calling order: VicReset at power-on; VicStep once per processor cycle (or
// VicRun for several);
// VicReadRegister/VicWriteRegister from the memory map with the register
// number already masked to 0-63.
//
// A loaded state record can hold any bytes: the step, the renderer and the
// sprite pass keep every write inside the frame buffer and the line masks
// whatever raster line, cycle, scroll or base values it holds; a raster line
// above 311 or below 0 ends the frame at the next line start, as 311 does,
// and a cycle above 65 ends the line.
#pragma once

#include <cstdint>

#include "core/paced_timing.h"
#include "vic/vic_state.h"


// Bits of interruptStatus and interruptEnable.
constexpr uint8_t kVicIrqRaster = 1;
constexpr uint8_t kVicIrqSpriteBackground = 2;
constexpr uint8_t kVicIrqSpriteSprite = 4;
constexpr uint8_t kVicIrqPending = 0x80;

// What every graphics cell of a line shares, worked out from the raster line
// and the scroll latches at cycle 14 (vic/cells.h). Text and bitmap modes
// share the rows and the scroll.
struct CellLine {
    int32_t textScreenOffset = 0;  // 40 x character row; negative above the first row
    int32_t textCharLine = 0;      // line within the character (or bitmap cell), -7..7 (sign of the row offset)
    int32_t textColourRow = 0;     // colour RAM index of the row's first cell
    int32_t textLeft = 92;         // leftmost column of cell 0: 92 + xScroll
};

// What the VIC-II is wired to; owned and bound by the Machine.
struct VicBus {
    const uint8_t* colourRam = nullptr;   // the 4-bit colour RAM, one byte a nybble
    // The 64 KB the chip can address, 4 KB per page (vic/vic_memory.h):
    // wired by the board (core/memory.cpp), never null once the Machine is built.
    const uint8_t* view[16] = {};
    uint8_t* irqLine = nullptr;           // the processor's IRQ byte
    uint8_t irqBit = 0;                   // this chip's bit in it
    uint32_t* frameBuffer = nullptr;      // kFrameWidth x kFrameHeight
    const uint32_t* palette = nullptr;    // 16 entries
    // Scroll values the text renderer uses for the rest of a line, taken at
    // cycle 14. Not saved.
    uint8_t xScrollLatch = 0;
    uint8_t yScrollLatch = 0;
    CellLine cellLine;  // from the latches and the raster line, also at cycle 14
    // Set when line 311 ends (the raster counter goes back to 0); the driver
    // clears it when it hands the finished frame back. Not saved: frames
    // are handed back, and states saved, between frames.
    uint8_t frameEnded = 0;
};

// The timetable of a raster line: what the chip does on which cycle. This
// switch is the only place that says so; the cycle step, the batched run and
// its skipping of quiet cycles all read it through kVicTimetable.
enum VicEvent : uint8_t {
    kVicQuiet,             // the cycle only counts
    kVicLineStart,         // the raster counter moves on (and line 311 ends the frame)
    kVicRasterCompare,     // the raster interrupt's compare
    kVicScrollLatch,       // the scroll values are taken for the rest of the line
    kVicCell,              // one 8-pixel graphics cell, on a drawn line
    kVicSpritesAndBorder,  // the line's sprites, then the border over everything
    kVicLineEnd,           // the next step is cycle 1 of the next line
};

// Cell k (0-39) of a line is drawn on cycle kFirstCellCycle + k.
inline constexpr unsigned kFirstCellCycle = 16;
inline constexpr unsigned kLastCellCycle = 55;

constexpr VicEvent VicEventAt(unsigned cycle) {
    switch (cycle) {
    case 1: return kVicLineStart;
    case 2: return kVicRasterCompare;
    case 14: return kVicScrollLatch;
    case 63: return kVicSpritesAndBorder;
    case paced_timing::kCyclesPerLine: return kVicLineEnd;
    default:
        if (cycle >= kFirstCellCycle && cycle <= kLastCellCycle) return kVicCell;
        // Only a loaded record holds a cycle above 65: the line ends there.
        return cycle > paced_timing::kCyclesPerLine ? kVicLineEnd : kVicQuiet;
    }
}

// VicEventAt for every value the record's cycle byte can hold.
struct VicTimetable {
    uint8_t event[256];
};
constexpr VicTimetable MakeVicTimetable() {
    VicTimetable table{};
    for (unsigned cycle = 0; cycle < 256; ++cycle) table.event[cycle] = VicEventAt(cycle);
    return table;
}
inline constexpr VicTimetable kVicTimetable = MakeVicTimetable();

// vic.cpp: power-on contents and the cycle step.
void VicReset(VicState& vic);
// The work of a cycle step on which something happens: a graphics cell of a
// drawn line or a timetable entry. Advances the cycle itself.
void VicCycleWork(VicState& vic, VicBus& bus, unsigned cycle);

// One cycle step; always returns true (the machine step continues). Inline,
// since it runs for every processor cycle: a cycle on which nothing happens
// (no timetable entry, no cell on an undrawn line) only counts.
inline bool VicStep(VicState& vic, VicBus& bus) {
    const unsigned cycle = vic.cycle;
    const unsigned event = kVicTimetable.event[cycle];
    const bool quiet = event == kVicQuiet || (event == kVicCell && vic.verticalWindow != 1);
    if (quiet) {
        vic.cycle = static_cast<uint8_t>(cycle + 1);
    } else {
        VicCycleWork(vic, bus, cycle);
    }
    return true;
}
// Up to `cycles` cycle steps at once, exactly as that many VicStep calls
// would make them, for a caller that has nothing to do between them (the
// machine step while the SID stands still): quiet cycles are counted in one
// go and the cells of a line are drawn in a row. Returns the number of steps
// made: all of them, or fewer when a line has just started, since the frame
// end at a line start may have changed anything (the record, the machine's
// switches); the caller goes on from there.
int VicRun(VicState& vic, VicBus& bus, int cycles);

// The bad-line condition (a line in $30-$F7 whose low three bits equal
// yScroll, with the display enabled during line $30). It can only change
// when the line changes or $D011 is written, so it is worked out then rather
// than on every cycle. Nothing else reads it: bad lines steal no cycles here.
void UpdateBadLine(VicState& vic);
// After a record is loaded: what the bus takes at cycle 14 for the rest of
// the line, worked out again from the record when the line is past it.
void VicRestoreLatches(VicState& vic, VicBus& bus);

// The byte the chip's own fetch of the current cycle left on the data bus,
// which is what the processor reads where nothing answers (an Ultimax open
// area, an I/O area no cartridge decodes). Derived from the record and the
// line's latches rather than kept: a sprite pointer on cycles 58, 60, 62
// (sprites 0-2) and 1, 3, ..., 9 (sprites 3-7), a refresh byte at
// $3F00 + the refresh counter on cycles 11-15 (five per line, counting down
// from $FF at line 0), the graphics byte of cell k on cycle 16 + k of a line
// in the display window (what the renderer draws there), and the idle byte
// at $3FFF ($39FF with ECM) on every other cycle. Sprite data fetches are
// taken as idle ones.
uint8_t VicLastFetch(const VicState& vic, const VicBus& bus);

// vic_registers.cpp: the register file at $D000-$D03F.
uint8_t VicReadRegister(VicState& vic, VicBus& bus, unsigned reg);
void VicWriteRegister(VicState& vic, VicBus& bus, unsigned reg, uint8_t value);

// Sets the source's bit in interruptStatus and, if that source is enabled,
// bit 7 and the VIC-II's IRQ line. Used by the raster compare and the sprite
// collisions.
void RaiseVicInterrupt(VicState& vic, VicBus& bus, uint8_t source);
