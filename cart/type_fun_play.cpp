// Type 7: Fun Play / Power Play. 16 banks of 8 KB in 8 KB mode; a write to
// $DE00 carries the bank in bits 3-5 with its fourth bit in bit 0; $86 (bits
// 7, 2 and 1) switches the cartridge off, a value without them back on.
#include "cart/cart_types.h"

namespace {

std::string Check(const CartImage& image) {
    std::string why = CartCheckBanks(image, 16);
    return why.empty() ? CartCheckSizes(image, 0x2000) : why;
}

void Reset(CartState& cart, const CartImage&) { cart.lines = kLineExrom; }

void WriteIo(CartState& cart, CartImage&, uint16_t address, uint8_t value) {
    if (address >= 0xDF00) return;
    cart.bank = static_cast<uint8_t>(((value >> 3) & 7) | ((value & 1) << 3));
    if ((value & 0xC6) == 0x86) cart.lines = 0;
    if ((value & 0xC6) == 0x00) cart.lines = kLineExrom;
}

}  // namespace

const CartType kCartFunPlay = {7, "Fun Play / Power Play", 0, Check, Reset, nullptr, WriteIo, nullptr, nullptr, nullptr};
