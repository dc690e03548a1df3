// The graphics line renderer: the VIC's view of memory, the text and bitmap
// cells, the border, the frame buffer and the palette.
//
// Frame-buffer columns are a fixed scale shared by all drawing: the 40-column
// window is columns 92-411 (38 columns: 99-402), the border covers 52-454
// and a sprite's leftmost pixel is at column X + 68 (X 24: the window's first
// column). The line number is the raster line; only lines 14-298 are drawn.
// Every drawing function skips columns outside 0-503 and lines outside 0-311,
// whatever the record holds.
#pragma once

#include <cstdint>

#include "vic/vic.h"

constexpr int kFrameBufferPixels = kFrameWidth * kFrameHeight;
// First visible pixel: line 14, column 52.
constexpr int kFirstVisiblePixel = 14 * kFrameWidth + 52;

struct VideoOutput {
    uint32_t frameBuffer[kFrameBufferPixels];
    uint32_t palette[16];  // red bits 0-7, green 8-15, blue 16-23
};

// renderer.cpp
void BuildPalette(uint32_t* palette);
uint8_t ReadVicMemory(const VicState& vic, const VicBus& bus, uint16_t address);
// One 8-pixel cell of the current line, on cycles 16-55 while verticalWindow is 1.
void DrawCell(VicState& vic, VicBus& bus, int cycle, int64_t rasterLine, int verticalWindow,
              int xScrollLatch, int yScrollLatch);
void DrawBorder(VicState& vic, VicBus& bus, int64_t rasterLine);
void FillPixels(VicBus& bus, int column, int64_t line, int count, int colour);

// sprites.cpp: the eight sprites of one line, drawn at cycle 63 before the
// border, and the per-pixel collision bookkeeping.
void SpritePass(VicState& vic, VicBus& bus, int64_t rasterLine);
void TestSpriteCollision(VicState& vic, int sprite, int column);
