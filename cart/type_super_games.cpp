// Type 8: Super Games. Four banks of 16 KB in 16 KB mode, chosen by writes
// to $DF00: bits 0-1 the bank, bit 2 switches the cartridge off, bit 3 locks
// the register until the next reset.
#include "cart/cart_types.h"

namespace {

std::string Check(const CartImage& image) {
    std::string why = CartCheckBanks(image, 4);
    return why.empty() ? CartCheckSizes(image, 0x4000) : why;
}

void Reset(CartState& cart, const CartImage&) { cart.lines = kLineExrom | kLineGame; }

void WriteIo(CartState& cart, CartImage&, uint16_t address, uint8_t value) {
    if (address < 0xDF00 || cart.control != 0) return;
    cart.bank = value & 3;
    cart.lines = (value & 4) ? 0 : kLineExrom | kLineGame;
    cart.control = (value >> 3) & 1;
}

}  // namespace

const CartType kCartSuperGames = {8, "Super Games", 0, Check, Reset, nullptr, WriteIo, nullptr, nullptr, nullptr};
