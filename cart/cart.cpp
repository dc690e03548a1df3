/*
 * Dispatches cartridge port accesses to the module of the cartridge's hardware type. Insertion and
 * reset resolve the type number to a table index kept in the image, and each access follows that
 * index to the type's hooks. A null hook means default behaviour: open bus for I/O reads, the
 * current bank for ROM reads, and no effect for writes. CartInsert or CartReset must therefore run
 * before the first access.
 */
#include "cart/cart.h"

#include <cstring>
#include <iterator>

#include "cart/cart_types.h"

namespace {

// Every supported type; the .crt reader refuses any other.
const CartType* const kCartTypes[] = {
    &kCartNormal, &kCartSimonsBasic, &kCartOcean, &kCartFunPlay, &kCartSuperGames, &kCartEpyxFastLoad,
    &kCartSystem3, &kCartDinamic, &kCartZaxxon, &kCartMagicDesk, &kCartEasyFlash, &kCartGmod2,
};

}  // namespace

namespace {

uint8_t FindCartTypeIndex(uint16_t hardwareType) {
    for (std::size_t i = 0; i < std::size(kCartTypes); ++i) {
        if (kCartTypes[i]->hardwareType == hardwareType) return static_cast<uint8_t>(i);
    }
    return kNoCartType;
}

}  // namespace

const CartType* FindCartType(uint16_t hardwareType) {
    const uint8_t index = FindCartTypeIndex(hardwareType);
    return index == kNoCartType ? nullptr : kCartTypes[index];
}

const CartType* CartTypeOf(const CartImage& image) {
    // The bounds check also covers kNoCartType: 255 is past the twelve entries, so it gives null.
    return image.typeIndex < std::size(kCartTypes) ? kCartTypes[image.typeIndex] : nullptr;
}

std::string CartTypeName(uint16_t hardwareType) {
    const CartType* type = FindCartType(hardwareType);
    return type ? type->name : "type " + std::to_string(hardwareType);
}

std::string CartCheckBanks(const CartImage& image, uint32_t maxBanks) {
    for (const CartPacket& packet : image.packets) {
        // Banks count from zero: with maxBanks 16, bank 15 passes and 16 is refused. An image
        // without packets passes.
        if (packet.bank >= maxBanks) {
            return "bank " + std::to_string(packet.bank) + " is out of range (this type has " +
                   std::to_string(maxBanks) + ")";
        }
    }
    return {};
}

std::string CartCheckSizes(const CartImage& image, uint16_t size) {
    for (const CartPacket& packet : image.packets) {
        if (packet.size != size) {
            return "a chip of " + std::to_string(packet.size) + " bytes where this type has " +
                   std::to_string(size);
        }
    }
    return {};
}

void CartInsert(CartState& cart, CartImage& image) {
    cart = CartState{};
    // Must precede CartReset, which carries these bytes over into the fresh state.
    for (uint8_t& byte : cart.eeprom.words) byte = 0xFF;  // an erased chip
    CartReset(cart, image);
}

// The RAM and the EEPROM keep their contents through a reset.
void CartReset(CartState& cart, CartImage& image) {
    // Everything not copied below falls back to zero, including the bank and the EEPROM's write
    // enable, so a type's reset need only set what differs.
    CartState fresh{};
    std::memcpy(fresh.ram, cart.ram, sizeof fresh.ram);
    std::memcpy(fresh.eeprom.words, cart.eeprom.words, sizeof fresh.eeprom.words);
    fresh.eeprom.dataOut = 1;
    fresh.hardwareType = image.hardwareType;
    cart = fresh;
    // Must come before CartTypeOf, which reads this index; type 17, for example, gives 7.
    image.typeIndex = FindCartTypeIndex(image.hardwareType);
    if (const CartType* type = CartTypeOf(image)) type->reset(cart, image);
}

int CartReadIo(CartState& cart, CartImage& image, uint16_t address) {
    const CartType* type = CartTypeOf(image);
    // Reads can have side effects: Dinamic switches banks here yet still returns -1.
    return type && type->readIo ? type->readIo(cart, image, address) : -1;
}

void CartWriteIo(CartState& cart, CartImage& image, uint16_t address, uint8_t value) {
    const CartType* type = CartTypeOf(image);
    if (type && type->writeIo) type->writeIo(cart, image, address, value);
}

int CartReadRoml(CartState& cart, CartImage& image, uint16_t address) {
    const CartType* type = CartTypeOf(image);
    if (type && type->readRoml) return type->readRoml(cart, image, address);
    return CartRomlByte(image, cart.bank, address);
}

uint8_t CartReadRomh(CartState& cart, CartImage& image, uint16_t address) {
    const CartType* type = CartTypeOf(image);
    if (type && type->readRomh) return type->readRomh(cart, image, address);
    return CartRomhByte(image, cart.bank, address);
}

const uint8_t* CartVicRomh(const CartState& cart, const CartImage& image) {
    // Bank 5 with bankMask 3 wraps to bank 1, giving offset 8192 + 4096 = 12288.
    return image.romh.data() + (cart.bank & image.bankMask) * kCartBankSize + 0x1000;
}

void CartWriteRom(CartState& cart, CartImage& image, uint16_t address, uint8_t value) {
    const CartType* type = CartTypeOf(image);
    if (type && type->writeRom) type->writeRom(cart, image, address, value);
}
