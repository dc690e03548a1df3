// The VIC-II register file as the processor sees it at $D000-$D03F (and its
// mirrors up to $D3FF). Decoded values (scroll, bases, display mode) are
// worked out when a register is written, never when it is read.
#include "vic/vic.h"

#include "vic/register_latches.h"

namespace {

// Extended colour (bit 6 of $D011) -> 4, bitmap (bit 5 of $D011) -> 2,
// multicolour (bit 4 of $D016) -> 1.
void UpdateDisplayMode(VicState& vic) {
    vic.displayMode = static_cast<uint8_t>(((vic.control1 & 0x60) | (vic.control2 & 0x10)) >> 4);
}

void SetIrqLine(VicBus& bus, bool raised) {
    if (!bus.irqLine) return;
    if (raised) {
        *bus.irqLine |= bus.irqBit;
    } else {
        *bus.irqLine &= static_cast<uint8_t>(~bus.irqBit);
    }
}

}  // namespace

void RaiseVicInterrupt(VicState& vic, VicBus& bus, uint8_t source) {
    vic.interruptStatus |= source;
    if (vic.interruptEnable & source) {
        vic.interruptStatus |= kVicIrqPending;
        SetIrqLine(bus, true);
    }
}

uint8_t VicReadRegister(VicState& vic, VicBus&, unsigned reg) {
    switch (reg) {
    case 0x11:
        // Programs that never wrote $D011 read 0, even below line 255.
        if (!vic.control1Written) return 0;
        return static_cast<uint8_t>((vic.control1 & 0x7F) | ((vic.rasterLine >> 1) & 0x80));
    case 0x12: return static_cast<uint8_t>(vic.rasterLine & 0xFF);
    case 0x13: case 0x14:
        return 0;  // light pen: not connected
    case 0x18: return vic.memoryPointers;  // bit 0 kept set in the latch
    default: return VicLatchRead(vic, reg);
    }
}

namespace {

// The compare is a comparator, not only an event of the line's start: a
// write that makes the compare value equal the current line, from unequal,
// raises the raster interrupt at once.
void SetRasterCompare(VicState& vic, VicBus& bus, uint16_t compare) {
    const bool matched = vic.rasterLine == vic.rasterCompare;
    vic.rasterCompare = compare;
    if (!matched && vic.rasterLine == vic.rasterCompare) RaiseVicInterrupt(vic, bus, kVicIrqRaster);
}

}  // namespace

void VicWriteRegister(VicState& vic, VicBus& bus, unsigned reg, uint8_t value) {
    if (reg < 0x10) {
        if (reg & 1) {
            vic.spriteY[reg >> 1] = value;
        } else {
            vic.spriteX[reg >> 1] = value;
        }
        return;
    }
    switch (reg) {
    case 0x10: vic.spriteXMsb = value; break;
    case 0x11:
        vic.control1 = value;
        vic.yScroll = value & 7;
        vic.rowSelect = value & 8;
        vic.displayEnable = value & 16;
        UpdateDisplayMode(vic);
        vic.control1Written = 1;
        UpdateBadLine(vic);
        // Bit 7 is bit 8 of the raster compare line.
        SetRasterCompare(vic, bus, static_cast<uint16_t>((vic.rasterCompare & 0xFF) | ((value & 0x80) << 1)));
        break;
    case 0x12:
        SetRasterCompare(vic, bus, static_cast<uint16_t>((vic.rasterCompare & 0x100) | value));
        break;
    case 0x15: vic.spriteEnable = value; break;
    case 0x16:
        vic.control2 = value;
        vic.xScroll = value & 7;
        vic.columnSelect = value & 8;
        UpdateDisplayMode(vic);
        break;
    case 0x17: vic.spriteExpandY = value; break;
    case 0x18:
        vic.charBase = static_cast<uint16_t>((value & 0x0E) * 1024);
        vic.screenBase = static_cast<uint16_t>((value & 0xF0) * 64);
        vic.bitmapBase = static_cast<uint16_t>((value & 0x08) * 1024);
        vic.memoryPointers = value | 1;  // bit 0 is not connected and reads 1
        break;
    case 0x19:
        // Acknowledge: every 1 among the low four bits clears that source;
        // the summary bit 7 is worked out again from what is still pending.
        vic.interruptStatus &= static_cast<uint8_t>(~value & 0x0F);
        if (vic.interruptStatus & vic.interruptEnable) {
            vic.interruptStatus |= kVicIrqPending;
        } else {
            SetIrqLine(bus, false);
        }
        break;
    case 0x1A:
        // Enabling a source that is already pending raises the line at once.
        vic.interruptEnable = value & 0x0F;
        if (vic.interruptStatus & vic.interruptEnable) {
            vic.interruptStatus |= kVicIrqPending;
            SetIrqLine(bus, true);
        } else {
            vic.interruptStatus &= static_cast<uint8_t>(~kVicIrqPending);
            SetIrqLine(bus, false);
        }
        break;
    case 0x1B: vic.spritePriority = value; break;
    case 0x1C: vic.spriteMulticolour = value; break;
    case 0x1D: vic.spriteExpandX = value; break;
    case 0x20: vic.borderColour = value & 0x0F; break;
    case 0x21: case 0x22: case 0x23: case 0x24:
        vic.backgroundColour[reg - 0x21] = value & 0x0F;
        break;
    case 0x25: case 0x26:
        vic.spriteSharedColour[reg - 0x25] = value & 0x0F;
        break;
    case 0x27: case 0x28: case 0x29: case 0x2A: case 0x2B: case 0x2C: case 0x2D: case 0x2E:
        vic.spriteColour[reg - 0x27] = value & 0x0F;
        break;
    default:
        break;  // $13/$14 (light pen), $1E/$1F (collisions) and $2F-$3F
    }
}
