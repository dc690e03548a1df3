// Type 18: Zaxxon / Super Zaxxon. 16 KB mode: 4 KB of ROM mirrored through
// $8000-$9FFF and two 8 KB banks for $A000; reading $8000-$8FFF selects
// ROMH bank 0, reading $9000-$9FFF bank 1.
#include "cart/cart_types.h"

namespace {

std::string Check(const CartImage& image) {
    for (const CartPacket& packet : image.packets) {
        const bool low = packet.loadAddress == 0x8000 && packet.bank == 0 && packet.size <= 0x2000;
        const bool high = packet.loadAddress == 0xA000 && packet.bank < 2 && packet.size == 0x2000;
        if (!low && !high) return "a chip that does not fit a Zaxxon cartridge";
    }
    return {};
}

void Reset(CartState& cart, const CartImage&) { cart.lines = kLineExrom | kLineGame; }

int ReadRoml(CartState& cart, CartImage& image, uint16_t address) {
    cart.romhBank = (address & 0x1000) ? 1 : 0;
    return CartRomlByte(image, 0, address & 0x0FFF);
}

uint8_t ReadRomh(CartState& cart, CartImage& image, uint16_t address) {
    return CartRomhByte(image, cart.romhBank, address);
}

}  // namespace

const CartType kCartZaxxon = {18, "Zaxxon", 0, Check, Reset, nullptr, nullptr, ReadRoml, ReadRomh, nullptr};
