// The 6569's register file at $D000-$D03F as the processor sees it. The
// read-back is the chip's, as the line model's: bits with no latch behind
// them read 1, the collision registers clear when read, $D019 acknowledges
// by writing 1s. Unlike the line model, $D011 always reads back as written
// (with the raster counter's bit 8) and the light pen registers hold the
// latch.
#include "vic/exact_vic.h"

#include "vic/register_latches.h"

static_assert(kFrameWidth == static_cast<int>(exact_vic::kPixelsPerLine));
static_assert(kFrameHeight == static_cast<int>(exact_vic::kLinesPerFrame));

namespace {

void SetIrqLine(const VicBus& bus, bool raised) {
    if (!bus.irqLine) return;
    if (raised) {
        *bus.irqLine |= bus.irqBit;
    } else {
        *bus.irqLine &= static_cast<uint8_t>(~bus.irqBit);
    }
}

// Bit 7 and the line follow the sources that are both set and enabled.
void UpdateIrq(ExactVicState& vic, const VicBus& bus) {
    const bool pending = (vic.interruptStatus & vic.interruptEnable & 0x0F) != 0;
    vic.interruptStatus = static_cast<uint8_t>((vic.interruptStatus & 0x0F) | (pending ? kVicIrqPending : 0));
    SetIrqLine(bus, pending);
}

// The compare is a comparator: a write that makes it equal the line, from
// unequal, raises the raster interrupt at once.
void SetRasterCompare(ExactVicState& vic, VicBus& bus, uint16_t compare) {
    const unsigned line = ExactVicRasterRead(vic);
    const bool matched = line == vic.rasterCompare;
    vic.rasterCompare = compare;
    if (!matched && line == compare) ExactVicRaise(vic, bus, kVicIrqRaster);
}

}  // namespace

unsigned ExactVicRasterRead(const ExactVicState& vic) {
    if (vic.rasterLine == 0 && vic.cycle == 1) return exact_vic::kLinesPerFrame - 1;
    return vic.rasterLine;
}

void ExactVicRaise(ExactVicState& vic, VicBus& bus, uint8_t source) {
    vic.interruptStatus |= source;
    UpdateIrq(vic, bus);
}

uint8_t ExactVicReadRegister(ExactVicState& vic, VicBus&, unsigned reg) {
    reg &= 0x3F;
    switch (reg) {
    case 0x11: return static_cast<uint8_t>((vic.control1 & 0x7F) | ((ExactVicRasterRead(vic) >> 1) & 0x80));
    case 0x12: return static_cast<uint8_t>(ExactVicRasterRead(vic) & 0xFF);
    case 0x13: return vic.lightPenX;
    case 0x14: return vic.lightPenY;
    case 0x18: return vic.memoryPointers | 0x01;
    default: return VicLatchRead(vic, reg);
    }
}

void ExactVicWriteRegister(ExactVicState& vic, VicBus& bus, unsigned reg, uint8_t value) {
    reg &= 0x3F;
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
        SetRasterCompare(vic, bus, static_cast<uint16_t>((vic.rasterCompare & 0xFF) | ((value & 0x80) << 1)));
        break;
    case 0x12: SetRasterCompare(vic, bus, static_cast<uint16_t>((vic.rasterCompare & 0x100) | value)); break;
    case 0x15: vic.spriteEnable = value; break;
    case 0x16: vic.control2 = value; break;
    case 0x17:
        // The flip-flop is held set while its bit is clear.
        vic.spriteExpandY = value;
        vic.expandFlipFlop |= static_cast<uint8_t>(~value);
        break;
    case 0x18: vic.memoryPointers = value; break;
    case 0x19:
        vic.interruptStatus &= static_cast<uint8_t>(~value & 0x0F);
        UpdateIrq(vic, bus);
        break;
    case 0x1A:
        vic.interruptEnable = value & 0x0F;
        UpdateIrq(vic, bus);
        break;
    case 0x1B: vic.spritePriority = value; break;
    case 0x1C: vic.spriteMulticolour = value; break;
    case 0x1D: vic.spriteExpandX = value; break;
    case 0x20: vic.borderColour = value & 0x0F; break;
    case 0x21: case 0x22: case 0x23: case 0x24: vic.backgroundColour[reg - 0x21] = value & 0x0F; break;
    case 0x25: case 0x26: vic.spriteSharedColour[reg - 0x25] = value & 0x0F; break;
    case 0x27: case 0x28: case 0x29: case 0x2A: case 0x2B: case 0x2C: case 0x2D: case 0x2E:
        vic.spriteColour[reg - 0x27] = value & 0x0F;
        break;
    default: break;  // $13/$14, $1E/$1F are read only; $2F-$3F nothing
    }
}
