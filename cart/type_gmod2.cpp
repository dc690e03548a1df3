// Type 60: GMod2. 512 KB of ROM in 64 banks of 8 KB at $8000 (8 KB mode)
// and a 93C86 serial EEPROM of 2 KB for saved games.
//
//   $DE00 (write)  bit 7 clear: bits 0-5 the bank, bit 6 releases EXROM
//                  (cartridge off); bit 7 set: the EEPROM's lines, bit 6
//                  chip select, bit 5 clock, bit 4 data in
//   $DE00 (read)   bit 7 the EEPROM's data out
//
// The EEPROM's words live in the state record; the .crt file keeps none.
#include "cart/cart_types.h"

namespace {

std::string Check(const CartImage& image) {
    std::string why = CartCheckBanks(image, 64);
    return why.empty() ? CartCheckSizes(image, 0x2000) : why;
}

void Reset(CartState& cart, const CartImage&) { cart.lines = kLineExrom; }

int ReadIo(CartState& cart, CartImage&, uint16_t address) {
    if (address >= 0xDF00) return -1;
    return cart.eeprom.dataOut ? 0x80 : 0x00;
}

void WriteIo(CartState& cart, CartImage&, uint16_t address, uint8_t value) {
    if (address >= 0xDF00) return;
    if (value & 0x80) {
        CartEepromWrite(cart.eeprom, (value >> 6) & 1, (value >> 5) & 1, (value >> 4) & 1);
    } else {
        cart.bank = value & 0x3F;
        cart.lines = (value & 0x40) ? 0 : kLineExrom;
    }
}

}  // namespace

const CartType kCartGmod2 = {60, "GMod2", 0, Check, Reset, ReadIo, WriteIo, nullptr, nullptr, nullptr};
