// The processor's view of memory: 64 KB of RAM under the BASIC, KERNAL and
// character ROMs, the I/O area and a cartridge's ROML and ROMH, selected by
// the low three lines of the processor port (LORAM, HIRAM, CHAREN) with the
// expansion port's EXROM and GAME lines (8 KB, 16 KB and Ultimax modes; both
// high without a cartridge). $DE00-$DEFF and $DF00-$DFFF (I/O 1 and 2)
// belong to the cartridge. Where nothing answers (Ultimax mode's open areas,
// I/O 1 and 2 without a cartridge or where it decodes nothing) a read gives
// the byte the VIC-II's fetch left on the data bus (VicLastFetch). The
// VIC-II's own view follows the cartridge too: in Ultimax mode it sees ROMH
// at $3000-$3FFF of its banks (vic/vic_memory.h), rewired whenever the lines
// or the cartridge's registers change.
//
// The processor port is the 6510's own, but it is answered here, as part of
// the C64's bus: $0000 is the direction register (a set bit makes that line
// an output) and $0001 the port. A write to $0001 sets the output latch
// (MemoryImage::lastPortValue); a read gives the latch on output lines and
// the line itself on input lines. The inputs are: LORAM, HIRAM and CHAREN
// pulled up (an input there reads 1 and banks as 1), the cassette sense on
// bit 4 (1: no button pressed, as nothing is attached), the cassette write
// and motor lines on bits 3 and 5 (low), and bits 6-7, which have no pin and
// read 0 as on a C64 that has been on for a while (the exact board holds
// bits 3, 6 and 7 charged for a while, core/exact_port.h). At the READY prompt the
// original KERNAL has left direction $2F and latch $37 ($E7 at its start),
// and $0001 reads $37.
//
// Page-zero reads must stay plain array reads, so the port keeps what it
// reads in ram[1] and the direction in ram[0], both recomputed at every
// write to $0000/$0001; the RAM underneath the two bytes is not kept apart
// (the VIC-II sees those values there). A state file holds all of it: the
// direction, the latch, what $0001 reads and the banking, consistent in any
// file this machine writes.
//
// The banking is decoded once, when $0000 or $0001 is written or the
// cartridge moves its lines, into seven region codes; a read or write is
// then a range test and one lookup. The chips are
// mirrored over their whole ranges: VIC-II every 64 bytes, SID every 32,
// each CIA every 16.
#pragma once

#include <cstdint>

#include "core/exact_port.h"
#include "core/machine.h"

// ReadMemory and WriteMemory are defined inline at the end of this header.
// The parts of ReadMemory and WriteMemory off the RAM path: ROMs, the I/O
// area and region codes that make no sense.
uint8_t ReadMemoryBanked(Machine& m, uint16_t address);
void WriteMemoryBanked(Machine& m, uint16_t address, uint8_t value);
// The same banking with the exact board's I/O chips (core/exact_io.h).
uint8_t ExactReadMemoryBanked(Machine& m, uint16_t address);
void ExactWriteMemoryBanked(Machine& m, uint16_t address, uint8_t value);
// I/O 1 and 2 ($DE00-$DFFF): the cartridge's registers, the exact board's
// open bus where it answers nothing.
uint8_t ReadCartridgeIo(Machine& m, uint16_t address);
void WriteCartridgeIo(Machine& m, uint16_t address, uint8_t value);
void WriteProcessorPort(MemoryImage& memory, uint16_t address, uint8_t value);
void SetProcessorPort(MemoryImage& memory, uint8_t lines);
// Decodes the banking again from the port and the cartridge's lines: after
// attaching, detaching or a state load.
void UpdateBanking(Machine& m);
// Wires the VIC-II's view to memory's RAM and character ROM; with
// ultimaxRomh (4 KB: $1000-$1FFF of the ROMH bank the cartridge shows) the
// Ultimax wiring.
void VicMapMemory(VicBus& bus, const MemoryImage& memory, const uint8_t* ultimaxRomh);
// A write to the SID's registers at $D400-$D7FF (the SID brought up to date
// first); while the exit-code port is on, $D7FF also takes the verdict.
void WriteSid(Machine& m, uint16_t address, uint8_t value);
// The exit-code port's part of a SID write, for both boards' SIDs.
void WriteExitCodePort(Machine& m, uint16_t address, uint8_t value);
void PowerOnMemory(Machine& m);
uint8_t PowerOnRamByte(uint16_t address);  // what RAM holds at power-on

// ROM file names inside the ROM folder.
constexpr const char* kBasicRomFile = "basic.901226-01.bin";
constexpr const char* kCharacterRomFile = "characters.901225-01.bin";
constexpr const char* kKernalRomFile = "kernal.901227-03.bin";
// The images in the order power-on loads them, indexing Machine::romImages.
enum RomImage : int { kRomBasic = 0, kRomCharacters = 1, kRomKernal = 2, kRomImageCount = 3 };
constexpr const char* kRomFileNames[kRomImageCount] = {kBasicRomFile, kCharacterRomFile, kKernalRomFile};

// Which BankRegion each 4 KB page belongs to.
inline constexpr uint8_t kRegionOfPage[16] = {
    kBank0000, kBank1000, kBank1000, kBank1000, kBank1000, kBank1000, kBank1000, kBank1000,
    kBank8000, kBank8000, kBankA000, kBankA000, kBankC000, kBankD000, kBankE000, kBankE000,
};

// ReadMemory and WriteMemory run several times per instruction, so their RAM
// path is inline here, always (the processor's bus helpers in cpu/cpu.h say
// why it is forced); everything else goes out of line.
[[gnu::always_inline]] inline uint8_t ReadMemory(Machine& m, uint16_t address) {
    const uint8_t code = m.memory.bankConfig[kRegionOfPage[address >> 12]];
    if (code == kRegionRam) return m.memory.ram[address];
    // A waiting program spends its time in the KERNAL, so that path stays
    // inline too.
    if (code == kRegionKernal && address >= 0xE000) return m.memory.kernalRom[address & 0x1FFF];
    return ReadMemoryBanked(m, address);
}

[[gnu::always_inline]] inline void WriteMemory(Machine& m, uint16_t address, uint8_t value) {
    if (address <= 0x0001) {
        WriteProcessorPort(m.memory, address, value);
        return;
    } else if (const uint8_t code = m.memory.bankConfig[kRegionOfPage[address >> 12]];
               (code == kRegionIo) | (code >= kRegionUltimaxRoml)) [[unlikely]] {
        WriteMemoryBanked(m, address, value);
        return;  // nothing reaches the RAM underneath
    }
    // Writes under a ROM land in RAM and show once the ROM is banked out.
    m.memory.ram[address] = value;
}

// The exact board's accesses: the same map, the exact chips behind $D000,
// and the processor port's charged pins (core/exact_port.h).
inline uint8_t ExactReadMemory(Machine& m, uint16_t address) {
    if (address <= 0x0001) [[unlikely]] return ExactReadProcessorPort(m, address);
    const uint8_t code = m.memory.bankConfig[kRegionOfPage[address >> 12]];
    if (code == kRegionRam) return m.memory.ram[address];
    if (code == kRegionKernal && address >= 0xE000) return m.memory.kernalRom[address & 0x1FFF];
    return ExactReadMemoryBanked(m, address);
}

inline void ExactWriteMemory(Machine& m, uint16_t address, uint8_t value) {
    if (address <= 0x0001) {
        ExactWriteProcessorPort(m, address, value);
        return;
    } else if (const uint8_t code = m.memory.bankConfig[kRegionOfPage[address >> 12]];
               (code == kRegionIo) | (code >= kRegionUltimaxRoml)) [[unlikely]] {
        ExactWriteMemoryBanked(m, address, value);
        return;
    }
    m.memory.ram[address] = value;
}
