// Type 5: Ocean type 1. Up to 64 banks of 8 KB; a write to $DE00 selects the
// bank from its low six bits. The bank shows at $8000 and, in 16 KB mode, at
// $A000 as well (the file gives the upper banks the load address $A000).
#include "cart/cart_types.h"

namespace {

std::string Check(const CartImage& image) {
    std::string why = CartCheckBanks(image, 64);
    return why.empty() ? CartCheckSizes(image, 0x2000) : why;
}

void Reset(CartState& cart, const CartImage& image) {
    cart.lines = static_cast<uint8_t>(kLineExrom | (image.gameLow ? kLineGame : 0));
}

void WriteIo(CartState& cart, CartImage&, uint16_t address, uint8_t value) {
    if (address < 0xDF00) cart.bank = value & 0x3F;
}

}  // namespace

const CartType kCartOcean = {5, "Ocean type 1", 1, Check, Reset, nullptr, WriteIo, nullptr, nullptr, nullptr};
