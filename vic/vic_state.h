// The VIC-II's record: registers, decoded values, raster position and the
// three per-line masks that the renderer and the sprite pass share. It is the
// VIC-II block of a save-state file (2869 bytes, little-endian), reserved
// bytes included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/paced_timing.h"

// Holds the chip's whole state in one packed, trivially copyable record, so that its memory layout
// is also the layout of the saved block. VicWriteRegister stores register values here together
// with what it decodes from them, and VicReadRegister rebuilds readable values from those fields
// and the raster position. The assertions after the record pin its size and the offset of each
// field, so a change to the layout stops the build.
constexpr int kFrameWidth = 504;   // frame-buffer columns
constexpr int kFrameHeight = paced_timing::kLinesPerFrame;  // frame-buffer lines = raster lines
// Eight entries longer than a frame line of 504 columns. The three masks fill 3 * 512 = 1536
// bytes, which is where control1 begins.
constexpr int kLineMaskSize = 512;

#pragma pack(push, 1)
// Packing removes all padding, so wider fields can sit at odd offsets, such as rasterLine at 2837.
// Read and write them through the record; an ordinary pointer to one would be misaligned.
struct VicState {
    uint8_t backgroundMask[kLineMaskSize];   // 1: graphics background
    uint8_t spriteOccupancy[kLineMaskSize];  // bit n: sprite n had a pixel here this line
    uint8_t foregroundMask[kLineMaskSize];   // 1: graphics foreground
    // Reads of $D011 take only bits 0-6 from here; bit 7 is worked out from rasterLine.
    uint8_t control1;                        // $D011; bit 7 follows raster bit 8
    uint8_t control2;                        // $D016
    uint8_t spriteX[8];
    // The hexadecimal suffix of a reserved field is its offset: 0x60A is 1546.
    uint8_t reserved60A[248];
    uint8_t spriteY[8];
    uint8_t reserved70A[248];
    uint8_t spriteXMsb;
    // Holds 0 or 8, not 0 or 1, so test it for nonzero; columnSelect does the same and
    // displayEnable holds 0 or 16.
    uint8_t rowSelect;      // control1 & 8
    uint8_t columnSelect;   // control2 & 8
    uint8_t yScroll;        // control1 & 7
    uint8_t xScroll;        // control2 & 7
    uint8_t displayEnable;  // control1 & 16
    uint8_t spriteEnable;
    uint8_t spritePriority;  // bit set: sprite behind foreground
    uint8_t spriteMulticolour;
    uint8_t spriteExpandX;
    uint8_t spriteExpandY;
    uint8_t spriteSpriteCollision;
    uint8_t spriteBackgroundCollision;
    uint8_t spriteSharedColour[2];
    uint8_t reserved811[253];
    uint8_t spriteColour[8];
    uint8_t reserved916[247];
    uint8_t borderColour;
    uint8_t backgroundColour[4];
    uint8_t reservedA12[251];
    int64_t reservedB0D;  // 63 after reset, never read
    int64_t rasterLine;
    uint8_t lineSpriteCollisions;
    uint8_t lineBackgroundCollisions;
    // Nine bits written in two parts: $D012 replaces the low eight and $D011 replaces bit 8, each
    // keeping the other part.
    uint16_t rasterCompare;
    // A source is recorded here even while disabled, which is why enabling it later can raise the
    // line.
    uint8_t interruptStatus;  // $D019
    uint8_t interruptEnable;  // $D01A, low 4 bits
    uint8_t reservedB23;
    uint16_t bankBase;  // 16 KB bank selected through CIA2 port A
    // The three bases are offsets inside the bank. Writing 0x15 to $D018 gives screenBase 0x0400,
    // charBase 0x1000 and bitmapBase 0.
    uint16_t screenBase;
    uint16_t charBase;
    uint16_t bitmapBase;
    uint8_t memoryPointers;  // what $D018 reads
    // With control1 0x3B and control2 0x18 this is (0x20 | 0x10) >> 4 = 3.
    uint8_t displayMode;     // ECM*4 + BMM*2 + MCM
    uint8_t displayEnableLatch;
    uint8_t badLine;
    uint8_t badLineSeen;
    uint8_t reservedB31;
    uint8_t verticalWindow;  // 1 on the drawn lines 14-298
    uint8_t cycle;           // 1-65
    uint8_t control1Written;
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<VicState>);
static_assert(sizeof(VicState) == 2869);
// The size check alone would miss two fields of equal size changing places; the offsets catch it.
static_assert(offsetof(VicState, backgroundMask) == 0);
static_assert(offsetof(VicState, spriteOccupancy) == 512);
static_assert(offsetof(VicState, foregroundMask) == 1024);
static_assert(offsetof(VicState, control1) == 1536);
static_assert(offsetof(VicState, control2) == 1537);
static_assert(offsetof(VicState, spriteX) == 1538);
static_assert(offsetof(VicState, reserved60A) == 1546);
static_assert(offsetof(VicState, spriteY) == 1794);
static_assert(offsetof(VicState, reserved70A) == 1802);
static_assert(offsetof(VicState, spriteXMsb) == 2050);
static_assert(offsetof(VicState, rowSelect) == 2051);
static_assert(offsetof(VicState, columnSelect) == 2052);
static_assert(offsetof(VicState, yScroll) == 2053);
static_assert(offsetof(VicState, xScroll) == 2054);
static_assert(offsetof(VicState, displayEnable) == 2055);
static_assert(offsetof(VicState, spriteEnable) == 2056);
static_assert(offsetof(VicState, spritePriority) == 2057);
static_assert(offsetof(VicState, spriteMulticolour) == 2058);
static_assert(offsetof(VicState, spriteExpandX) == 2059);
static_assert(offsetof(VicState, spriteExpandY) == 2060);
static_assert(offsetof(VicState, spriteSpriteCollision) == 2061);
static_assert(offsetof(VicState, spriteBackgroundCollision) == 2062);
static_assert(offsetof(VicState, spriteSharedColour) == 2063);
static_assert(offsetof(VicState, reserved811) == 2065);
static_assert(offsetof(VicState, spriteColour) == 2318);
static_assert(offsetof(VicState, reserved916) == 2326);
static_assert(offsetof(VicState, borderColour) == 2573);
static_assert(offsetof(VicState, backgroundColour) == 2574);
static_assert(offsetof(VicState, reservedA12) == 2578);
static_assert(offsetof(VicState, reservedB0D) == 2829);
static_assert(offsetof(VicState, rasterLine) == 2837);
static_assert(offsetof(VicState, lineSpriteCollisions) == 2845);
static_assert(offsetof(VicState, lineBackgroundCollisions) == 2846);
static_assert(offsetof(VicState, rasterCompare) == 2847);
static_assert(offsetof(VicState, interruptStatus) == 2849);
static_assert(offsetof(VicState, interruptEnable) == 2850);
static_assert(offsetof(VicState, reservedB23) == 2851);
static_assert(offsetof(VicState, bankBase) == 2852);
static_assert(offsetof(VicState, screenBase) == 2854);
static_assert(offsetof(VicState, charBase) == 2856);
static_assert(offsetof(VicState, bitmapBase) == 2858);
static_assert(offsetof(VicState, memoryPointers) == 2860);
static_assert(offsetof(VicState, displayMode) == 2861);
static_assert(offsetof(VicState, displayEnableLatch) == 2862);
static_assert(offsetof(VicState, badLine) == 2863);
static_assert(offsetof(VicState, badLineSeen) == 2864);
static_assert(offsetof(VicState, reservedB31) == 2865);
static_assert(offsetof(VicState, verticalWindow) == 2866);
static_assert(offsetof(VicState, cycle) == 2867);
static_assert(offsetof(VicState, control1Written) == 2868);
