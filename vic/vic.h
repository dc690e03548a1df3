// The VIC-II (PAL): register file, raster timing, raster and collision
// interrupts.
//
// Emulated: 312 lines of 65 cycle steps, the raster compare at cycle 2 of a
// line, graphics drawn one 8-pixel cell per cycle (cycles 16-55), sprites and
// border drawn once per line at cycle 63, the frame end at the start of line 0.
// Not emulated: bad lines and sprites take no processor cycles; sprites are
// drawn a whole line at a time; there is no light pen.
//
// Calling order: VicReset at power-on; VicStep once per processor cycle;
// VicReadRegister/VicWriteRegister from the memory map with the register
// number already masked to 0-63.
#pragma once

#include <cstdint>

#include "vic/vic_state.h"

struct MemoryImage;

// What the VIC-II is wired to; owned and bound by the Machine.
struct VicBus {
    const MemoryImage* memory = nullptr;  // RAM, colour RAM and character ROM
    uint8_t* irqLine = nullptr;           // the processor's IRQ byte
    uint32_t* frameBuffer = nullptr;      // kFrameWidth x kFrameHeight
    const uint32_t* palette = nullptr;    // 16 entries
    // Scroll values the text renderer uses for the rest of a line, taken at
    // cycle 14. Not saved.
    uint8_t xScrollLatch = 0;
    uint8_t yScrollLatch = 0;
    // Called in the first step of line 0, before the raster line changes from 311.
    void (*endFrame)(void* context) = nullptr;
    void* endFrameContext = nullptr;
};

void VicReset(VicState& vic);
uint8_t VicReadRegister(VicState& vic, VicBus& bus, unsigned reg);
void VicWriteRegister(VicState& vic, VicBus& bus, unsigned reg, uint8_t value);
bool VicStep(VicState& vic, VicBus& bus);
