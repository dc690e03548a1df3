// The VIC-II's view of memory, inline for the renderer and the sprite pass.
//
// The chip addresses 16 KB: only the low 14 bits of an address count, added
// to the bank the CIA2 selects. In banks 0 and 2 the character ROM answers at
// $1000-$1FFF of the bank ($1000 and $9000 of the 64 KB address space); the
// VIC never sees I/O, BASIC, KERNAL or the processor's banking.
#pragma once

#include <cstdint>

#include "core/memory_state.h"
#include "vic/vic.h"

inline uint8_t VicMemoryByte(const MemoryImage& memory, unsigned bankBase, unsigned address) {
    const unsigned a = (bankBase + (address & 0x3FFF)) & 0xFFFF;
    return ((a & 0x7000) == 0x1000) ? memory.characterRom[a & 0x0FFF] : memory.ram[a];
}
