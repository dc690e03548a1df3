// Type 19: Magic Desk / Domark / HES Australia. Up to 128 banks of 8 KB in
// 8 KB mode; a write to $DE00 selects the bank from its low seven bits, and
// bit 7 set releases EXROM (RAM at $8000) until a write without it.
#include "cart/cart_types.h"

namespace {

std::string Check(const CartImage& image) {
    std::string why = CartCheckBanks(image, 128);
    return why.empty() ? CartCheckSizes(image, 0x2000) : why;
}

void Reset(CartState& cart, const CartImage&) { cart.lines = kLineExrom; }

void WriteIo(CartState& cart, CartImage&, uint16_t address, uint8_t value) {
    if (address >= 0xDF00) return;
    cart.bank = value & 0x7F;
    cart.lines = (value & 0x80) ? 0 : kLineExrom;
}

}  // namespace

const CartType kCartMagicDesk = {19, "Magic Desk", 0, Check, Reset, nullptr, WriteIo, nullptr, nullptr, nullptr};
