// The cartridge on the expansion port: its saved state as one record.
//
// The record is the block a state file appends after the machine's six when
// a cartridge is in, so its layout is a file format (little-endian, like all
// state records). The ROM and flash contents are not part of it: they belong
// to the cartridge image (cart/cart.h), which the .crt file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// CartState::lines bits: the expansion port's two lines, set while the
// cartridge pulls them low.
enum CartLine : uint8_t {
    kLineExrom = 1,
    kLineGame = 2,
};

#pragma pack(push, 1)
// The serial EEPROM of a GMod2 (a 93C86: 1024 words of 16 bits, Microwire).
struct CartEeprom {
    uint8_t select;        // chip select as last written
    uint8_t clock;         // clock line as last written
    uint8_t dataOut;       // DO as the chip drives it (1 = high)
    uint8_t writeEnabled;  // after EWEN, until EWDS
    uint8_t bitCount;      // bits shifted in since the start bit
    uint8_t phase;         // CartEepromPhase
    uint16_t address;      // word address of the command
    uint32_t shiftIn;      // bits of the command (and data) so far
    uint16_t shiftOut;     // word being read out
    uint8_t outBits;       // bits of shiftOut still to send
    uint8_t reserved15;
    uint8_t words[2048];   // 1024 words, low byte first
};

struct CartState {
    uint16_t hardwareType;  // the .crt type number
    uint8_t lines;          // CartLine bits
    uint8_t bank;           // ROML bank (and ROMH, where one register drives both)
    uint8_t romhBank;       // ROMH bank where it is chosen apart (Zaxxon)
    uint8_t control;        // EasyFlash $DE02; Super Games' write lock; Magic Desk's last write
    uint8_t flashState[2];  // EasyFlash: command progress of the ROML and ROMH flash chips
    int64_t chargedUntil;   // Epyx FastLoad: the cycle its capacitor runs empty
    uint8_t ram[256];       // EasyFlash: the RAM at $DF00-$DFFF
    CartEeprom eeprom;      // GMod2
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<CartEeprom>);
static_assert(sizeof(CartEeprom) == 2064);
static_assert(offsetof(CartEeprom, address) == 6);
static_assert(offsetof(CartEeprom, shiftIn) == 8);
static_assert(offsetof(CartEeprom, shiftOut) == 12);
static_assert(offsetof(CartEeprom, words) == 16);
static_assert(std::is_trivially_copyable_v<CartState>);
static_assert(sizeof(CartState) == 2336);
static_assert(offsetof(CartState, lines) == 2);
static_assert(offsetof(CartState, bank) == 3);
static_assert(offsetof(CartState, romhBank) == 4);
static_assert(offsetof(CartState, control) == 5);
static_assert(offsetof(CartState, flashState) == 6);
static_assert(offsetof(CartState, chargedUntil) == 8);
static_assert(offsetof(CartState, ram) == 16);
static_assert(offsetof(CartState, eeprom) == 272);
