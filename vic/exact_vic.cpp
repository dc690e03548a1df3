// The 6569's cycle step: the timetable of a raster line, cycle by cycle.
#include "vic/exact_vic.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "vic/vic_memory.h"

using namespace exact_vic;

void ExactVicReset(ExactVicState& vic) {
    std::memset(&vic, 0, sizeof vic);
    vic.rasterLine = kLinesPerFrame - 1;
    vic.cycle = kCyclesPerLine;
    vic.ba = 1;
    vic.aec = 1;
    vic.mainBorder = 1;
    vic.verticalBorder = 1;
    vic.lightPenPin = 1;
    vic.refresh = 0xFF;
    // The expansion flip-flops are set while $D017's bits are clear.
    vic.expandFlipFlop = 0xFF;
}

namespace {

// The sprites that hold BA low in each cycle (1-63): sprite n from three
// cycles before its first s-access (the second half of its p cycle P) to its
// last, P-3 .. P+1, wrapping round the line for sprites 3 and 4.
constexpr std::array<uint8_t, 64> MakeSpriteBaTable() {
    std::array<uint8_t, 64> table{};
    for (unsigned n = 0; n < 8; ++n) {
        const unsigned p = PointerCycle(n);
        for (int d = -3; d <= 1; ++d) {
            const unsigned c = static_cast<unsigned>((static_cast<int>(p) - 1 + d + 63) % 63) + 1;
            table[c] = static_cast<uint8_t>(table[c] | (1u << n));
        }
    }
    return table;
}
constexpr std::array<uint8_t, 64> kSpriteBa = MakeSpriteBaTable();

template <class Bus>
inline uint8_t Fetch(const ExactVicState& vic, Bus& bus, unsigned address, uint8_t kind) {
    if constexpr (std::is_same_v<Bus, ExactVicLoggingBus>) bus.Note(kind, address & 0x3FFFu);
    return VicMemoryByte(bus, vic.bankBase, address);
}

inline unsigned IdleAddress(const ExactVicState& vic) { return (vic.control1 & 0x40) ? 0x39FFu : 0x3FFFu; }

template <class Bus>
inline void IdleFetch(ExactVicState& vic, Bus& bus) { vic.lastFetch = Fetch(vic, bus, IdleAddress(vic), kVicAccessIdle); }

inline unsigned MatrixBase(const ExactVicState& vic) { return (vic.memoryPointers & 0xF0u) << 6; }

// Cycle 1: the raster counter moves on. Line 311 ends the frame; the counter
// reads 311 for one more cycle (ExactVicRasterRead), so line 0's compare is
// made in cycle 2.
void StartLine(ExactVicState& vic, VicBus& bus) {
    unsigned line = vic.rasterLine + 1u;
    if (line >= kLinesPerFrame) {
        line = 0;
        bus.frameEnded = 1;
        // Outside the bad-line range VCBASE goes back to 0, and DEN must be
        // seen in line $30 again; the light pen may fire once more.
        vic.vcBase = 0;
        vic.denSeen = 0;
        vic.lightPenLatched = 0;
        vic.refresh = 0xFF;
    }
    vic.rasterLine = static_cast<uint16_t>(line);
    if (line != 0 && line == vic.rasterCompare) ExactVicRaise(vic, bus, kVicIrqRaster);
}

// Sprite n's pointer, first half of its p cycle.
template <class Bus>
inline void PointerAccess(ExactVicState& vic, Bus& bus, unsigned n) {
    const uint8_t p = Fetch(vic, bus, MatrixBase(vic) | 0x3F8u | n, kVicAccessPointer);
    vic.spritePointer[n] = p;
    vic.lastFetch = p;
}

// One s-access of sprite n: byte `index` (0-2) of its line, at MC. In the
// second half it needs the bus: before BA has been low three cycles the
// processor still drives it and the chip reads $FF.
template <class Bus>
inline void SpriteDataAccess(ExactVicState& vic, Bus& bus, unsigned n, unsigned index, bool secondHalf) {
    const unsigned mc = vic.mc[n] & 63u;
    uint8_t d;
    if (secondHalf && vic.aec) {
        d = 0xFF;
    } else {
        d = Fetch(vic, bus, (unsigned{vic.spritePointer[n]} << 6) | mc, kVicAccessSprite);
    }
    if (!secondHalf) vic.lastFetch = d;
    vic.mc[n] = static_cast<uint8_t>((mc + 1) & 63u);
    const unsigned shift = 16 - 8 * index;
    if (index == 0) {
        // A fresh line waits in the shift register for its X compare; it is
        // shown if the display was on when it came, so the line fetched
        // before cycle 16 turns the display off (MCBASE 63) still shows.
        vic.spriteData[n] = uint32_t{d} << 16;
        vic.spriteBitsLeft[n] = 0;
        const uint8_t bit = static_cast<uint8_t>(1u << n);
        vic.spriteArmed = static_cast<uint8_t>((vic.spriteArmed & ~bit) | (vic.spriteDisplay & bit));
    } else {
        vic.spriteData[n] |= uint32_t{d} << shift;
    }
}

// The first half of the cycle after sprite n's p cycle: its middle byte, or
// an idle read.
template <class Bus>
inline void SpriteMiddle(ExactVicState& vic, Bus& bus, unsigned n) {
    if (vic.spriteDma & (1u << n)) {
        SpriteDataAccess(vic, bus, n, 1, false);
    } else {
        IdleFetch(vic, bus);
    }
}
// The second halves: the first byte in the p cycle, the last in the next.
template <class Bus>
inline void SpriteSecondHalf(ExactVicState& vic, Bus& bus, unsigned n, unsigned index) {
    if (vic.spriteDma & (1u << n)) SpriteDataAccess(vic, bus, n, index, true);
}

// Cycles 55 and 56: DMA starts for an enabled sprite whose Y is the line's
// low 8 bits; MCBASE goes to 0 and an expanded sprite's flip-flop is cleared
// (so its first line is shown twice).
void SpriteDmaCheck(ExactVicState& vic) {
    const unsigned line = vic.rasterLine & 0xFFu;
    for (unsigned n = 0; n < 8; ++n) {
        const uint8_t bit = static_cast<uint8_t>(1u << n);
        if ((vic.spriteEnable & bit) && vic.spriteY[n] == line && !(vic.spriteDma & bit)) {
            vic.spriteDma |= bit;
            vic.mcBase[n] = 0;
            if (vic.spriteExpandY & bit) vic.expandFlipFlop &= static_cast<uint8_t>(~bit);
        }
    }
}

// Cycle 58: MC takes MCBASE; a sprite with DMA on whose Y is the line turns
// its display on.
void SpriteLineStart(ExactVicState& vic) {
    const unsigned line = vic.rasterLine & 0xFFu;
    for (unsigned n = 0; n < 8; ++n) {
        vic.mc[n] = vic.mcBase[n] & 63u;
        const uint8_t bit = static_cast<uint8_t>(1u << n);
        if ((vic.spriteDma & bit) && vic.spriteY[n] == line) vic.spriteDisplay |= bit;
    }
}

// Cycle 15: MCBASE += 2 where the flip-flop is set.
void SpriteAdvance15(ExactVicState& vic) {
    const uint8_t set = vic.expandFlipFlop & vic.spriteDma;
    vic.flipFlopAt15 = set;
    for (unsigned n = 0; n < 8; ++n) {
        if (set & (1u << n)) vic.mcBase[n] = static_cast<uint8_t>((vic.mcBase[n] + 2) & 63u);
    }
}

// Cycle 16: MCBASE += 1 where the flip-flop is set; a flip-flop that was set
// after cycle 15 (Y expansion cleared in between) mixes MC into MCBASE
// instead: the sprite crunch. At 63 the sprite's DMA and display end.
void SpriteAdvance16(ExactVicState& vic) {
    for (unsigned n = 0; n < 8; ++n) {
        const uint8_t bit = static_cast<uint8_t>(1u << n);
        if (!(vic.spriteDma & bit)) continue;
        if (vic.expandFlipFlop & bit) {
            const unsigned base = vic.mcBase[n] & 63u;
            if (vic.flipFlopAt15 & bit) {
                vic.mcBase[n] = static_cast<uint8_t>((base + 1) & 63u);
            } else {
                const unsigned mc = vic.mc[n] & 63u;
                vic.mcBase[n] = static_cast<uint8_t>((0x2Au & (base & mc)) | (0x15u & (base | mc)));
            }
        }
        if (vic.mcBase[n] == 63) {
            vic.spriteDma &= static_cast<uint8_t>(~bit);
            vic.spriteDisplay &= static_cast<uint8_t>(~bit);
        }
    }
}

// A g-access (cycles 16-55): in display state the byte the mode addresses
// with the c-data of VMLI, then VC and VMLI count; in idle state $3FFF
// ($39FF) with c-data 0. Either waits in next* for the next cycle's pixels.
template <class Bus>
void GraphicsAccess(ExactVicState& vic, Bus& bus) {
    if (!vic.displayState) {
        const uint8_t d = Fetch(vic, bus, IdleAddress(vic), kVicAccessGraphics);
        vic.lastFetch = d;
        vic.nextGraphics = d;
        vic.nextCharacter = 0;
        vic.nextColour = 0;
        return;
    }
    const unsigned i = vic.vmli & 63u;
    const unsigned ch = vic.matrixCharacter[i];
    const unsigned vc = vic.vc & 0x3FFu;
    const unsigned rc = vic.rc & 7u;
    unsigned address;
    if (vic.control1 & 0x20) {
        address = ((vic.memoryPointers & 0x08u) << 10) | (vc << 3) | rc;
    } else {
        address = ((vic.memoryPointers & 0x0Eu) << 10) | (ch << 3) | rc;
    }
    // ECM holds address lines 9 and 10 low.
    if (vic.control1 & 0x40) address &= 0x39FFu;
    const uint8_t d = Fetch(vic, bus, address, kVicAccessGraphics);
    vic.lastFetch = d;
    vic.nextGraphics = d;
    vic.nextCharacter = static_cast<uint8_t>(ch);
    vic.nextColour = vic.matrixColour[i];
    vic.vc = static_cast<uint16_t>((vc + 1) & 0x3FFu);
    vic.vmli = static_cast<uint8_t>((i + 1) & 63u);
}

// A c-access (second half of cycles 15-54 of a bad line): the video matrix
// byte at VC and its colour nybble into the line at VMLI.
template <class Bus>
void MatrixAccess(ExactVicState& vic, Bus& bus) {
    const unsigned i = vic.vmli & 63u;
    const unsigned vc = vic.vc & 0x3FFu;
    vic.matrixCharacter[i] = vic.aec ? 0xFF : Fetch(vic, bus, MatrixBase(vic) | vc, kVicAccessMatrix);
    vic.matrixColour[i] = bus.colourRam ? static_cast<uint8_t>(bus.colourRam[vc] & 0x0F) : 0;
}

// The sprite whose accesses a cycle (58-63, 1-10) makes, with bit 3 set in
// its p cycle.
constexpr std::array<uint8_t, 64> MakeSpriteOfCycle() {
    std::array<uint8_t, 64> table{};
    for (unsigned n = 0; n < 8; ++n) {
        const unsigned p = PointerCycle(n);
        table[p] = static_cast<uint8_t>(n | 8);
        table[p % 63 + 1] = static_cast<uint8_t>(n);
    }
    return table;
}
constexpr std::array<uint8_t, 64> kSpriteOfCycle = MakeSpriteOfCycle();

// The cycles with first-half work in StepOn's timetable.
constexpr uint64_t kFirstHalfWork = (1ull << 14) | (1ull << 15) | (1ull << 16) | (1ull << 55) | (1ull << 56) |
                                    (1ull << 58) | (1ull << 63);

template <class Bus>
uint8_t StepOn(ExactVicState& vic, Bus& bus) {
    unsigned cycle = vic.cycle + 1u;
    if (cycle > kCyclesPerLine) cycle = 1;
    vic.cycle = static_cast<uint8_t>(cycle);
    if (cycle <= 2) [[unlikely]] {
        if (cycle == 1) {
            StartLine(vic, bus);
        } else if (vic.rasterLine == 0 && vic.rasterCompare == 0) {
            ExactVicRaise(vic, bus, kVicIrqRaster);
        }
    }

    // The bad-line condition, tested in every cycle: a write to $D011 in the
    // previous cycle can make or cancel one anywhere in the line.
    const unsigned line = vic.rasterLine;
    if (line == 0x30 && (vic.control1 & 0x10)) vic.denSeen = 1;
    const uint8_t bad = static_cast<uint8_t>(line - 0x30u < 0xC8u && (line & 7u) == (vic.control1 & 7u) &&
                                             vic.denSeen != 0);
    vic.badLine = bad;
    if (bad) vic.displayState = 1;

    // The first-half work of the cycle's timetable entry (most cycles have
    // none: tested first with a bit, which a predictor follows better than
    // a jump through the table every cycle).
    if ((kFirstHalfWork >> cycle) & 1) [[unlikely]] switch (cycle) {
    case 14:
        vic.vc = vic.vcBase & 0x3FFu;
        vic.vmli = 0;
        if (bad) vic.rc = 0;
        break;
    case 15: SpriteAdvance15(vic); break;
    case 16: SpriteAdvance16(vic); break;
    case 55:
        vic.expandFlipFlop ^= vic.spriteExpandY;
        SpriteDmaCheck(vic);
        break;
    case 56: SpriteDmaCheck(vic); break;
    case 58:
        if ((vic.rc & 7u) == 7) {
            vic.vcBase = vic.vc & 0x3FFu;
            if (!bad) vic.displayState = 0;
        }
        if (vic.displayState) vic.rc = static_cast<uint8_t>((vic.rc + 1) & 7u);
        SpriteLineStart(vic);
        break;
    case 63: {
        // The vertical border flip-flop at the end of the line.
        const bool rows25 = (vic.control1 & 0x08) != 0;
        if (line == (rows25 ? 251u : 247u)) vic.verticalBorder = 1;
        if (line == (rows25 ? 51u : 55u) && (vic.control1 & 0x10)) vic.verticalBorder = 0;
        break;
    }
    default: break;
    }

    // BA for this cycle, and whether the chip has held it long enough to
    // take the second half.
    const uint8_t baLow = static_cast<uint8_t>((bad && cycle >= 12 && cycle <= 54) ||
                                               (vic.spriteDma & kSpriteBa[cycle]) != 0);
    const unsigned run = baLow ? (vic.baLowCycles < 4 ? vic.baLowCycles + 1u : 4u) : 0u;
    vic.baLowCycles = static_cast<uint8_t>(run);
    vic.ba = baLow ^ 1;
    vic.aec = 1;  // set to 0 below when a second-half access takes the bus

    ExactVicDrawCycle(vic, bus);

    // The accesses: first half (p, s, r, g or idle), then second half (c, s).
    // A second-half access with BA low for fewer than four cycles finds the
    // processor still on the bus (aec stays 1 and the access reads $FF).
    const uint8_t take = run >= 4 ? 0 : 1;
    if (cycle - 16u < 40u) [[likely]] {
        // Cycles 16-55: the g-access, and on a bad line the c-access of the
        // next character (to 54).
        GraphicsAccess(vic, bus);
        if (bad && cycle <= 54) {
            vic.aec = take;
            MatrixAccess(vic, bus);
        }
        return vic.ba;
    }
    if (cycle - 11u < 5u) {
        // Cycles 11-15: DRAM refresh.
        vic.lastFetch = Fetch(vic, bus, 0x3F00u | vic.refresh, kVicAccessRefresh);
        vic.refresh = static_cast<uint8_t>(vic.refresh - 1);
        vic.nextGraphics = 0;
        vic.nextCharacter = 0;
        vic.nextColour = 0;
        if (cycle == 15 && bad) {
            vic.aec = take;
            MatrixAccess(vic, bus);
        }
    } else if (cycle - 56u < 2u) {
        IdleFetch(vic, bus);
        vic.nextGraphics = 0;
        vic.nextCharacter = 0;
        vic.nextColour = 0;
    } else {
        // Cycles 58-63 and 1-10: a sprite's p cycle (its pointer, then the
        // first data byte in the second half) or the cycle after it (the
        // middle byte or an idle read, then the last byte).
        const unsigned n = kSpriteOfCycle[cycle] & 7u;
        const bool pointerCycle = (kSpriteOfCycle[cycle] & 8u) != 0;
        if (pointerCycle) {
            PointerAccess(vic, bus, n);
        } else {
            SpriteMiddle(vic, bus, n);
        }
        if (vic.spriteDma & (1u << n)) {
            vic.aec = take;
            SpriteSecondHalf(vic, bus, n, pointerCycle ? 0 : 2);
        }
    }
    return vic.ba;
}

// The cycles a plain step may run: not cycles 1-2 (the raster counter and
// its compare) nor any with first-half work in StepOn's timetable.
constexpr uint64_t kPlainCycles = ~uint64_t{7} & ~kFirstHalfWork;

// Most cycles of most lines: no bad line, no sprite (its DMA holding BA, its
// pointer cycle's s-accesses, its pixels), no border compare, nothing at the
// line's start or in the timetable's first halves, the pixels all border or
// two-colour graphics. Such a cycle is only the sequencer moving on, its 8
// pixels and one first-half access, BA high; run here with what the general
// step tests left out, it leaves the record as StepOn does. Returns false,
// having changed nothing, for any other cycle.
template <class Bus>
[[gnu::always_inline]] inline bool PlainStep(ExactVicState& vic, Bus& bus) {
    const unsigned cycle = vic.cycle + 1u;
    if (cycle >= 64 || !((kPlainCycles >> cycle) & 1)) return false;
    uint64_t bitsLeft;
    std::memcpy(&bitsLeft, vic.spriteBitsLeft, sizeof bitsLeft);
    if ((bitsLeft | vic.spriteArmed | (vic.spriteDma & kSpriteBa[cycle])) != 0) return false;
    const unsigned line = vic.rasterLine;
    if (line == 0x30) return false;  // DEN is looked for in every cycle of line $30
    if (line - 0x30u < 0xC8u && (line & 7u) == (vic.control1 & 7u) && vic.denSeen != 0) return false;
    const bool spriteCycle = cycle < 11 || cycle > 57;
    const uint8_t sprite = kSpriteOfCycle[cycle];
    if (spriteCycle && (vic.spriteDma & (1u << (sprite & 7u)))) return false;
    if (!ExactVicDrawPlainCycle(vic, bus, cycle)) return false;

    vic.cycle = static_cast<uint8_t>(cycle);
    vic.badLine = 0;
    vic.baLowCycles = 0;
    vic.ba = 1;
    vic.aec = 1;
    if (cycle - 16u < 40u) {
        GraphicsAccess(vic, bus);
    } else if (spriteCycle) {
        if (sprite & 8u) {
            PointerAccess(vic, bus, sprite & 7u);
        } else {
            IdleFetch(vic, bus);
        }
    } else {
        // Cycles 11-13: DRAM refresh; cycle 57: an idle read.
        if (cycle == 57) {
            IdleFetch(vic, bus);
        } else {
            vic.lastFetch = Fetch(vic, bus, 0x3F00u | vic.refresh, kVicAccessRefresh);
            vic.refresh = static_cast<uint8_t>(vic.refresh - 1);
        }
        vic.nextGraphics = 0;
        vic.nextCharacter = 0;
        vic.nextColour = 0;
    }
    return true;
}

template <class Bus>
[[gnu::noinline]] uint8_t GeneralStep(ExactVicState& vic, Bus& bus) {
    return StepOn(vic, bus);
}

}  // namespace

uint8_t ExactVicStep(ExactVicState& vic, VicBus& bus) {
    if (PlainStep(vic, bus)) [[likely]] return 1;
    return GeneralStep(vic, bus);
}

uint8_t ExactVicStepLogged(ExactVicState& vic, ExactVicLoggingBus& bus) {
    bus.count = 0;
    if (PlainStep(vic, bus)) return 1;
    return StepOn(vic, bus);
}

void ExactVicLightPen(ExactVicState& vic, VicBus& bus, uint8_t level) {
    level = level ? 1 : 0;
    const bool falling = vic.lightPenPin == 1 && level == 0;
    vic.lightPenPin = level;
    if (!falling || vic.lightPenLatched) return;
    vic.lightPenLatched = 1;
    const unsigned cycle = vic.cycle >= 1 && vic.cycle <= kCyclesPerLine ? vic.cycle : 1u;
    vic.lightPenX = static_cast<uint8_t>(CycleX(cycle) >> 1);
    vic.lightPenY = static_cast<uint8_t>(vic.rasterLine & 0xFF);
    ExactVicRaise(vic, bus, kVicIrqLightPen);
}
