// Type 10: Epyx FastLoad. 8 KB; a capacitor keeps the cartridge on for about
// 512 cycles after each read of $8000-$9FFF or $DE00-$DEFF, after which
// EXROM goes high and RAM shows at $8000. The capacitor's discharge is
// noticed at the first read of $8000-$9FFF after it: that read already
// finds the RAM. $DF00-$DFFF always shows the last page of the ROM.
#include "cart/cart_types.h"

namespace {

constexpr int64_t kChargeCycles = 512;

int64_t Now(const CartImage& image) { return image.clock ? *image.clock : 0; }

std::string Check(const CartImage& image) {
    std::string why = CartCheckBanks(image, 1);
    return why.empty() ? CartCheckSizes(image, 0x2000) : why;
}

void Reset(CartState& cart, const CartImage& image) {
    cart.lines = kLineExrom;
    cart.chargedUntil = Now(image) + kChargeCycles;
}

int ReadIo(CartState& cart, CartImage& image, uint16_t address) {
    if (address >= 0xDF00) return CartRomlByte(image, 0, static_cast<uint16_t>(0x1F00 | (address & 0xFF)));
    cart.lines = kLineExrom;
    cart.chargedUntil = Now(image) + kChargeCycles;
    return -1;
}

int ReadRoml(CartState& cart, CartImage& image, uint16_t address) {
    const int64_t now = Now(image);
    if (now > cart.chargedUntil) {
        cart.lines = 0;
        return -1;
    }
    cart.chargedUntil = now + kChargeCycles;
    return CartRomlByte(image, 0, address);
}

}  // namespace

const CartType kCartEpyxFastLoad = {10, "Epyx FastLoad", 0, Check, Reset, ReadIo, nullptr, ReadRoml, nullptr, nullptr};
