// The VIC-II's registers that read back the latch the processor wrote, the
// same on both models of the chip: the sprite positions, enables, expansion,
// priority and colours, the interrupt registers and $D016. Bits with no
// latch behind them read 1 ($D016 bits 6-7, $D019 bits 4-6, $D01A bits 4-7,
// the colour registers' high nibbles), reading a collision register clears
// it, which re-arms its interrupt, and $2F-$3F read $FF. $D011-$D014 and
// $D018 each model reads its own way.
#pragma once

#include <cstdint>

template <class State>
inline uint8_t VicLatchRead(State& vic, unsigned reg) {
    if (reg < 0x10) return (reg & 1) ? vic.spriteY[reg >> 1] : vic.spriteX[reg >> 1];
    switch (reg) {
    case 0x10: return vic.spriteXMsb;
    case 0x15: return vic.spriteEnable;
    case 0x16: return vic.control2 | 0xC0;
    case 0x17: return vic.spriteExpandY;
    case 0x19: return vic.interruptStatus | 0x70;
    case 0x1A: return vic.interruptEnable | 0xF0;
    case 0x1B: return vic.spritePriority;
    case 0x1C: return vic.spriteMulticolour;
    case 0x1D: return vic.spriteExpandX;
    case 0x1E: {
        const uint8_t value = vic.spriteSpriteCollision;
        vic.spriteSpriteCollision = 0;
        return value;
    }
    case 0x1F: {
        const uint8_t value = vic.spriteBackgroundCollision;
        vic.spriteBackgroundCollision = 0;
        return value;
    }
    case 0x20: return vic.borderColour | 0xF0;
    case 0x21: case 0x22: case 0x23: case 0x24: return vic.backgroundColour[reg - 0x21] | 0xF0;
    case 0x25: case 0x26: return vic.spriteSharedColour[reg - 0x25] | 0xF0;
    case 0x27: case 0x28: case 0x29: case 0x2A: case 0x2B: case 0x2C: case 0x2D: case 0x2E:
        return vic.spriteColour[reg - 0x27] | 0xF0;
    default: return 0xFF;  // $2F-$3F: no register
    }
}
