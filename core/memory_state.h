// The machine's memory as one record: 64 KB of RAM, colour RAM, the three ROM
// images and the banking state the processor port and the expansion port's
// lines select.
//
// The record is also the memory block of a save-state file, byte for byte, so
// its layout is a file format. All multi-byte values in the emulator's state
// records are little-endian; the records are only ever used on little-endian
// hosts (checked below).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little,
              "state records are stored as little-endian byte images");

// Region codes held in MemoryImage::bankConfig.
enum RegionCode : uint8_t {
    kRegionRam = 0,
    kRegionIo = 1,          // chips and colour RAM, only at $D000-$DFFF
    kRegionBasic = 2,       // only at $A000-$BFFF
    kRegionKernal = 3,      // only at $E000-$FFFF
    kRegionCharacters = 4,  // only at $D000-$DFFF
    // The expansion port's cartridge. ROML is $8000-$9FFF, ROMH $A000-$BFFF
    // or, in Ultimax mode, $E000-$FFFF. Writes to kRegionRoml and
    // kRegionRomh land in the RAM underneath; in Ultimax mode they reach the
    // cartridge, and writes to an open area are lost.
    kRegionRoml = 5,
    kRegionRomh = 6,
    kRegionUltimaxRoml = 7,
    kRegionUltimaxRomh = 8,
    kRegionOpen = 9,  // Ultimax: nothing answers
};

// Index of each region in MemoryImage::bankConfig.
enum BankRegion : uint8_t {
    kBank0000 = 0,  // $0000-$0FFF
    kBank1000 = 1,  // $1000-$7FFF
    kBank8000 = 2,  // $8000-$9FFF
    kBankA000 = 3,  // $A000-$BFFF
    kBankC000 = 4,  // $C000-$CFFF
    kBankD000 = 5,  // $D000-$DFFF
    kBankE000 = 6,  // $E000-$FFFF
};

constexpr std::size_t kKernalRomSize = 8192;
constexpr std::size_t kBasicRomSize = 8192;
constexpr std::size_t kCharacterRomSize = 4096;

#pragma pack(push, 1)
struct MemoryImage {
    uint8_t ram[65536];
    uint8_t colourRam[4096];  // the memory map addresses the first 1 KB
    uint8_t kernalRom[kKernalRomSize];
    uint8_t basicRom[kBasicRomSize];
    uint8_t characterRom[kCharacterRomSize];
    uint8_t reserved16000[16384];
    uint8_t reserved1A000;
    uint8_t bankConfig[7];  // one RegionCode per BankRegion
    uint8_t expansionLines;  // CartLine bits of the cartridge's lines as decoded; 0 without one
    // The processor port's output latch: the last value written to $0001
    // (ram[0] is the direction register, ram[1] what $0001 reads).
    uint8_t lastPortValue;
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<MemoryImage>);
static_assert(sizeof(MemoryImage) == 106506);
static_assert(offsetof(MemoryImage, ram) == 0x00000);
static_assert(offsetof(MemoryImage, colourRam) == 0x10000);
static_assert(offsetof(MemoryImage, kernalRom) == 0x11000);
static_assert(offsetof(MemoryImage, basicRom) == 0x13000);
static_assert(offsetof(MemoryImage, characterRom) == 0x15000);
static_assert(offsetof(MemoryImage, reserved16000) == 0x16000);
static_assert(offsetof(MemoryImage, reserved1A000) == 0x1A000);
static_assert(offsetof(MemoryImage, bankConfig) == 0x1A001);
static_assert(offsetof(MemoryImage, expansionLines) == 0x1A008);
static_assert(offsetof(MemoryImage, lastPortValue) == 0x1A009);
