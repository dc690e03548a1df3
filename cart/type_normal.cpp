// Type 0: a plain 8 KB, 16 KB or Ultimax cartridge. No registers; the
// header's EXROM and GAME bytes set the lines for good.
#include "cart/cart_types.h"

namespace {

std::string Check(const CartImage& image) {
    std::string why = CartCheckBanks(image, 1);
    if (!why.empty()) return why;
    if (!image.exromLow && !image.gameLow) return "its EXROM and GAME lines both stay high";
    return {};
}

void Reset(CartState& cart, const CartImage& image) {
    cart.lines = static_cast<uint8_t>((image.exromLow ? kLineExrom : 0) | (image.gameLow ? kLineGame : 0));
}

}  // namespace

const CartType kCartNormal = {0, "Normal cartridge", 0, Check, Reset, nullptr, nullptr, nullptr, nullptr, nullptr};
