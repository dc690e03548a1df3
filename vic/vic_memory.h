// The VIC-II's view of memory, inline for the renderer and the sprite pass.
//
// The chip addresses 16 KB: only the low 14 bits of an address count, added
// to the bank the CIA2 selects. What answers is wired per 4 KB page of the
// 64 KB the four banks span, in VicBus::view: RAM, the character ROM at
// $1000-$1FFF of banks 0 and 2 ($1000 and $9000 of the address space), and,
// while a cartridge holds the machine in Ultimax mode, the upper 4 KB of the
// cartridge's ROMH at $3000-$3FFF of every bank with RAM in place of the
// character ROM. The VIC never sees I/O, BASIC, KERNAL or the processor's
// banking. A fetch is one table lookup; the table changes only when the
// cartridge moves its lines or its ROMH bank (VicMapMemory, core/memory.h).
#pragma once

#include <cstdint>

#include "vic/vic.h"

inline uint8_t VicMemoryByte(const VicBus& bus, unsigned bankBase, unsigned address) {
    const unsigned a = (bankBase + (address & 0x3FFF)) & 0xFFFF;
    return bus.view[a >> 12][a & 0x0FFF];
}
