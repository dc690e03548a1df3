// The cartridge types behind their one interface: what their registers do
// to the bank and the lines, and the EasyFlash flash, GMod2 EEPROM and Epyx
// capacitor in detail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cart/cart.h"

namespace {

// An image of `banks` banks with markers at $1FF0 of each bank: $10 + bank
// in ROML, $80 + bank in ROMH.
CartImage MakeImage(uint16_t type, uint32_t banks, bool exromLow = true, bool gameLow = false) {
    CartImage image;
    image.hardwareType = type;
    image.exromLow = exromLow;
    image.gameLow = gameLow;
    // The mask stands in for a modulo only when the count is a power of two: 4 banks give mask 3,
    // so bank 6 becomes 2. The tests pass 1, 2, 4 or 64.
    image.bankMask = banks - 1;
    image.roml.assign(banks * kCartBankSize, 0xFF);
    image.romh.assign(banks * kCartBankSize, 0xFF);
    for (uint32_t b = 0; b < banks; ++b) {
        // With 64 banks the ROML markers run from $10 to $4F and the ROMH ones from $80 to $BF, so
        // one byte read tells both chip and bank: bank 9 gives $19 or $89.
        image.roml[b * kCartBankSize + 0x1FF0] = static_cast<uint8_t>(0x10 + b);
        image.romh[b * kCartBankSize + 0x1FF0] = static_cast<uint8_t>(0x80 + b);
    }
    return image;
}

// Reads count as steps too, because some types change their bank or lines when I/O is merely read.
enum Access { kWrite, kRead };
struct Step {
    Access access;
    uint16_t address;
    uint8_t value;
};

struct RegisterCase {
    const char* name;
    uint16_t type;
    bool gameLow;
    // Checked straight after the insert, before the first step; bank and lines below are checked
    // only after the last step.
    uint8_t linesAtReset;
    std::vector<Step> steps;
    uint8_t bank;
    uint8_t lines;
};

TEST(CartTypes, RegistersSelectBanksAndLines) {
    const uint8_t k8 = kLineExrom;
    const uint8_t k16 = kLineExrom | kLineGame;
    // The Fun Play value $39 is 0011 1001: bits 3-5 give 7 and bit 0 adds 8, hence bank 15. In the
    // Super Games lock case $0A selects bank 2 and sets bit 3, so the later $05 changes nothing.
    const RegisterCase cases[] = {
        {"Ocean, low six bits", 5, true, k16, {{kWrite, 0xDE00, 0x45}}, 5, k16},
        {"Fun Play, bits 3-5 and 0", 7, false, k8, {{kWrite, 0xDE00, 0x39}}, 15, k8},
        {"Fun Play off with $86", 7, false, k8, {{kWrite, 0xDE00, 0x86}}, 0, 0},
        {"Super Games locked by bit 3", 8, false, k16, {{kWrite, 0xDF00, 0x0A}, {kWrite, 0xDF00, 0x05}}, 2, k16},
        {"Super Games off with bit 2", 8, false, k16, {{kWrite, 0xDF00, 0x05}}, 1, 0},
        {"Super Games ignores I/O 1", 8, false, k16, {{kWrite, 0xDE00, 0x03}}, 0, k16},
        {"System 3, the address counts", 15, false, k8, {{kWrite, 0xDE05, 0x00}}, 5, k8},
        {"System 3 off by a read", 15, false, k8, {{kWrite, 0xDE05, 0x00}, {kRead, 0xDE00, 0}}, 5, 0},
        {"Dinamic, bank by a read", 17, false, k8, {{kRead, 0xDE07, 0}}, 7, k8},
        {"Magic Desk, bank", 19, false, k8, {{kWrite, 0xDE00, 0x05}}, 5, k8},
        {"Magic Desk off with bit 7", 19, false, k8, {{kWrite, 0xDE00, 0x85}}, 5, 0},
        {"Magic Desk ignores I/O 2", 19, false, k8, {{kWrite, 0xDF00, 0x85}}, 0, k8},
        {"Simons' BASIC 8 KB by a read", 4, true, k16, {{kRead, 0xDE00, 0}}, 0, k8},
        {"Simons' BASIC 16 KB by a write", 4, true, k16, {{kRead, 0xDE00, 0}, {kWrite, 0xDE00, 0}}, 0, k16},
        {"EasyFlash 16 KB", 32, false, kLineGame, {{kWrite, 0xDE02, 0x87}, {kWrite, 0xDE00, 0x2A}}, 42, k16},
        {"EasyFlash 8 KB", 32, false, kLineGame, {{kWrite, 0xDE02, 0x06}}, 0, k8},
        {"EasyFlash off", 32, false, kLineGame, {{kWrite, 0xDE02, 0x04}}, 0, 0},
        {"EasyFlash jumper holds GAME", 32, false, kLineGame, {{kWrite, 0xDE02, 0x02}}, 0, k16},
        {"GMod2 bank, bit 6 off", 60, false, k8, {{kWrite, 0xDE00, 0x45}}, 5, 0},
        {"GMod2 EEPROM lines keep the bank", 60, false, k8, {{kWrite, 0xDE00, 0x03}, {kWrite, 0xDE00, 0xE0}}, 3, k8},
    };
    for (const RegisterCase& c : cases) {
        // EXROM is passed as low in each case, yet EasyFlash is expected to start with GAME alone:
        // its start lines come from the type, not from the image.
        CartImage image = MakeImage(c.type, 64, true, c.gameLow);
        CartState cart{};
        CartInsert(cart, image);
        EXPECT_EQ(cart.lines, c.linesAtReset) << c.name;
        for (const Step& step : c.steps) {
            if (step.access == kWrite) {
                CartWriteIo(cart, image, step.address, step.value);
            } else {
                (void)CartReadIo(cart, image, step.address);
            }
        }
        EXPECT_EQ(cart.bank, c.bank) << c.name;
        EXPECT_EQ(cart.lines, c.lines) << c.name;
    }
}

// The type is looked up once, when the cartridge goes in (and at a reset):
// the accesses go to the entry found then, whatever hardwareType says later.
TEST(CartTypes, AccessesGoToTheTypeLookedUpWhenTheCartridgeWentIn) {
    CartImage image = MakeImage(19, 4);  // Magic Desk: $DE00 selects the bank
    CartState cart;
    CartInsert(cart, image);
    ASSERT_EQ(CartTypeOf(image), FindCartType(19));
    image.hardwareType = 9999;  // no type at all
    CartWriteIo(cart, image, 0xDE00, 0x02);
    EXPECT_EQ(cart.bank, 2) << "still the Magic Desk looked up at the insert";
    CartReset(cart, image);
    EXPECT_EQ(CartTypeOf(image), nullptr) << "a reset looks it up again";
    // The bank was 2 before the reset, so the 0 below shows both that the reset cleared it and
    // that this write of 3 reached no register.
    CartWriteIo(cart, image, 0xDE00, 0x03);
    EXPECT_EQ(cart.bank, 0) << "no type: nothing answers in I/O";
}

TEST(CartTypes, BanksBeyondTheImageWrapAround) {
    CartImage image = MakeImage(19, 4);
    CartState cart{};
    CartInsert(cart, image);
    CartWriteIo(cart, image, 0xDE00, 6);  // bank 6 of 4: bank 2
    EXPECT_EQ(CartReadRoml(cart, image, 0x9FF0), 0x12);
}

TEST(CartTypes, ZaxxonReadsOfRomlChooseTheRomhBank) {
    CartImage image = MakeImage(18, 2, true, true);
    // Offset $0123 lies in the lower 4 KB; the read at $9123 would be offset $1123 and finds this
    // byte only through the mirror.
    image.roml[0x0123] = 0x5A;
    CartState cart{};
    CartInsert(cart, image);
    // The order matters: a ROML read at $9xxx selects ROMH bank 1 and one at $8xxx bank 0, so each
    // ROMH check depends on the read just before it.
    EXPECT_EQ(CartReadRoml(cart, image, 0x9123), 0x5A) << "4 KB mirrored";
    EXPECT_EQ(CartReadRomh(cart, image, 0xBFF0), 0x81);
    EXPECT_EQ(CartReadRoml(cart, image, 0x8123), 0x5A);
    EXPECT_EQ(CartReadRomh(cart, image, 0xBFF0), 0x80);
}

TEST(CartTypes, EpyxFastLoadSwitchesOffWhenItsCapacitorRunsEmpty) {
    CartImage image = MakeImage(10, 1);
    image.roml[0x1F42] = 0x77;
    int64_t clock = 1000;
    // The image keeps a pointer to this local, so the test moves time by hand and the variable
    // must live as long as the image is used.
    image.clock = &clock;
    CartState cart{};
    CartInsert(cart, image);
    clock += 400;
    EXPECT_EQ(CartReadRoml(cart, image, 0x9FF0), 0x10);
    // The clock is now 800 past the insert but only 400 past the last read, so passing here proves
    // that a ROML read recharges the capacitor.
    clock += 400;  // 400 after the last read: still charged
    EXPECT_EQ(CartReadRoml(cart, image, 0x9FF0), 0x10);
    clock += 600;
    // A negative result means that the cartridge does not answer. The same read also drops the
    // lines, which the next check relies on.
    EXPECT_LT(CartReadRoml(cart, image, 0x9FF0), 0) << "the read finds the RAM";
    EXPECT_EQ(cart.lines, 0);
    EXPECT_EQ(CartReadIo(cart, image, 0xDF42), 0x77) << "I/O 2 shows the ROM's last page, on or off";
    (void)CartReadIo(cart, image, 0xDE00);
    // The read of I/O 1 just above recharged the capacitor and brought the ROM back.
    EXPECT_EQ(cart.lines, kLineExrom);
}

// Writes in Ultimax mode, through the command sequences.
void FlashCommand(CartState& cart, CartImage& image, uint16_t base, std::initializer_list<uint8_t> values) {
    // Three writes make a plain command and a second group of three extends it for an erase, so at
    // most six values fit. The base picks the chip: $8000 for ROML, $E000 for ROMH.
    const uint16_t addresses[] = {0x555, 0x2AA, 0x555, 0x555, 0x2AA, 0x555};
    int i = 0;
    for (const uint8_t value : values) {
        CartWriteRom(cart, image, static_cast<uint16_t>(base + addresses[i++]), value);
    }
}

TEST(EasyFlashChips, ProgramClearsBitsEraseSetsASectorAndIdsShow) {
    CartImage image = MakeImage(32, 64, false, false);
    CartState cart{};
    CartInsert(cart, image);
    CartWriteIo(cart, image, 0xDE00, 9);

    FlashCommand(cart, image, 0xE000, {0xAA, 0x55, 0x90});
    EXPECT_EQ(CartReadRomh(cart, image, 0xE000), 0x01);
    EXPECT_EQ(CartReadRomh(cart, image, 0xE001), 0xA4);
    EXPECT_EQ(CartReadRoml(cart, image, 0x9FF0), 0x19) << "the other chip reads data";
    // $F0 leaves the ID mode; without it the next read would still not return the marker.
    CartWriteRom(cart, image, 0xE000, 0xF0);
    EXPECT_EQ(CartReadRomh(cart, image, 0xFFF0), 0x89);

    FlashCommand(cart, image, 0x8000, {0xAA, 0x55, 0xA0});
    // Here $F0 is data, not the reset command, because the chip is waiting for the byte to
    // program.
    CartWriteRom(cart, image, 0x8100, 0xF0);
    EXPECT_EQ(image.flashWritten, 1);
    FlashCommand(cart, image, 0x8000, {0xAA, 0x55, 0xA0});
    // The old $F0 and the new $3C are ANDed: 1111 0000 and 0011 1100 leave 0011 0000, $30.
    CartWriteRom(cart, image, 0x8100, 0x3C);
    EXPECT_EQ(CartReadRoml(cart, image, 0x8100), 0x30) << "programming only clears bits";
    CartWriteRom(cart, image, 0x8100, 0x00);
    EXPECT_EQ(CartReadRoml(cart, image, 0x8100), 0x30) << "a write outside a command changes nothing";

    // Only five of the six erase writes are sent here; the sixth must carry $30 to an address in
    // the sector to be erased, with its bank selected.
    FlashCommand(cart, image, 0x8000, {0xAA, 0x55, 0x80, 0xAA, 0x55});
    CartWriteRom(cart, image, 0x8000, 0x30);  // the sector of banks 8-15
    EXPECT_EQ(CartReadRoml(cart, image, 0x8100), 0xFF);
    EXPECT_EQ(CartReadRoml(cart, image, 0x9FF0), 0xFF);
    EXPECT_EQ(image.roml[7 * kCartBankSize + 0x1FF0], 0x17) << "bank 7 is in the sector before";
    EXPECT_EQ(image.roml[16 * kCartBankSize + 0x1FF0], 0x20) << "bank 16 in the one after";
    EXPECT_EQ(image.romh[9 * kCartBankSize + 0x1FF0], 0x89) << "the ROMH chip untouched";
}

TEST(EasyFlashChips, RamAtDf00KeepsItsContentsThroughAReset) {
    CartImage image = MakeImage(32, 64, false, false);
    CartState cart{};
    CartInsert(cart, image);
    CartWriteIo(cart, image, 0xDF10, 0x99);
    // Moves the lines away from Ultimax, so that finding them there again after the reset proves
    // something.
    CartWriteIo(cart, image, 0xDE02, 0x87);
    CartReset(cart, image);
    EXPECT_EQ(CartReadIo(cart, image, 0xDF10), 0x99);
    EXPECT_EQ(cart.lines, kLineGame) << "Ultimax again";
}

// The 93C86 driven through GMod2's $DE00 as a program would.
struct EepromDriver {
    CartState& cart;
    CartImage& image;
    void Lines(int select, int clock, int data) {
        // Bit 7 stays set, bit 6 is select, bit 5 clock and bit 4 data in: selected with clock and
        // data high gives $F0, deselected $80.
        CartWriteIo(cart, image, 0xDE00, static_cast<uint8_t>(0x80 | (select << 6) | (clock << 5) | (data << 4)));
    }
    void Bit(int data) {
        // The data is set up while the clock is low, since the chip takes the bit on the rising
        // edge.
        Lines(1, 0, data);
        Lines(1, 1, data);
    }
    void Bits(uint32_t value, int count) {
        // The highest bit goes first, so 0b110 is sent as 1, 1, 0.
        for (int i = count - 1; i >= 0; --i) Bit((value >> i) & 1);
    }
    int Out() { return CartReadIo(cart, image, 0xDE00) >> 7; }
    void Deselect() { Lines(0, 0, 0); }
    uint16_t Read(unsigned address) {
        // A start bit and the read opcode 10, then ten address bits for 1024 words.
        Bits(0b110, 3);
        Bits(address, 10);
        EXPECT_EQ(Out(), 0) << "the dummy bit";
        uint16_t word = 0;
        for (int i = 0; i < 16; ++i) {
            // Each clock pulse brings out the next bit, so the pulse must precede the sampling;
            // the 0 sent in means nothing here.
            Bit(0);
            word = static_cast<uint16_t>((word << 1) | Out());
        }
        Deselect();
        return word;
    }
    void Write(unsigned address, uint16_t word) {
        Bits(0b101, 3);
        Bits(address, 10);
        Bits(word, 16);
        // Dropping select ends the command, and the chip stores the word only then.
        Deselect();
    }
};

TEST(Gmod2Eeprom, WritesOnlyWhenEnabledAndReadsBack) {
    CartImage image = MakeImage(60, 64);
    CartState cart{};
    CartInsert(cart, image);
    EepromDriver e{cart, image};
    EXPECT_EQ(e.Read(5), 0xFFFF) << "erased";
    e.Write(5, 0xBEEF);
    EXPECT_EQ(e.Read(5), 0xFFFF) << "writes start disabled";
    e.Bits(0b100, 3);
    // Opcode 00 takes its meaning from the top two address bits; $300 sets both, which enables
    // writes until they are disabled again.
    e.Bits(0x300, 10);  // EWEN
    e.Deselect();
    e.Write(5, 0xBEEF);
    // The last word has all ten address bits set, so a lost address bit would show up as a wrong
    // word.
    e.Write(1023, 0x1234);
    EXPECT_EQ(e.Read(5), 0xBEEF);
    EXPECT_EQ(e.Read(1023), 0x1234);
    CartReset(cart, image);
    EXPECT_EQ(e.Read(5), 0xBEEF) << "kept through a reset";
}

}  // namespace
