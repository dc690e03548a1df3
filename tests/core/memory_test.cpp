// The memory map: banking through the processor port, the I/O area and its
// mirrors, and the ROM images read at power-on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <filesystem>
#include <fstream>

#include "app/emulator.h"
#include "app/app.h"
#include "core/board.h"
#include "core/memory.h"
#include "vic/vic_memory.h"
#include "tests/support/test_machine.h"

namespace {

// A machine whose ROM images are filled with recognisable bytes instead of
// being read from files.
struct MemoryFixture : ::testing::Test {
    TestMachine t{""};
    Emulator& m = *t;

    void SetUp() override {
        PowerOnMemory(m.machine);
        for (int i = 0; i < 8192; ++i) {
            m.machine.memory.basicRom[i] = 0xB0;
            m.machine.memory.kernalRom[i] = 0xE0;
        }
        for (int i = 0; i < 4096; ++i) m.machine.memory.characterRom[i] = 0xC0;
        for (int a = 0; a < 0x10000; a += 0x1000) PokeRam(m.machine, static_cast<uint16_t>(a + 0x10), 0x11);
        WriteMemory(m.machine, 0x0000, 0x2F);  // the banking lines are outputs, as the KERNAL sets them
        WriteMemory(m.machine, 0x0001, 0x37);
    }
};

struct BankingCase {
    uint8_t port;
    uint8_t atA000, atD000, atE000;  // what $x010 reads: RAM 0x11, ROM image byte, or I/O
};

constexpr uint8_t kIo = 0xFF;  // marker: the I/O area answers (VIC-II register $10)

class Banking : public MemoryFixture, public ::testing::WithParamInterface<BankingCase> {};

TEST_P(Banking, EachPortValueSelectsItsConfiguration) {
    const BankingCase c = GetParam();
    WriteMemory(m.machine, 0x0001, c.port);
    EXPECT_EQ(ReadMemory(m.machine, 0xA010), c.atA000);
    EXPECT_EQ(ReadMemory(m.machine, 0xE010), c.atE000);
    if (c.atD000 == kIo) {
        EXPECT_EQ(m.machine.memory.bankConfig[kBankD000], kRegionIo);
    } else {
        EXPECT_EQ(ReadMemory(m.machine, 0xD010), c.atD000);
    }
    // The four regions that are always RAM.
    for (uint16_t a : {0x1010, 0x8010, 0x9010, 0xC010}) EXPECT_EQ(ReadMemory(m.machine, a), 0x11) << a;
}

INSTANTIATE_TEST_SUITE_P(AllEightConfigurations, Banking,
                         ::testing::Values(BankingCase{0x30, 0x11, 0x11, 0x11},
                                           BankingCase{0x31, 0x11, 0xC0, 0x11},
                                           BankingCase{0x32, 0x11, 0xC0, 0xE0},
                                           BankingCase{0x33, 0xB0, 0xC0, 0xE0},
                                           BankingCase{0x34, 0x11, 0x11, 0x11},
                                           BankingCase{0x35, 0x11, kIo, 0x11},
                                           BankingCase{0x36, 0x11, kIo, 0xE0},
                                           BankingCase{0x37, 0xB0, kIo, 0xE0}));

TEST_F(MemoryFixture, WritesUnderRomLandInRamAndShowWhenBankedOut) {
    WriteMemory(m.machine, 0xE000, 0x42);
    WriteMemory(m.machine, 0xA000, 0x43);
    EXPECT_EQ(ReadMemory(m.machine, 0xE000), 0xE0);
    EXPECT_EQ(ReadMemory(m.machine, 0xA000), 0xB0);
    WriteMemory(m.machine, 0x0001, 0x34);
    EXPECT_EQ(ReadMemory(m.machine, 0xE000), 0x42);
    EXPECT_EQ(ReadMemory(m.machine, 0xA000), 0x43);
}

TEST_F(MemoryFixture, CharacterRomConfigurationSendsIoWritesToRam) {
    WriteMemory(m.machine, 0x0001, 0x33);
    EXPECT_EQ(ReadMemory(m.machine, 0xD000), 0xC0);
    WriteMemory(m.machine, 0xD020, 0x05);
    EXPECT_EQ(m.machine.memory.ram[0xD020], 0x05);
    WriteMemory(m.machine, 0x0001, 0x37);
    WriteMemory(m.machine, 0xD021, 0x06);
    EXPECT_EQ(m.machine.memory.ram[0xD021], 0x00) << "with I/O visible nothing reaches the RAM underneath";
}

// The port reads the latch on its outputs and the lines on its inputs:
// LORAM, HIRAM, CHAREN pulled up, the cassette sense (bit 4) high, bits 3
// and 5 low, bits 6-7 low. The banking follows the lines.
TEST_F(MemoryFixture, ProcessorPortReadsLatchOnOutputsAndLinesOnInputs) {
    struct PortCase {
        uint8_t direction, latch;
        uint8_t reads;
        uint8_t atA000, atE000;  // RAM 0x11 or the ROM image byte
    };
    const PortCase cases[] = {
        {0x2F, 0xE7, 0x37, 0xB0, 0xE0},  // the KERNAL's settings: PEEK(1) = 55
        {0x2F, 0x34, 0x34, 0x11, 0x11},  // RAM everywhere
        {0x2F, 0xFF, 0x3F, 0xB0, 0xE0},  // bits 6-7 as inputs read 0
        {0xEF, 0xFF, 0xFF, 0xB0, 0xE0},  // ...and as outputs the latch
        {0x2C, 0x34, 0x37, 0xB0, 0xE0},  // LORAM and HIRAM inputs: pulled up, latch ignored
        {0x2D, 0x30, 0x32, 0x11, 0xE0},  // HIRAM alone an input: KERNAL, no BASIC
        {0x00, 0x00, 0x17, 0xB0, 0xE0},  // every line an input, as after a reset
        {0xFF, 0x00, 0x00, 0x11, 0x11},  // every line an output: the sense bit too
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "direction $" << int{c.direction} << ", latch $"
                                        << int{c.latch});
        WriteMemory(m.machine, 0x0000, c.direction);
        WriteMemory(m.machine, 0x0001, c.latch);
        EXPECT_EQ(ReadMemory(m.machine, 0x0000), c.direction);
        EXPECT_EQ(ReadMemory(m.machine, 0x0001), c.reads);
        EXPECT_EQ(m.machine.memory.lastPortValue, c.latch);
        EXPECT_EQ(ReadMemory(m.machine, 0xA010), c.atA000);
        EXPECT_EQ(ReadMemory(m.machine, 0xE010), c.atE000);
    }
}

// A direction write alone moves the banking: an output latched low becomes
// an input and its pull-up banks the ROM back in.
TEST_F(MemoryFixture, DirectionWriteAloneChangesTheBanking) {
    WriteMemory(m.machine, 0x0001, 0x36);  // LORAM low: BASIC out
    EXPECT_EQ(ReadMemory(m.machine, 0xA010), 0x11);
    WriteMemory(m.machine, 0x0000, 0x2E);
    EXPECT_EQ(ReadMemory(m.machine, 0xA010), 0xB0);
    EXPECT_EQ(ReadMemory(m.machine, 0x0001), 0x37);
    WriteMemory(m.machine, 0x0000, 0x2F);
    EXPECT_EQ(ReadMemory(m.machine, 0xA010), 0x11);
}

TEST_F(MemoryFixture, ChipsAreMirroredOverTheirRanges) {
    WriteMemory(m.machine, 0xD040 + 0x20, 0x07);  // VIC-II register $20 through a mirror
    EXPECT_EQ(m.machine.vic.borderColour, 0x07);
    WriteMemory(m.machine, 0xD420, 0x99);  // SID register 0
    EXPECT_EQ(m.machine.sid.registers[0], 0x99);
    WriteMemory(m.machine, 0xDC12, 0x5A);  // CIA1 register 2 (port A direction)
    EXPECT_EQ(m.machine.cia1.registers[2], 0x5A);
    WriteMemory(m.machine, 0xDCF3, 0xA5);  // CIA1 register 3
    EXPECT_EQ(m.machine.cia1.registers[3], 0xA5);
    WriteMemory(m.machine, 0xDD1E, 0x08);  // CIA2 register $E
    EXPECT_EQ(m.machine.cia2.registers[0xE], 0x08);
    EXPECT_EQ(m.machine.cia1.registers[0xE], 0x00);
}

// The exit-code port is the runner's switch: a program that happens to write
// $D7FF on a normal run only writes the SID register it mirrors.
TEST_F(MemoryFixture, ExitCodePortListensOnlyWhenSwitchedOn) {
    WriteMemory(m.machine, 0xD7FF, 0x03);
    EXPECT_EQ(m.machine.debugPortValue, -1);
    EXPECT_EQ(m.machine.sid.registers[0x1F], 0x03);
    m.machine.debugPortOn = 1;
    WriteMemory(m.machine, 0xD7FF, 0x04);
    EXPECT_EQ(m.machine.debugPortValue, 4);
    EXPECT_EQ(m.machine.sid.registers[0x1F], 0x04);
}

TEST_F(MemoryFixture, ColourRamKeepsAllEightBitsAndExpansionAreaIsEmpty) {
    WriteMemory(m.machine, 0xD800, 0xF5);
    EXPECT_EQ(ReadMemory(m.machine, 0xD800), 0xF5);
    WriteMemory(m.machine, 0xDBFF, 0x3C);
    EXPECT_EQ(m.machine.memory.colourRam[0x3FF], 0x3C);
    WriteMemory(m.machine, 0xDE00, 0x12);
    EXPECT_EQ(ReadMemory(m.machine, 0xDE00), VicLastFetch(m.machine.vic, m.machine.vicBus));
    EXPECT_EQ(m.machine.memory.ram[0xDE00], 0x00);
    WriteMemory(m.machine, 0x0001, 0x34);
    WriteMemory(m.machine, 0xDE00, 0x12);
    EXPECT_EQ(ReadMemory(m.machine, 0xDE00), 0x12);
}

TEST_F(MemoryFixture, NonsenseRegionCodesFromAStateFileReadZero) {
    m.machine.memory.bankConfig[kBankE000] = kRegionBasic;
    m.machine.memory.bankConfig[kBankA000] = kRegionIo;
    m.machine.memory.bankConfig[kBank1000] = 0xEE;
    EXPECT_EQ(ReadMemory(m.machine, 0xE010), 0);
    EXPECT_EQ(ReadMemory(m.machine, 0xA010), 0);
    EXPECT_EQ(ReadMemory(m.machine, 0x1010), 0);
}

// RAM comes up in runs of 64 bytes of $00 and 64 of $FF, starting with $00
// at $0000; everything else in the record comes up zero.
TEST(PowerOnPattern, RamHoldsRunsOfZerosAndOnesTheRestOfTheRecordIsZero) {
    TestMachine t{""};
    Emulator& m = *t;
    std::memset(&m.machine.memory, 0x5A, sizeof m.machine.memory);  // what a previous run left
    PowerOnMemory(m.machine);
    struct Sample {
        uint16_t address;
        uint8_t value;
    };
    const Sample samples[] = {{0x0000, 0x00}, {0x0002, 0x00}, {0x003F, 0x00}, {0x0040, 0xFF}, {0x007F, 0xFF},
                              {0x0080, 0x00}, {0x0400, 0x00}, {0x0440, 0xFF}, {0x1000, 0x00}, {0x10C0, 0xFF},
                              {0xF379, 0xFF}, {0xF380, 0x00}, {0xFFC0, 0xFF}, {0xFFFF, 0xFF}};
    for (const Sample& s : samples) EXPECT_EQ(m.machine.memory.ram[s.address], s.value) << std::hex << s.address;
    EXPECT_EQ(m.machine.memory.ram[0x0001], 0x17) << "the port with every line an input, as the reset leaves it";
    EXPECT_EQ(m.machine.memory.bankConfig[kBankA000], kRegionBasic) << "the pull-ups bank the ROMs in";
    for (unsigned a = 0; a < 0x10000; ++a) {
        if (a == 1) continue;
        ASSERT_EQ(m.machine.memory.ram[a], PowerOnRamByte(static_cast<uint16_t>(a))) << std::hex << a;
    }
    for (uint8_t b : m.machine.memory.colourRam) ASSERT_EQ(b, 0);
    for (uint8_t b : m.machine.memory.reserved16000) ASSERT_EQ(b, 0);
    EXPECT_EQ(m.machine.memory.reserved1A000, 0);
    EXPECT_EQ(m.machine.memory.expansionLines, 0);
}

// The pages tape loaders check to tell a real machine from a freezer
// cartridge's constant RAM: $F379-$F478 under the KERNAL and $1000-$10FF.
TEST(PowerOnPattern, LoaderCheckedPagesAreNotConstant) {
    TestMachine t{""};
    PowerOnMemory((*t).machine);
    for (const auto& [from, to] : {std::pair{0xF379, 0xF478}, std::pair{0x1000, 0x10FF}}) {
        bool varies = false;
        for (int a = from; a <= to; ++a) varies |= t->machine.memory.ram[a] != t->machine.memory.ram[from];
        EXPECT_TRUE(varies) << std::hex << from;
    }
}

TEST(PokeRam, BypassesBankingAndIo) {
    TestMachine t{""};
    PowerOnMemory((*t).machine);
    PokeRamWord((*t).machine, 0xD01F, 0xBEEF);
    EXPECT_EQ(t->machine.memory.ram[0xD01F], 0xEF);
    EXPECT_EQ(t->machine.memory.ram[0xD020], 0xBE);
    EXPECT_EQ(t->machine.vic.borderColour, 0);
    PokeRamWord((*t).machine, 0xFFFF, 0x1234);  // the high byte wraps to $0000
    EXPECT_EQ(t->machine.memory.ram[0xFFFF], 0x34);
    EXPECT_EQ(t->machine.memory.ram[0x0000], 0x12);
}

// ROM files: missing, short and over-long.
class RomFiles : public ::testing::Test {
protected:
    std::filesystem::path folder;
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tovik-roms-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void Write(const char* name, std::size_t size, uint8_t value) {
        std::ofstream(folder / name, std::ios::binary) << std::string(size, static_cast<char>(value));
    }
};

TEST_F(RomFiles, MissingFilesLeaveZeroImages) {
    TestMachine t{folder.string() + "/"};
    PowerOnMemory((*t).machine);
    EXPECT_EQ(ReadMemory((*t).machine, 0xA000), 0);
    EXPECT_EQ(ReadMemory((*t).machine, 0xFFFC), 0);
    EXPECT_EQ(ReadMemory((*t).machine, 0xFFFD), 0);
    EXPECT_EQ(t->machine.memory.ram[1], 0x17);
}

TEST_F(RomFiles, ShortFilesFillTheStartAndLongOnesAreCut) {
    Write(kBasicRomFile, 100, 0xAB);
    Write(kKernalRomFile, 9000, 0xCD);    // longer than 8192
    Write(kCharacterRomFile, 70000, 0xEF);  // far longer than 4096
    TestMachine t{folder.string() + "/"};
    Emulator& m = *t;
    ReadRomImages(m);
    PowerOnMemory(m.machine);
    EXPECT_EQ(m.machine.memory.basicRom[99], 0xAB);
    EXPECT_EQ(m.machine.memory.basicRom[100], 0x00);
    EXPECT_EQ(m.machine.memory.kernalRom[8191], 0xCD);
    EXPECT_EQ(m.machine.memory.characterRom[4095], 0xEF);
    // Nothing outside the three fields was touched.
    EXPECT_EQ(m.machine.memory.reserved16000[0], 0);
    EXPECT_EQ(m.machine.memory.colourRam[4095], 0);
    EXPECT_EQ(m.machine.memory.bankConfig[kBankE000], kRegionKernal);
    EXPECT_EQ(ReadMemory(m.machine, 0xFFFC), 0xCD);
}

TEST(RomImages, FreeRomsGiveTheResetVector) {
    SKIP_WITHOUT_FREE_ROMS();
    TestMachine t;
    ReadRomImages(*t);
    PowerOnMemory((*t).machine);
    const auto kernal = ReadBinaryFile(TestMachine::SharedRomFolder() + kKernalRomFile);
    const auto basic = ReadBinaryFile(TestMachine::SharedRomFolder() + kBasicRomFile);
    ASSERT_EQ(kernal.size(), 8192u);
    ASSERT_EQ(basic.size(), 8192u);
    EXPECT_EQ(ReadMemory((*t).machine, 0xFFFC), kernal[0x1FFC]);
    EXPECT_EQ(ReadMemory((*t).machine, 0xFFFD), kernal[0x1FFD]);
    EXPECT_EQ(ReadMemory((*t).machine, 0xA000), basic[0]);
}

}  // namespace

// The expansion port's lines with the processor port: every mode the
// cartridge can select, read through the map. ROML reads $4C, ROMH $4D.
struct CartridgeBankingCase {
    uint8_t lines;  // CartLine bits
    uint8_t port;
    uint8_t at8000, atA000, atD000, atE000;  // RAM 0x11, images, kIo or kOpen
};

constexpr uint8_t kOpen = 0xFE;  // marker: nothing answers (Ultimax)

struct CartridgeBanking : MemoryFixture, ::testing::WithParamInterface<CartridgeBankingCase> {
    void Attach(uint8_t lines) {
        m.machine.cartImage.hardwareType = 0;
        m.machine.cartImage.roml.assign(kCartBankSize, 0x4C);
        m.machine.cartImage.romh.assign(kCartBankSize, 0x4D);
        m.machine.cart.lines = lines;
        UpdateBanking(m.machine);
    }
};

TEST_P(CartridgeBanking, LinesAndPortSelectTheMap) {
    const CartridgeBankingCase c = GetParam();
    Attach(c.lines);
    WriteMemory(m.machine, 0x0001, c.port);
    const std::pair<uint16_t, uint8_t> expected[] = {
        {0x8010, c.at8000}, {0xA010, c.atA000}, {0xD010, c.atD000}, {0xE010, c.atE000}};
    for (const auto& [address, value] : expected) {
        const uint8_t code = m.machine.memory.bankConfig[kRegionOfPage[address >> 12]];
        if (value == kIo) {
            EXPECT_EQ(code, kRegionIo) << std::hex << address;
        } else if (value == kOpen) {
            EXPECT_EQ(code, kRegionOpen) << std::hex << address;
        } else {
            EXPECT_EQ(ReadMemory(m.machine, address), value) << std::hex << address;
        }
    }
    const bool ultimax = c.lines == kLineGame;
    EXPECT_EQ(m.machine.memory.bankConfig[kBank1000], ultimax ? kRegionOpen : kRegionRam);
    EXPECT_EQ(m.machine.memory.bankConfig[kBankC000], ultimax ? kRegionOpen : kRegionRam);
    EXPECT_EQ(ReadMemory(m.machine, 0x0010), 0x11);
}

INSTANTIATE_TEST_SUITE_P(
    EightKilobytesSixteenKilobytesUltimax, CartridgeBanking,
    ::testing::Values(CartridgeBankingCase{kLineExrom, 0x37, 0x4C, 0xB0, kIo, 0xE0},
                      CartridgeBankingCase{kLineExrom, 0x36, 0x11, 0x11, kIo, 0xE0},
                      CartridgeBankingCase{kLineExrom, 0x35, 0x11, 0x11, kIo, 0x11},
                      CartridgeBankingCase{kLineExrom, 0x33, 0x4C, 0xB0, 0xC0, 0xE0},
                      CartridgeBankingCase{kLineExrom, 0x31, 0x11, 0x11, 0xC0, 0x11},
                      CartridgeBankingCase{kLineExrom, 0x30, 0x11, 0x11, 0x11, 0x11},
                      CartridgeBankingCase{kLineExrom | kLineGame, 0x37, 0x4C, 0x4D, kIo, 0xE0},
                      CartridgeBankingCase{kLineExrom | kLineGame, 0x36, 0x11, 0x4D, kIo, 0xE0},
                      CartridgeBankingCase{kLineExrom | kLineGame, 0x35, 0x11, 0x11, kIo, 0x11},
                      CartridgeBankingCase{kLineExrom | kLineGame, 0x33, 0x4C, 0x4D, 0xC0, 0xE0},
                      CartridgeBankingCase{kLineExrom | kLineGame, 0x32, 0x11, 0x4D, 0xC0, 0xE0},
                      CartridgeBankingCase{kLineExrom | kLineGame, 0x31, 0x11, 0x11, 0x11, 0x11},
                      CartridgeBankingCase{kLineExrom | kLineGame, 0x30, 0x11, 0x11, 0x11, 0x11},
                      CartridgeBankingCase{kLineGame, 0x37, 0x4C, kOpen, kIo, 0x4D},
                      CartridgeBankingCase{kLineGame, 0x30, 0x4C, kOpen, kIo, 0x4D},
                      CartridgeBankingCase{0, 0x37, 0x11, 0xB0, kIo, 0xE0}));

TEST_F(CartridgeBanking, WritesLandInRamExceptInUltimaxMode) {
    Attach(kLineExrom | kLineGame);
    WriteMemory(m.machine, 0x0001, 0x37);
    WriteMemory(m.machine, 0x8010, 0x22);
    WriteMemory(m.machine, 0xA010, 0x23);
    EXPECT_EQ(m.machine.memory.ram[0x8010], 0x22);
    EXPECT_EQ(m.machine.memory.ram[0xA010], 0x23);
    m.machine.cart.lines = kLineGame;
    UpdateBanking(m.machine);
    WriteMemory(m.machine, 0x1010, 0x24);
    WriteMemory(m.machine, 0x8010, 0x25);
    WriteMemory(m.machine, 0xE010, 0x26);
    WriteMemory(m.machine, 0x0810, 0x27);
    EXPECT_EQ(m.machine.memory.ram[0x1010], 0x11) << "open: no RAM selected";
    EXPECT_EQ(m.machine.memory.ram[0x8010], 0x22);
    EXPECT_EQ(m.machine.memory.ram[0xE010], 0x11);
    EXPECT_EQ(m.machine.memory.ram[0x0810], 0x27);
}

// Nothing answers there: the processor reads what the VIC-II fetched (here
// the idle byte at $3FFF, on a border line).
TEST_F(MemoryFixture, ExpansionAreaReadsOpenBusAndIgnoresWritesWithoutACartridge) {
    PokeRam(m.machine, 0x3FFF, 0x5A);
    m.machine.vic.bankBase = 0;
    m.machine.vic.rasterLine = 20;
    m.machine.vic.cycle = 30;
    WriteMemory(m.machine, 0xDE00, 0x80);
    WriteMemory(m.machine, 0xDF00, 0x12);
    EXPECT_EQ(ReadMemory(m.machine, 0xDE00), 0x5A);
    EXPECT_EQ(ReadMemory(m.machine, 0xDF00), 0x5A);
    EXPECT_EQ(m.machine.memory.ram[0xDF00], 0x00);
    EXPECT_EQ(m.machine.memory.expansionLines, 0);
}

// In Ultimax mode the VIC-II sees the upper 4 KB of ROMH at $3000-$3FFF of
// every bank, and RAM where banks 0 and 2 otherwise show the character ROM;
// the open areas read what it fetched.
TEST_F(CartridgeBanking, UltimaxPutsRomhIntoTheVicsViewAndOpenAreasReadItsFetch) {
    Attach(kLineExrom);
    for (int i = 0; i < 0x1000; ++i) m.machine.cartImage.romh[0x1000 + i] = static_cast<uint8_t>(0x80 | (i & 0x3F));
    for (int a = 2; a < 0x10000; ++a) PokeRam(m.machine, static_cast<uint16_t>(a), static_cast<uint8_t>(a & 0x3F));
    struct Sees {
        uint16_t address;  // in the 64 KB the four banks span
        bool romh;         // ROMH's $1000 + (address & $FFF), else RAM (or the character ROM)
    };
    const Sees ultimax[] = {{0x3000, true}, {0x3FFF, true}, {0x7ABC, true}, {0xB001, true}, {0xFFFF, true},
                            {0x1000, false}, {0x9ABC, false}, {0x2FFF, false}, {0xC000, false}};
    m.machine.cart.lines = kLineGame;
    UpdateBanking(m.machine);
    m.machine.vic.bankBase = 0;
    m.machine.vic.screenBase = 0x0400;
    for (const Sees& s : ultimax) {
        const uint8_t expected = s.romh ? m.machine.cartImage.romh[0x1000 + (s.address & 0x0FFF)] : m.machine.memory.ram[s.address];
        EXPECT_EQ(VicMemoryByte(m.machine.vicBus, s.address & 0xC000u, s.address), expected) << std::hex << s.address;
    }
    m.machine.vic.rasterLine = 20;
    m.machine.vic.cycle = 30;  // the idle fetch: ROMH's $1FFF
    for (uint16_t address : {0x1010, 0x7FFF, 0xA010, 0xC010}) {
        EXPECT_EQ(ReadMemory(m.machine, address), 0x80 | 0x3F) << std::hex << address;
    }
    m.machine.vic.cycle = 58;  // sprite 0's pointer, in RAM
    EXPECT_EQ(ReadMemory(m.machine, 0x1010), m.machine.memory.ram[0x07F8]);

    m.machine.cart.lines = kLineExrom;  // 8 KB mode: the plain view again
    UpdateBanking(m.machine);
    EXPECT_EQ(VicMemoryByte(m.machine.vicBus, 0, 0x3000), m.machine.memory.ram[0x3000]);
    EXPECT_EQ(VicMemoryByte(m.machine.vicBus, 0, 0x1234), m.machine.memory.characterRom[0x234]);
    EXPECT_EQ(VicMemoryByte(m.machine.vicBus, 0x8000, 0x1234), m.machine.memory.characterRom[0x234]);
}
