// The graphics line renderer: the VIC's view of memory, the text and bitmap
// cells, the border, the frame buffer and the palette.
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

void BuildPalette(uint32_t* palette);
uint8_t ReadVicMemory(const VicState& vic, const VicBus& bus, uint16_t address);
void DrawCell(VicState& vic, VicBus& bus, int cycle, int64_t rasterLine, int verticalWindow,
              int xScrollLatch, int yScrollLatch);
void DrawBorder(VicState& vic, VicBus& bus, int64_t rasterLine);
void FillPixels(VicBus& bus, int column, int64_t line, int count, int colour);
void SpritePass(VicState& vic, VicBus& bus, int64_t rasterLine);
void TestSpriteCollision(VicState& vic, int sprite, int column);
