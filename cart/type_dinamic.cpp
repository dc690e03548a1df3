// Type 17: Dinamic. 16 banks of 8 KB in 8 KB mode; a read of $DE00+N
// selects bank N.
#include "cart/cart_types.h"

namespace {

std::string Check(const CartImage& image) {
    std::string why = CartCheckBanks(image, 16);
    return why.empty() ? CartCheckSizes(image, 0x2000) : why;
}

void Reset(CartState& cart, const CartImage&) { cart.lines = kLineExrom; }

int ReadIo(CartState& cart, CartImage&, uint16_t address) {
    if (address < 0xDF00) cart.bank = address & 0x0F;
    return -1;
}

}  // namespace

const CartType kCartDinamic = {17, "Dinamic", 0, Check, Reset, ReadIo, nullptr, nullptr, nullptr, nullptr};
