// The register file: what each register keeps, decodes and reads back, and
// the interrupt status and enable rules.
#include "core/interrupt_wiring.h"
#include "cpu/cpu_state.h"
#include "tests/vic/vic_fixture.h"

namespace {

using VicRegisters = VicFixture;


// Bits with nothing behind them read 1: $D016 bits 6-7, $D018 bit 0, $D019
// bits 4-6, $D01A bits 4-7, the colour registers' high nibbles, and all of
// $D02F-$D03F.
uint8_t UnusedBits(unsigned reg) {
    switch (reg) {
    case 0x16: return 0xC0;
    case 0x18: return 0x01;
    case 0x19: return 0x70;
    case 0x1A: return 0xF0;
    default: return reg >= 0x2F ? 0xFF : reg >= 0x20 ? 0xF0 : 0x00;
    }
}

TEST_F(VicRegisters, AfterResetEveryRegisterReadsZeroExceptUnusedBits) {
    for (unsigned reg = 0; reg < 64; ++reg) {
        const uint8_t expected = UnusedBits(reg);
        EXPECT_EQ(Read(reg), expected) << "register $" << std::hex << reg;
    }
    EXPECT_EQ(vic.cycle, 1);
    EXPECT_EQ(int64_t{vic.rasterLine}, 0);
    EXPECT_EQ(uint16_t{vic.charBase}, 0xD000);
    EXPECT_EQ(uint16_t{vic.screenBase}, 0x0400);
    EXPECT_EQ(vic.displayEnable, 1);
    EXPECT_EQ(int64_t{vic.reservedB0D}, 63);
}

struct ReadBackCase {
    unsigned reg;
    uint8_t written;
    uint8_t read;
};

class RegisterReadBack : public VicFixture, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(RegisterReadBack, WriteThenRead) {
    const ReadBackCase c = GetParam();
    Write(c.reg, c.written);
    EXPECT_EQ(Read(c.reg), c.read);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RegisterReadBack,
    ::testing::Values(ReadBackCase{0x00, 0xA5, 0xA5}, ReadBackCase{0x0F, 0x5A, 0x5A},  // sprite X/Y
                      ReadBackCase{0x10, 0x81, 0x81}, ReadBackCase{0x15, 0xFF, 0xFF},
                      ReadBackCase{0x16, 0x08, 0xC8}, ReadBackCase{0x16, 0x37, 0xF7},
                      ReadBackCase{0x17, 0x42, 0x42}, ReadBackCase{0x18, 0x14, 0x15},
                      ReadBackCase{0x18, 0xFF, 0xFF}, ReadBackCase{0x1A, 0x05, 0xF5},
                      ReadBackCase{0x1A, 0xFF, 0xFF},
                      ReadBackCase{0x1B, 0x3C, 0x3C}, ReadBackCase{0x1C, 0xC3, 0xC3},
                      ReadBackCase{0x1D, 0x99, 0x99}, ReadBackCase{0x20, 0x05, 0xF5},
                      ReadBackCase{0x24, 0x0E, 0xFE}, ReadBackCase{0x26, 0x37, 0xF7},
                      ReadBackCase{0x2E, 0xFF, 0xFF},
                      // Registers that ignore writes.
                      ReadBackCase{0x13, 0xFF, 0x00}, ReadBackCase{0x14, 0xFF, 0x00},
                      ReadBackCase{0x1E, 0xFF, 0x00}, ReadBackCase{0x1F, 0xFF, 0x00},
                      ReadBackCase{0x2F, 0x00, 0xFF}, ReadBackCase{0x3F, 0x00, 0xFF}));

TEST_F(VicRegisters, IgnoredRegistersChangeNoState) {
    const VicState before = vic;
    for (unsigned reg : {0x13u, 0x14u, 0x1Eu, 0x1Fu, 0x2Fu, 0x30u, 0x3Fu}) Write(reg, 0xFF);
    EXPECT_EQ(std::memcmp(&before, &vic, sizeof vic), 0);
}

TEST_F(VicRegisters, MemoryPointersDecodeIntoBases) {
    Write(0x18, 0x14);
    EXPECT_EQ(uint16_t{vic.screenBase}, 0x0400);
    EXPECT_EQ(uint16_t{vic.charBase}, 0x1000);
    EXPECT_EQ(uint16_t{vic.bitmapBase}, 0x0000);
    Write(0x18, 0xF8);
    EXPECT_EQ(uint16_t{vic.screenBase}, 0x3C00);
    EXPECT_EQ(uint16_t{vic.charBase}, 0x2000);
    EXPECT_EQ(uint16_t{vic.bitmapBase}, 0x2000);
}

TEST_F(VicRegisters, ControlRegistersDecodeScrollWindowAndMode) {
    Write(0x11, 0x7F);
    EXPECT_EQ(vic.yScroll, 7);
    EXPECT_EQ(vic.rowSelect, 8);
    EXPECT_EQ(vic.displayEnable, 16);
    EXPECT_EQ(vic.displayMode, 6);  // extended colour + bitmap
    Write(0x16, 0x1D);
    EXPECT_EQ(vic.xScroll, 5);
    EXPECT_EQ(vic.columnSelect, 8);
    EXPECT_EQ(vic.displayMode, 7);
    Write(0x11, 0x00);
    EXPECT_EQ(vic.displayMode, 1);  // multicolour alone
    EXPECT_EQ(vic.rowSelect, 0);
    EXPECT_EQ(vic.displayEnable, 0);
}

TEST_F(VicRegisters, Control1ReadsZeroUntilWrittenThenShowsRasterBit8) {
    vic.rasterLine = 300;
    EXPECT_EQ(Read(0x11), 0);
    Write(0x11, 0x1B);
    EXPECT_EQ(Read(0x11), 0x9B);
    vic.rasterLine = 255;
    EXPECT_EQ(Read(0x11), 0x1B);
    // Bit 7 of a write sets bit 8 of the compare line, not the read value.
    Write(0x11, 0x80);
    EXPECT_EQ(Read(0x11), 0x00);
    EXPECT_EQ(uint16_t{vic.rasterCompare}, 0x100);
}

TEST_F(VicRegisters, RasterRegisterReadsLineAndWritesCompareLowBits) {
    vic.rasterLine = 0x123;
    EXPECT_EQ(Read(0x12), 0x23);
    Write(0x11, 0x80);
    Write(0x12, 0x2C);
    EXPECT_EQ(uint16_t{vic.rasterCompare}, 0x12C);
    Write(0x11, 0x1B);
    EXPECT_EQ(uint16_t{vic.rasterCompare}, 0x02C);
}

// The compare is a comparator: a write that makes it equal the current line,
// from unequal, sets the raster flag at once; one that leaves it equal does
// not set it again.
TEST_F(VicRegisters, CompareWrittenEqualToTheCurrentLineSetsTheRasterFlag) {
    vic.rasterLine = 0x12C;
    Write(0x12, 0x2C);  // $02C: not line $12C
    EXPECT_EQ(Read(0x19), 0x70);
    Write(0x11, 0x9B);  // bit 8: $12C
    EXPECT_EQ(Read(0x19), 0x71);
    Write(0x19, 0x01);
    Write(0x12, 0x2C);  // still equal
    EXPECT_EQ(Read(0x19), 0x70);
    Write(0x1A, 0x01);
    Write(0x11, 0x1B);
    Write(0x12, 0x2C);
    Write(0x11, 0x9B);  // equal again, enabled: the line goes up
    EXPECT_EQ(Read(0x19), 0xF1);
    EXPECT_EQ(m.machine.cpu.irqLines.irq, kIrqVic);
}

TEST_F(VicRegisters, CollisionRegistersClearOnRead) {
    vic.spriteSpriteCollision = 0x03;
    vic.spriteBackgroundCollision = 0x80;
    EXPECT_EQ(Read(0x1E), 0x03);
    EXPECT_EQ(Read(0x1E), 0x00);
    EXPECT_EQ(Read(0x1F), 0x80);
    EXPECT_EQ(Read(0x1F), 0x00);
}

TEST_F(VicRegisters, AcknowledgeClearsChosenSourcesAndRecomputesSummary) {
    uint8_t& irq = m.machine.cpu.irqLines.irq;
    irq = kIrqCia1;  // another source's bit is never touched
    Write(0x1A, 0x01);
    RaiseVicInterrupt(vic, bus, kVicIrqRaster);
    EXPECT_EQ(Read(0x19), 0xF1);
    EXPECT_EQ(irq, kIrqCia1 | kIrqVic);

    // $00 clears only bit 7, which comes straight back: the raster source is
    // still pending and enabled; the line stays up.
    Write(0x19, 0x00);
    EXPECT_EQ(Read(0x19), 0xF1);
    EXPECT_EQ(irq, kIrqCia1 | kIrqVic);

    Write(0x19, 0xFF);
    EXPECT_EQ(Read(0x19), 0x70);
    EXPECT_EQ(irq, kIrqCia1);
}

TEST_F(VicRegisters, AcknowledgingOneSourceKeepsAnotherPending) {
    uint8_t& irq = m.machine.cpu.irqLines.irq;
    Write(0x1A, 0x05);
    RaiseVicInterrupt(vic, bus, kVicIrqRaster);
    RaiseVicInterrupt(vic, bus, kVicIrqSpriteSprite);
    Write(0x19, 0x01);
    EXPECT_EQ(Read(0x19), 0xF4);
    EXPECT_EQ(irq, kIrqVic);
}

TEST_F(VicRegisters, EnablingAPendingSourceRaisesAtOnceAndDisablingReleases) {
    uint8_t& irq = m.machine.cpu.irqLines.irq;
    RaiseVicInterrupt(vic, bus, kVicIrqRaster);  // not enabled: status only
    EXPECT_EQ(Read(0x19), 0x71);
    EXPECT_EQ(irq, 0);
    Write(0x1A, 0x01);
    EXPECT_EQ(Read(0x19), 0xF1);
    EXPECT_EQ(irq, kIrqVic);
    Write(0x1A, 0x02);
    EXPECT_EQ(Read(0x19), 0x71);
    EXPECT_EQ(irq, 0);
}

}  // namespace
