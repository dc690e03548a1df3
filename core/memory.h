// The processor's view of memory: 64 KB of RAM under the BASIC, KERNAL and
// character ROMs, the I/O area and a cartridge's ROML and ROMH, selected by
// the low three bits of the processor port at $0001 (LORAM, HIRAM, CHAREN)
// with the expansion port's EXROM and GAME lines (8 KB, 16 KB and Ultimax
// modes; both high without a cartridge). $DE00-$DEFF and $DF00-$DFFF (I/O 1
// and 2) belong to the cartridge.
//
// The banking is decoded once, when $0001 is written or the cartridge moves
// its lines, into seven region codes; a read or write is then a range test
// and one lookup. The chips are
// mirrored over their whole ranges: VIC-II every 64 bytes, SID every 32,
// each CIA every 16.
#pragma once

#include <cstdint>

#include "core/machine.h"

// ReadMemory and WriteMemory are defined inline at the end of this header.
// The parts of ReadMemory and WriteMemory off the RAM path: ROMs, the I/O
// area and region codes that make no sense.
uint8_t ReadMemoryBanked(Machine& m, uint16_t address);
void WriteMemoryBanked(Machine& m, uint16_t address, uint8_t value);
void SetProcessorPort(MemoryImage& memory, uint8_t value);
// Decodes the banking again from the last port value and the cartridge's
// lines: after attaching, detaching or a state load.
void UpdateBanking(Machine& m);
void PowerOnMemory(Machine& m);
uint8_t PowerOnRamByte(uint16_t address);  // what RAM holds at power-on
void PokeRam(Machine& m, uint16_t address, uint8_t value);
void PokeRamWord(Machine& m, uint16_t address, uint16_t value);

// ROM file names inside the ROM folder.
constexpr const char* kBasicRomFile = "basic.901226-01.bin";
constexpr const char* kCharacterRomFile = "characters.901225-01.bin";
constexpr const char* kKernalRomFile = "kernal.901227-03.bin";
// The images in the order power-on loads them, indexing Machine::romSources.
enum RomImage : int { kRomBasic = 0, kRomCharacters = 1, kRomKernal = 2, kRomImageCount = 3 };
constexpr const char* kRomFileNames[kRomImageCount] = {kBasicRomFile, kCharacterRomFile, kKernalRomFile};

// Which BankRegion each 4 KB page belongs to.
inline constexpr uint8_t kRegionOfPage[16] = {
    kBank0000, kBank1000, kBank1000, kBank1000, kBank1000, kBank1000, kBank1000, kBank1000,
    kBank8000, kBank8000, kBankA000, kBankA000, kBankC000, kBankD000, kBankE000, kBankE000,
};

// ReadMemory and WriteMemory run several times per instruction, so their RAM
// path is inline here; everything else goes out of line.
inline uint8_t ReadMemory(Machine& m, uint16_t address) {
    const uint8_t code = m.memory.bankConfig[kRegionOfPage[address >> 12]];
    if (code == kRegionRam) return m.memory.ram[address];
    // A waiting program spends its time in the KERNAL, so that path stays
    // inline too.
    if (code == kRegionKernal && address >= 0xE000) return m.memory.kernalRom[address & 0x1FFF];
    return ReadMemoryBanked(m, address);
}

inline void WriteMemory(Machine& m, uint16_t address, uint8_t value) {
    if (address == 0x0001) {
        SetProcessorPort(m.memory, value);
    } else if (const uint8_t code = m.memory.bankConfig[kRegionOfPage[address >> 12]];
               (code == kRegionIo) | (code >= kRegionUltimaxRoml)) [[unlikely]] {
        WriteMemoryBanked(m, address, value);
        return;  // nothing reaches the RAM underneath
    }
    // Writes under a ROM land in RAM and show once the ROM is banked out.
    m.memory.ram[address] = value;
}
