// Cartridges on the expansion port. Each hardware type is a small module of
// its own (cart/type_*.cpp) behind one interface: reset, reads and writes in
// the I/O areas $DE00-$DEFF and $DF00-$DFFF, reads of ROML ($8000-$9FFF) and
// ROMH ($A000-$BFFF, or $E000-$FFFF in Ultimax mode), writes to them in
// Ultimax mode, and the EXROM and GAME lines in CartState::lines. Adding a
// type is one file and one line of kCartTypes.
//
// The memory map (core/memory.cpp) decodes the lines with the processor
// port and calls these functions with the address as the processor gives it.
// After any call it compares the lines with the ones it decoded, so a type
// only changes CartState::lines.
//
// Emulated: banking, the lines, EasyFlash's RAM and its flash chips' command
// protocol (programming and erasing complete at once), GMod2's EEPROM, the
// Epyx FastLoad's capacitor (it switches the cartridge off 512 cycles after
// the last access, noticed at the next read of $8000-$9FFF). Not emulated:
// no supported type drives NMI or IRQ, so the lines are not wired.
//
// Calling order: CartInsert with the image from files/crt.h, CartReset at
// every power-on; the access functions while the machine runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cart/cart_state.h"

constexpr uint32_t kCartBankSize = 8192;

// One CHIP packet as the .crt file held it, for writing the file back.
struct CartPacket {
    uint16_t chipType = 0;  // 0 ROM, 1 RAM, 2 flash, 3 EEPROM
    uint16_t bank = 0;
    uint16_t loadAddress = 0;
    uint16_t size = 0;
};

// The cartridge's contents and where they came from: host-side, never
// saved in a state (the .crt file holds them).
struct CartImage {
    std::string path;      // the .crt file
    std::string name;      // from its header
    uint16_t hardwareType = 0;
    uint8_t exromLow = 0;  // the header's EXROM and GAME lines (1 = low)
    uint8_t gameLow = 0;
    std::vector<uint8_t> header;        // the file's header as read, for writing it back
    std::vector<CartPacket> packets;    // in file order
    // ROML and ROMH contents, kCartBankSize bytes per bank; bankMask + 1
    // banks each (a power of two), $FF where the file put nothing.
    std::vector<uint8_t> roml;
    std::vector<uint8_t> romh;
    uint32_t bankMask = 0;
    uint32_t banksInFile = 0;  // highest bank in the file + 1
    uint8_t flashWritten = 0;  // set when a flash byte changed since it was read
    // Where hardwareType stands in the type table, looked up when the
    // cartridge goes in or is reset (kNoCartType: a type without an entry),
    // so that no access searches the table. One byte, in the record's
    // padding: the records after it keep their places.
    uint8_t typeIndex = 0xFF;
    // GMod2: the EEPROM's words as its file beside the .crt holds them (or
    // as the cartridge came in without one), to write the file only when
    // they changed.
    std::vector<uint8_t> eepromOnFile;
    const int64_t* clock = nullptr;  // the processor's cycle counter, for the Epyx FastLoad
};

struct CartType {
    uint16_t hardwareType;
    const char* name;
    // Each 8 KB bank shows at ROML and ROMH alike, whatever load address the
    // file gave it (Ocean).
    uint8_t sameBankBoth;
    // Packets this type can hold: empty when fine, else why not.
    std::string (*check)(const CartImage& image);
    void (*reset)(CartState& cart, const CartImage& image);
    // $DE00-$DFFF; a negative result: the cartridge doesn't drive the bus
    // there, and the read gives what the VIC-II last fetched.
    int (*readIo)(CartState& cart, CartImage& image, uint16_t address);
    void (*writeIo)(CartState& cart, CartImage& image, uint16_t address, uint8_t value);
    // ROML reads; a negative result hands the read to the RAM underneath.
    int (*readRoml)(CartState& cart, CartImage& image, uint16_t address);
    uint8_t (*readRomh)(CartState& cart, CartImage& image, uint16_t address);
    void (*writeRom)(CartState& cart, CartImage& image, uint16_t address, uint8_t value);  // Ultimax
};

// The type of a hardware type number; nullptr for one not supported.
const CartType* FindCartType(uint16_t hardwareType);
constexpr uint8_t kNoCartType = 0xFF;
// The entry the image's type was looked up as (CartInsert, CartReset), or
// null.
const CartType* CartTypeOf(const CartImage& image);
// "Magic Desk" etc., or "type N" for one not supported.
std::string CartTypeName(uint16_t hardwareType);

// A cartridge put into the port: RAM cleared, EEPROM erased, then reset.
// Both look up the image's type for the accesses that follow.
void CartInsert(CartState& cart, CartImage& image);
void CartReset(CartState& cart, CartImage& image);
int CartReadIo(CartState& cart, CartImage& image, uint16_t address);  // negative: open bus
void CartWriteIo(CartState& cart, CartImage& image, uint16_t address, uint8_t value);
int CartReadRoml(CartState& cart, CartImage& image, uint16_t address);
uint8_t CartReadRomh(CartState& cart, CartImage& image, uint16_t address);
void CartWriteRom(CartState& cart, CartImage& image, uint16_t address, uint8_t value);

// The 4 KB of ROMH the VIC-II sees at $3000-$3FFF of its banks in Ultimax
// mode: $1000-$1FFF of the bank ROMH shows (the chip gets the low 13
// address lines). The types that run in Ultimax mode (normal, EasyFlash)
// bank ROMH through CartState::bank. Valid until the image changes.
const uint8_t* CartVicRomh(const CartState& cart, const CartImage& image);

// Shared by the types: a byte of a bank, the bank taken modulo the banks
// there are.
inline uint8_t CartRomlByte(const CartImage& image, unsigned bank, uint16_t address) {
    return image.roml[(bank & image.bankMask) * kCartBankSize + (address & 0x1FFFu)];
}
inline uint8_t CartRomhByte(const CartImage& image, unsigned bank, uint16_t address) {
    return image.romh[(bank & image.bankMask) * kCartBankSize + (address & 0x1FFFu)];
}
// Checks shared by the types' check functions.
std::string CartCheckBanks(const CartImage& image, uint32_t maxBanks);
std::string CartCheckSizes(const CartImage& image, uint16_t size);

// GMod2's EEPROM lines: one write of chip select, clock and data in.
void CartEepromWrite(CartEeprom& eeprom, uint8_t select, uint8_t clock, uint8_t dataIn);
