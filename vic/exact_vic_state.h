// The record of the exact board's VIC-II 6569: every register as written and
// every internal counter, latch and flip-flop of the chip as it runs cycle by
// cycle (vic/exact_vic.h). A save-state block of the exact board (320 bytes,
// multi-byte fields little-endian). Masks hold one bit per sprite, bit n for
// sprite n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct ExactVicState {
    // The registers, as the processor wrote them.
    uint8_t spriteX[8];        // $D000, $D002, ...: X bits 0-7
    uint8_t spriteY[8];        // $D001, $D003, ...
    uint8_t spriteXMsb;        // $D010
    uint8_t control1;          // $D011 as written; bit 7 is bit 8 of the compare line
    uint8_t control2;          // $D016 as written
    uint8_t memoryPointers;    // $D018 as written
    uint8_t spriteEnable;      // $D015
    uint8_t spriteExpandY;     // $D017
    uint8_t spritePriority;    // $D01B: bit set, sprite behind the foreground
    uint8_t spriteMulticolour; // $D01C
    uint8_t spriteExpandX;     // $D01D
    uint8_t spriteSpriteCollision;      // $D01E
    uint8_t spriteBackgroundCollision;  // $D01F
    uint8_t interruptStatus;   // $D019: source bits 0-3, bit 7 while an enabled one is set
    uint8_t interruptEnable;   // $D01A, bits 0-3
    uint8_t borderColour;      // $D020-$D02E, low nybbles
    uint8_t backgroundColour[4];
    uint8_t spriteSharedColour[2];
    uint8_t spriteColour[8];
    uint8_t lightPenX;         // $D013: beam X / 2 at the latch
    uint8_t lightPenY;         // $D014: raster line bits 0-7 at the latch
    uint16_t rasterCompare;    // 9 bits
    uint16_t bankBase;         // the 16 KB bank CIA2's port A selects, set by the board

    // The raster position.
    uint16_t rasterLine;       // 0-311
    uint8_t cycle;             // 1-63: the cycle the last step ran
    uint8_t badLine;           // the bad-line condition as of this cycle
    uint8_t denSeen;           // DEN was set in some cycle of line $30 this frame
    uint8_t displayState;      // 1 display state, 0 idle state
    uint16_t vc;               // video counter, 10 bits
    uint16_t vcBase;           // 10 bits
    uint8_t rc;                // row counter, 3 bits
    uint8_t vmli;              // video matrix line index, 6 bits
    uint8_t refresh;           // DRAM refresh counter, 8 bits
    uint8_t ba;                // BA pin: 1 high, 0 low (holds the processor's reads)
    uint8_t aec;               // 1: phi2 is the processor's; 0: the chip takes it this cycle
    uint8_t baLowCycles;       // cycles BA has been low in a row, this one included (stops at 4)
    uint8_t mainBorder;        // the main border flip-flop
    uint8_t verticalBorder;    // the vertical border flip-flop
    uint8_t lastFetch;         // the byte the chip read in this cycle's first half
    uint8_t lightPenPin;       // the LP input as last seen: 1 high, 0 low
    uint8_t lightPenLatched;   // the latch fired this frame (once per frame)
    uint8_t reserved71;

    // The graphics sequencer: the g-access of the previous cycle waits in
    // next*, the 8-bit shift register takes it at the pixel XSCROLL selects.
    uint8_t nextGraphics;      // the byte read
    uint8_t nextCharacter;     // its c-data: video matrix byte ...
    uint8_t nextColour;        // ... and colour nybble
    uint8_t graphicsShift;
    uint8_t character;         // c-data of the byte in the shift register
    uint8_t colour;
    uint8_t pairToggle;        // multicolour: 0 at the first pixel of a pair
    uint8_t pair;              // multicolour: the pair being shown

    // The sprites.
    uint8_t spriteDma;
    uint8_t spriteDisplay;
    uint8_t expandFlipFlop;    // the Y expansion flip-flops
    uint8_t flipFlopAt15;      // the flip-flops as cycle 15 found them (MCBASE += 2 done)
    uint8_t spriteXToggle;     // X expansion: 1 on the second pixel of a doubled one
    uint8_t spritePairToggle;  // multicolour: 1 on the second half of a pair
    uint8_t spriteArmed;       // a line loaded while the display was on waits for its X
    uint8_t reserved87;
    uint8_t mc[8];             // 6 bits each
    uint8_t mcBase[8];
    uint8_t spritePointer[8];  // the p-access of this line
    uint8_t spriteBitsLeft[8]; // shifts left of the 24 since the X compare fired
    uint8_t spritePair[8];     // multicolour: the pair being shown
    uint32_t spriteData[8];    // the 24-bit shift registers, bit 23 leftmost

    // The video matrix line: the c-accesses of a bad line, read back by the
    // g-accesses of the following lines (indexed by VMLI & 63; 40 used).
    uint8_t matrixCharacter[64];
    uint8_t matrixColour[64];
    uint8_t reserved288[32];
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<ExactVicState>);
static_assert(sizeof(ExactVicState) == 320);
static_assert(offsetof(ExactVicState, spriteX) == 0);
static_assert(offsetof(ExactVicState, spriteY) == 8);
static_assert(offsetof(ExactVicState, spriteXMsb) == 16);
static_assert(offsetof(ExactVicState, control1) == 17);
static_assert(offsetof(ExactVicState, control2) == 18);
static_assert(offsetof(ExactVicState, memoryPointers) == 19);
static_assert(offsetof(ExactVicState, spriteEnable) == 20);
static_assert(offsetof(ExactVicState, spriteExpandY) == 21);
static_assert(offsetof(ExactVicState, spritePriority) == 22);
static_assert(offsetof(ExactVicState, spriteMulticolour) == 23);
static_assert(offsetof(ExactVicState, spriteExpandX) == 24);
static_assert(offsetof(ExactVicState, spriteSpriteCollision) == 25);
static_assert(offsetof(ExactVicState, spriteBackgroundCollision) == 26);
static_assert(offsetof(ExactVicState, interruptStatus) == 27);
static_assert(offsetof(ExactVicState, interruptEnable) == 28);
static_assert(offsetof(ExactVicState, borderColour) == 29);
static_assert(offsetof(ExactVicState, backgroundColour) == 30);
static_assert(offsetof(ExactVicState, spriteSharedColour) == 34);
static_assert(offsetof(ExactVicState, spriteColour) == 36);
static_assert(offsetof(ExactVicState, lightPenX) == 44);
static_assert(offsetof(ExactVicState, lightPenY) == 45);
static_assert(offsetof(ExactVicState, rasterCompare) == 46);
static_assert(offsetof(ExactVicState, bankBase) == 48);
static_assert(offsetof(ExactVicState, rasterLine) == 50);
static_assert(offsetof(ExactVicState, cycle) == 52);
static_assert(offsetof(ExactVicState, badLine) == 53);
static_assert(offsetof(ExactVicState, denSeen) == 54);
static_assert(offsetof(ExactVicState, displayState) == 55);
static_assert(offsetof(ExactVicState, vc) == 56);
static_assert(offsetof(ExactVicState, vcBase) == 58);
static_assert(offsetof(ExactVicState, rc) == 60);
static_assert(offsetof(ExactVicState, vmli) == 61);
static_assert(offsetof(ExactVicState, refresh) == 62);
static_assert(offsetof(ExactVicState, ba) == 63);
static_assert(offsetof(ExactVicState, aec) == 64);
static_assert(offsetof(ExactVicState, baLowCycles) == 65);
static_assert(offsetof(ExactVicState, mainBorder) == 66);
static_assert(offsetof(ExactVicState, verticalBorder) == 67);
static_assert(offsetof(ExactVicState, lastFetch) == 68);
static_assert(offsetof(ExactVicState, lightPenPin) == 69);
static_assert(offsetof(ExactVicState, lightPenLatched) == 70);
static_assert(offsetof(ExactVicState, reserved71) == 71);
static_assert(offsetof(ExactVicState, nextGraphics) == 72);
static_assert(offsetof(ExactVicState, nextCharacter) == 73);
static_assert(offsetof(ExactVicState, nextColour) == 74);
static_assert(offsetof(ExactVicState, graphicsShift) == 75);
static_assert(offsetof(ExactVicState, character) == 76);
static_assert(offsetof(ExactVicState, colour) == 77);
static_assert(offsetof(ExactVicState, pairToggle) == 78);
static_assert(offsetof(ExactVicState, pair) == 79);
static_assert(offsetof(ExactVicState, spriteDma) == 80);
static_assert(offsetof(ExactVicState, spriteDisplay) == 81);
static_assert(offsetof(ExactVicState, expandFlipFlop) == 82);
static_assert(offsetof(ExactVicState, flipFlopAt15) == 83);
static_assert(offsetof(ExactVicState, spriteXToggle) == 84);
static_assert(offsetof(ExactVicState, spritePairToggle) == 85);
static_assert(offsetof(ExactVicState, spriteArmed) == 86);
static_assert(offsetof(ExactVicState, reserved87) == 87);
static_assert(offsetof(ExactVicState, mc) == 88);
static_assert(offsetof(ExactVicState, mcBase) == 96);
static_assert(offsetof(ExactVicState, spritePointer) == 104);
static_assert(offsetof(ExactVicState, spriteBitsLeft) == 112);
static_assert(offsetof(ExactVicState, spritePair) == 120);
static_assert(offsetof(ExactVicState, spriteData) == 128);
static_assert(offsetof(ExactVicState, matrixCharacter) == 160);
static_assert(offsetof(ExactVicState, matrixColour) == 224);
static_assert(offsetof(ExactVicState, reserved288) == 288);
