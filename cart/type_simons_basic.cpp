// Type 4: Simons' BASIC, 16 KB. Reading $DE00 hides ROMH (8 KB mode, BASIC
// back at $A000), writing it brings ROMH back.
#include "cart/cart_types.h"

namespace {

std::string Check(const CartImage& image) { return CartCheckBanks(image, 1); }

void Reset(CartState& cart, const CartImage&) { cart.lines = kLineExrom | kLineGame; }

int ReadIo(CartState& cart, CartImage&, uint16_t address) {
    if (address < 0xDF00) cart.lines = kLineExrom;
    return -1;
}

void WriteIo(CartState& cart, CartImage&, uint16_t address, uint8_t) {
    if (address < 0xDF00) cart.lines = kLineExrom | kLineGame;
}

}  // namespace

const CartType kCartSimonsBasic = {4, "Simons' BASIC", 0, Check, Reset, ReadIo, WriteIo, nullptr, nullptr, nullptr};
