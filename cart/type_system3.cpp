// Type 15: C64 Game System / System 3. Up to 64 banks of 8 KB in 8 KB mode;
// a write to $DE00+N selects bank N (the address, not the value, counts) and
// switches the cartridge on, a read of $DE00-$DEFF switches it off.
#include "cart/cart_types.h"

namespace {

std::string Check(const CartImage& image) {
    std::string why = CartCheckBanks(image, 64);
    return why.empty() ? CartCheckSizes(image, 0x2000) : why;
}

void Reset(CartState& cart, const CartImage&) { cart.lines = kLineExrom; }

int ReadIo(CartState& cart, CartImage&, uint16_t address) {
    if (address < 0xDF00) cart.lines = 0;
    return -1;
}

void WriteIo(CartState& cart, CartImage&, uint16_t address, uint8_t) {
    if (address >= 0xDF00) return;
    cart.bank = address & 0x3F;
    cart.lines = kLineExrom;
}

}  // namespace

const CartType kCartSystem3 = {15, "System 3", 0, Check, Reset, ReadIo, WriteIo, nullptr, nullptr, nullptr};
