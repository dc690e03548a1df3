// The VIC-II 6569 (PAL) of the exact board, as it runs: one step per phi2
// cycle, 63 cycles x 312 lines (19,656 cycles a frame at 985,248 Hz), each
// step making that cycle's memory accesses itself and drawing its 8 pixels.
//
// Emulated, at the cycle:
// - The raster counter moves on at cycle 1; the raster compare fires at
//   cycle 1 of each line, at cycle 2 of line 0 (during cycle 1 of line 0 the
//   counter still reads 311), and at once when a write to $D011/$D012 makes
//   the compare value equal the line from unequal.
// - The accesses of the line in the chip's order: sprite pointers (p) in
//   cycle 58, 60, 62 (sprites 0-2) and 1, 3, 5, 7, 9 (sprites 3-7), each
//   sprite with DMA on reading its three data bytes (s) in the second half of
//   its p cycle and both halves of the next; five refreshes at $3F00 + the
//   refresh counter in cycles 11-15; c-accesses (video matrix and colour RAM)
//   in the second half of cycles 15-54 of a bad line; g-accesses in the first
//   half of cycles 16-55; an idle read of $3FFF ($39FF with ECM) in every
//   other first half, and as the g-access in idle state.
// - BA: low from three cycles before a second-half access (cycle 12-54 of a
//   bad line, P-3..P+1 for a sprite whose p cycle is P), and the chip takes
//   the second half (aec 0) from the fourth cycle of BA low on. A bad line
//   that starts late (in cycles 15-54) makes its c-accesses in the first
//   three cycles with the processor still on the bus: they read $FF (the
//   colour nybble is taken from the colour RAM as usual), the FLI bug. A
//   sprite whose DMA starts in cycle 56 reads $FF the same way.
// - The bad-line condition in every cycle (line $30-$F7, bits 0-2 equal
//   YSCROLL, DEN set in some cycle of line $30); VC, VCBASE, RC, VMLI, the
//   display and idle states by the rules of cycles 14 and 58 and the reset
//   of VCBASE in line 0; so FLD, FLI, line crunch and DMA delay follow.
// - Sprites: MC and MCBASE, DMA and display on in cycles 55/56 and 58, the Y
//   expansion flip-flop (set while the bit in $D017 is clear, inverted in
//   cycle 55), MCBASE += 2 in cycle 15 and += 1 in cycle 16 with DMA off at
//   63, and the sprite crunch (the flip-flop set between cycles 15 and 16:
//   MCBASE = (0x2A & (MCBASE & MC)) | (0x15 & (MCBASE | MC))). A sprite's
//   24-bit shift register, loaded by the s-accesses while its display is on,
//   starts at the pixel where the beam's X equals its X (9 bits; 504-511
//   never match), once per load: so the 21st line, fetched before cycle 16
//   ends the sprite, still shows; a sprite whose X lies after its fetch in
//   the line (sprites 0-2 at X 360 and beyond) shows each line in the
//   raster line of its fetch. X expansion holds each bit two pixels;
//   multicolour takes pairs.
// - The main and vertical border flip-flops, compared at their pixels (left
//   24/31, right 344/335) and at cycle 63 (top 51/55, bottom 251/247), so
//   that side borders open by switching CSEL and the top and bottom borders
//   by switching RSEL at the right moment. While the vertical flip-flop is
//   set the graphics sequencer shows no foreground.
// - Pixels: graphics and sprites 8 per cycle, priority (lowest sprite first,
//   then its priority bit against the graphics foreground), sprite-sprite
//   and sprite-background collisions set at the pixel (also under the
//   border) with their interrupts, the invalid modes black with their
//   foreground still colliding.
// - Light pen: a falling edge on the LP input latches X / 2 and the line,
//   once per frame, and raises interrupt bit 3.
// Approximated: every register written in the processor's half of cycle N
// takes effect from the first pixel of cycle N+1 (colours, modes, XSCROLL,
// CSEL, sprite registers alike); the real chip's few pixels of delay of
// some colour and mode bits inside a cycle are not modelled.
// Not emulated: the colour of pixels during a mode change inside a cycle,
// the light pen firing at the start of a frame while the pin is held low,
// and the data bus value the processor leaves for the c-accesses of a late
// bad line (taken as $FF) and its colour nybble.
//
// Pixel coordinates. The beam's X runs 0-503 (the 6569's 504 pixels a line);
// cycle N draws X = 8 * (N - 14) .. + 7 (cycles 14-63: X 0-399; cycles 1-13:
// X 400-503). So the first character of a row, fetched in cycle 16, shows
// from X 24 + XSCROLL in cycle 17, and a sprite at X shows from X. The frame
// buffer keeps the line model's geometry (vic/renderer.h): row = raster
// line, column = (X + 68) mod 504, so X 24 (a sprite's X 24, the 40-column
// window's first pixel) is column 92 as there; the visible 403 x 284 window
// (columns 52-454, rows 14-297) is X 488-503 and 0-386, drawn in cycles 12-62
// of its line.
//
// Calling order, per phi2 cycle N of the board:
//   1. ExactVicStep: the chip's cycle N. Its first-half access, its pixels,
//      its second-half access when it takes the bus; IRQ raised at its cycle
//      (through bus.irqLine); then vic.ba is BA for cycle N and vic.aec tells
//      whether the processor has the second half of N.
//   2. The processor's access of cycle N, if any: a read while vic.ba is 0
//      is held (the 6510 repeats it next cycle; while vic.aec is still 1 the
//      repeated read does reach the bus). A register write goes through
//      ExactVicWriteRegister, a read through ExactVicReadRegister, with the
//      register number masked to 0-63. What the processor writes in cycle N
//      (registers, RAM, colour RAM) is seen by the chip from cycle N+1.
//      Where nothing answers a processor read (open I/O), the byte on the
//      bus is the chip's first-half fetch of cycle N, vic.lastFetch.
// ExactVicReset at power-on (the chip then stands at the end of line 311:
// the first step is cycle 1 of line 0 and ends the frame). The bank comes
// from the board: ExactVicSetBank whenever CIA2's port A changes.
//
// Bindings: VicBus (vic/vic.h) as the line model's: view (vic/vic_memory.h,
// RAM, character ROM, Ultimax ROMH), colourRam (1 KB, a nybble a byte, read
// at VC & $3FF on the c-access), irqLine/irqBit, frameBuffer (kFrameWidth x
// kFrameHeight), palette, and frameEnded, set when line 311 ends. Its line
// model fields are unused.
//
// A loaded record may hold any bytes: the step masks every counter and index
// and writes only rows 0-311 of the frame buffer.
#pragma once

#include <cstdint>

#include "vic/exact_vic_state.h"
#include "vic/vic.h"

// Bit 3 of $D019/$D01A (the other sources: kVicIrq* in vic/vic.h).
constexpr uint8_t kVicIrqLightPen = 8;

namespace exact_vic {
constexpr unsigned kCyclesPerLine = 63;
constexpr unsigned kLinesPerFrame = 312;
constexpr unsigned kCyclesPerFrame = kCyclesPerLine * kLinesPerFrame;  // 19,656
constexpr unsigned kPixelsPerLine = 504;
// Frame-buffer column of the beam's X.
constexpr unsigned kColumnOfX0 = 68;

// The first X a cycle (1-63) draws.
constexpr unsigned CycleX(unsigned cycle) { return cycle >= 14 ? 8 * (cycle - 14) : 8 * cycle + 392; }
// Sprite n's p cycle.
constexpr unsigned PointerCycle(unsigned n) { return n < 3 ? 58 + 2 * n : 2 * n - 5; }
}  // namespace exact_vic

// The kinds of access, for ExactVicStepLogged.
constexpr uint8_t kVicAccessPointer = 'p';
constexpr uint8_t kVicAccessSprite = 's';
constexpr uint8_t kVicAccessRefresh = 'r';
constexpr uint8_t kVicAccessMatrix = 'c';
constexpr uint8_t kVicAccessGraphics = 'g';
constexpr uint8_t kVicAccessIdle = 'i';

// A binding that also notes the accesses of one step, in order (the 14-bit
// address the chip puts out, before the bank): for tests and debuggers. An
// access the chip cannot make because the processor still has the bus (a
// c- or s-access reading $FF) is not noted.
struct ExactVicLoggingBus : VicBus {
    uint8_t kind[2] = {};
    uint16_t address[2] = {};
    unsigned count = 0;
    void Note(uint8_t k, unsigned a) {
        if (count < 2) {
            kind[count] = k;
            address[count] = static_cast<uint16_t>(a);
        }
        ++count;
    }
};

// exact_vic.cpp
void ExactVicReset(ExactVicState& vic);
// The chip's cycle; returns BA (1 high: the processor's reads go on).
uint8_t ExactVicStep(ExactVicState& vic, VicBus& bus);
// The same step, noting its accesses in the bus.
uint8_t ExactVicStepLogged(ExactVicState& vic, ExactVicLoggingBus& bus);
// The 16 KB bank (0, $4000, $8000, $C000) CIA2's port A selects.
inline void ExactVicSetBank(ExactVicState& vic, uint16_t bankBase) { vic.bankBase = bankBase & 0xC000; }
// The LP input (1 high); a falling edge latches the beam position.
void ExactVicLightPen(ExactVicState& vic, VicBus& bus, uint8_t level);

// exact_vic_registers.cpp
uint8_t ExactVicReadRegister(ExactVicState& vic, VicBus& bus, unsigned reg);
void ExactVicWriteRegister(ExactVicState& vic, VicBus& bus, unsigned reg, uint8_t value);
// Sets a source's bit and, if it is enabled, bit 7 and the IRQ line.
void ExactVicRaise(ExactVicState& vic, VicBus& bus, uint8_t source);
// The raster line as $D011/$D012 show it (311 during cycle 1 of line 0).
unsigned ExactVicRasterRead(const ExactVicState& vic);

// exact_vic_pixels.cpp: the 8 pixels of the current cycle.
void ExactVicDrawCycle(ExactVicState& vic, VicBus& bus);
// The same for cycle `cycle` (1-63) before the step records it, when no
// sprite pixel is in it (none armed, none shifting), no border compare falls
// among its pixels and it is wholly border or two-colour graphics with no
// border: returns false, having changed nothing, for any other cycle.
bool ExactVicDrawPlainCycle(ExactVicState& vic, VicBus& bus, unsigned cycle);

// exact_vic_state_check.cpp: whether a record read from a file is one the
// chip can be in between two cycles: every counter, position and flip-flop
// within the range the step keeps it in (a state file is refused otherwise).
bool ExactVicStateValid(const ExactVicState& vic);
