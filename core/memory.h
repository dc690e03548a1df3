// The processor's view of memory: 64 KB of RAM under the BASIC, KERNAL and
// character ROMs and the I/O area, selected by the low three bits of the
// processor port at $0001 (LORAM, HIRAM, CHAREN; no cartridge, so EXROM and
// GAME are high).
//
// The banking is decoded once, when $0001 is written, into seven region
// codes; a read or write is then a range test and one lookup. The chips are
// mirrored over their whole ranges: VIC-II every 64 bytes, SID every 32,
// each CIA every 16.
#pragma once

#include <cstdint>

#include "core/machine.h"

uint8_t ReadMemory(Machine& m, uint16_t address);
void WriteMemory(Machine& m, uint16_t address, uint8_t value);
void SetProcessorPort(MemoryImage& memory, uint8_t value);
void PowerOnMemory(Machine& m);
void PokeRam(Machine& m, uint16_t address, uint8_t value);
void PokeRamWord(Machine& m, uint16_t address, uint16_t value);

// ROM file names inside the ROM folder.
constexpr const char* kBasicRomFile = "basic.901226-01.bin";
constexpr const char* kCharacterRomFile = "characters.901225-01.bin";
constexpr const char* kKernalRomFile = "kernal.901227-03.bin";
