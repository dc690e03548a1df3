// Type 32: EasyFlash. Two 512 KB flash chips of the 29F040 kind, one for
// ROML and one for ROMH, in 64 banks of 8 KB each; 256 bytes of RAM at
// $DF00-$DFFF.
//
//   $DE00 (write)  bank, bits 0-5
//   $DE02 (write)  bit 0 GAME (1 = low), bit 1 EXROM (1 = low), bit 2 GAME
//                  from bit 0 (1) or from the boot jumper, which holds it low
//                  (0: Ultimax at power-on, booting from bank 0's ROMH),
//                  bit 7 the LED
//   both read back as open bus.
//
// The chips listen to writes in Ultimax mode only, when the PLA selects them
// for writes too: the unlock sequence $AA to $555, $55 to $2AA (the low 11
// address bits count), then $A0 and a byte to program (bits can only be
// cleared), $80, $AA, $55 and $30 to a sector address to erase its 64 KB, or
// $10 to $555 to erase the chip; $90 shows the maker and device codes, $F0
// returns to reading. Programming and erasing finish at once, so a program
// polling for the end finds its data at the first read.
#include "cart/cart_types.h"

namespace {

enum FlashPhase : uint8_t {
    kFlashRead,
    kFlashUnlocked1,
    kFlashUnlocked2,
    kFlashProgram,
    kFlashErase1,
    kFlashErase2,
    kFlashErase3,
    kFlashAutoselect,
};

constexpr uint32_t kChipBanks = 64;
constexpr uint32_t kSectorSize = 0x10000;

std::string Check(const CartImage& image) {
    std::string why = CartCheckBanks(image, kChipBanks);
    if (!why.empty()) return why;
    for (const CartPacket& packet : image.packets) {
        if (packet.size != 0x2000 || (packet.loadAddress != 0x8000 && packet.loadAddress != 0xA000 &&
                                      packet.loadAddress != 0xE000)) {
            return "a chip that is not an 8 KB bank of ROML or ROMH";
        }
    }
    return {};
}

void SetLines(CartState& cart) {
    const bool game = (cart.control & 4) ? (cart.control & 1) != 0 : true;
    cart.lines = static_cast<uint8_t>(((cart.control & 2) ? kLineExrom : 0) | (game ? kLineGame : 0));
}

void Reset(CartState& cart, const CartImage&) {
    cart.control = 0;
    SetLines(cart);
}

int ReadIo(CartState& cart, CartImage&, uint16_t address) {
    return address >= 0xDF00 ? cart.ram[address & 0xFF] : -1;
}

void WriteIo(CartState& cart, CartImage&, uint16_t address, uint8_t value) {
    if (address >= 0xDF00) {
        cart.ram[address & 0xFF] = value;
    } else if ((address & 2) == 0) {  // $DE00, mirrored on every other pair
        cart.bank = value & 0x3F;
    } else {
        cart.control = value & 0x87;
        SetLines(cart);
    }
}

uint8_t* Chip(CartImage& image, int chip) { return chip == 0 ? image.roml.data() : image.romh.data(); }

uint32_t FlashOffset(const CartState& cart, uint16_t address) {
    return (cart.bank % kChipBanks) * kCartBankSize + (address & 0x1FFFu);
}

uint8_t ReadChip(CartState& cart, CartImage& image, int chip, uint16_t address) {
    if (cart.flashState[chip] == kFlashAutoselect) {
        switch (address & 3) {
        case 0: return 0x01;  // AMD
        case 1: return 0xA4;  // 29F040
        default: return 0x00;  // no sector protected
        }
    }
    return Chip(image, chip)[FlashOffset(cart, address)];
}

void WriteChip(CartState& cart, CartImage& image, int chip, uint16_t address, uint8_t value) {
    uint8_t& phase = cart.flashState[chip];
    const unsigned command = address & 0x7FF;
    const uint32_t offset = FlashOffset(cart, address);
    uint8_t* bytes = Chip(image, chip);
    if (phase == kFlashProgram) {
        const uint8_t programmed = static_cast<uint8_t>(bytes[offset] & value);
        if (programmed != bytes[offset]) image.flashWritten = 1;
        bytes[offset] = programmed;
        phase = kFlashRead;
        return;
    }
    if (value == 0xF0) {
        phase = kFlashRead;
        return;
    }
    switch (phase) {
    case kFlashRead:
    case kFlashAutoselect:
        if (command == 0x555 && value == 0xAA) phase = kFlashUnlocked1;
        break;
    case kFlashUnlocked1:
    case kFlashErase2:
        phase = (command == 0x2AA && value == 0x55) ? phase + 1 : kFlashRead;
        break;
    case kFlashUnlocked2:
        phase = kFlashRead;
        if (command == 0x555 && value == 0xA0) phase = kFlashProgram;
        if (command == 0x555 && value == 0x80) phase = kFlashErase1;
        if (command == 0x555 && value == 0x90) phase = kFlashAutoselect;
        break;
    case kFlashErase1:
        phase = (command == 0x555 && value == 0xAA) ? kFlashErase2 : kFlashRead;
        break;
    case kFlashErase3: {
        phase = kFlashRead;
        uint32_t start = 0;
        uint32_t size = 0;
        if (value == 0x30) {
            start = offset & ~(kSectorSize - 1);
            size = kSectorSize;
        } else if (command == 0x555 && value == 0x10) {
            size = kChipBanks * kCartBankSize;
        }
        for (uint32_t i = start; i < start + size; ++i) {
            if (bytes[i] != 0xFF) image.flashWritten = 1;
            bytes[i] = 0xFF;
        }
        break;
    }
    default:
        phase = kFlashRead;
        break;
    }
}

int ReadRoml(CartState& cart, CartImage& image, uint16_t address) { return ReadChip(cart, image, 0, address); }

uint8_t ReadRomh(CartState& cart, CartImage& image, uint16_t address) { return ReadChip(cart, image, 1, address); }

void WriteRom(CartState& cart, CartImage& image, uint16_t address, uint8_t value) {
    if (address >= 0x8000 && address < 0xA000) WriteChip(cart, image, 0, address, value);
    if (address >= 0xE000) WriteChip(cart, image, 1, address, value);
}

}  // namespace

const CartType kCartEasyFlash = {32, "EasyFlash", 0, Check, Reset, ReadIo, WriteIo, ReadRoml, ReadRomh, WriteRom};
