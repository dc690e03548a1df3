// Cartridges: the fixture cartridges of tests/programs/cartridges, each
// checking its own banking and reporting through the debug port; EasyFlash
// flash surviving a detach and attach; hostile .crt files refused by the
// runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/emulator.h"
#include "app/cartridge_files.h"
#include "app/state_files.h"
#include "app/app.h"
#include "core/board.h"
#include "core/memory.h"
#include "files/crt.h"
#include "files/save_state.h"
#include "tests/integration/headless_runner.h"
#include "tests/integration/program_runner.h"
#include "vic/vic_memory.h"

namespace {

using integration::Quote;
using integration::RunHeadless;
using integration::ScratchFolder;

std::string Fixture(const std::string& name) { return std::string(TOVIK_CARTRIDGE_DIR) + "/" + name + ".crt"; }

// A copy in the test's own folder (made afresh by ScratchFolder()):
// EasyFlash writes its flash back.
std::string CopyOfFixture(const std::string& name, const std::string& folder = ScratchFolder()) {
    const std::string copy = folder + name + ".crt";
    std::filesystem::copy_file(Fixture(name), copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

// Attaches (which resets) and steps until the verdict or maxFrames frames.
int RunCartridge(TestMachine& t, const std::string& path, int maxFrames) {
    integration::SilenceAndPowerOn(t);  // reads the ROM images the cartridge's reset starts from
    std::string error;
    if (!AttachCartridge(*t, path, error)) {
        ADD_FAILURE() << error;
        return -2;
    }
    const uint64_t limit = t->front.framesEnded + static_cast<uint64_t>(maxFrames);
    while (t->machine.debugPortValue < 0 && t->front.framesEnded < limit && !(t->machine.runFlags & kRunError)) RunOneFrame(*t);
    return t->machine.debugPortValue;
}

class CartridgeProgram : public testing::TestWithParam<const char*> {};

// 8 KB and 16 KB started by the KERNAL through CBM80; Magic Desk through its
// banks and off; EasyFlash from Ultimax through 16 KB mode, its banks, its
// RAM and a flash sector erased and programmed; a plain Ultimax cartridge
// whose characters the VIC-II draws from ROMH.
TEST_P(CartridgeProgram, ReportsPassed) {
    TestMachine t;
    EXPECT_EQ(RunCartridge(t, CopyOfFixture(GetParam()), 100), 0);
}

INSTANTIATE_TEST_SUITE_P(Cartridges, CartridgeProgram,
                         testing::Values("cart8k", "cart16k", "magic_desk", "easyflash", "ultimax"));

// The VIC-II follows EasyFlash's ROMH bank while it boots in Ultimax mode,
// and RAM once the cartridge leaves it; $DE00 and $DE02 read open bus.
TEST(EasyFlash, VicSeesTheRomhBankInUltimaxModeAndRegistersReadOpenBus) {
    TestMachine t;
    integration::SilenceAndPowerOn(t);
    std::string error;
    ASSERT_TRUE(AttachCartridge(*t, CopyOfFixture("easyflash"), error)) << error;
    Emulator& m = *t;
    const uint16_t mark = 0x3FF0;  // ROMH's $1FF0: $80 + bank
    EXPECT_EQ(VicMemoryByte(m.machine.vicBus, 0x0000, mark), 0x80);
    EXPECT_EQ(VicMemoryByte(m.machine.vicBus, 0xC000, mark), 0x80);
    WriteMemory(m.machine, 0xDE00, 2);
    EXPECT_EQ(VicMemoryByte(m.machine.vicBus, 0x4000, mark), 0x82);
    WriteMemory(m.machine, 0xDE00, 0);
    m.machine.vic.rasterLine = 20;
    m.machine.vic.cycle = 30;  // the idle fetch of $3FFF: the high byte of ROMH's IRQ vector
    const uint8_t idle = m.machine.cartImage.romh[0x1FFF];
    ASSERT_EQ(idle, ReadMemory(m.machine, 0xFFFF));
    for (uint16_t address : {0xDE00, 0xDE02, 0xDEFF, 0x1000}) {
        EXPECT_EQ(ReadMemory(m.machine, address), idle) << std::hex << address;
    }
    WriteMemory(m.machine, 0xDE02, 0x87);  // 16 KB mode
    PokeRam(m.machine, 0x3FFF, 0x5A);
    EXPECT_EQ(VicMemoryByte(m.machine.vicBus, 0x0000, mark), m.machine.memory.ram[mark]);
    EXPECT_EQ(ReadMemory(m.machine, 0xDE00), 0x5A);
}

// A GMod2's EEPROM (its saved games) goes to NAME.crt.eeprom when it
// changed, and comes back with the cartridge; a file of the wrong size is
// ignored with a note and left alone.
TEST(Gmod2, EepromIsKeptBesideTheCartridgeAcrossDetachAndAttach) {
    const std::string path = CopyOfFixture("gmod2");
    const std::string eeprom = path + ".eeprom";
    TestMachine t;
    integration::SilenceAndPowerOn(t);
    std::string error;
    std::string note = "unset";
    ASSERT_TRUE(AttachCartridge(*t, path, error, &note)) << error;
    EXPECT_EQ(note, "");
    EXPECT_EQ(t->machine.cart.eeprom.words[0], 0xFF) << "erased";
    ASSERT_EQ(DetachCartridge(*t), "");
    EXPECT_FALSE(std::filesystem::exists(eeprom)) << "nothing changed, nothing written";

    ASSERT_TRUE(AttachCartridge(*t, path, error)) << error;
    t->machine.cart.eeprom.words[0] = 0x12;  // as a game saving through $DE00 leaves it
    t->machine.cart.eeprom.words[2047] = 0x34;
    ASSERT_EQ(DetachCartridge(*t), "");
    ASSERT_EQ(std::filesystem::file_size(eeprom), 2048u);

    ASSERT_TRUE(AttachCartridge(*t, path, error)) << error;
    EXPECT_EQ(t->machine.cart.eeprom.words[0], 0x12);
    EXPECT_EQ(t->machine.cart.eeprom.words[2047], 0x34);
    EXPECT_EQ(t->machine.cart.eeprom.words[1], 0xFF);
    const auto written = std::filesystem::last_write_time(eeprom);
    ASSERT_EQ(DetachCartridge(*t), "");
    EXPECT_EQ(std::filesystem::last_write_time(eeprom), written) << "unchanged: not written again";

    std::ofstream(eeprom, std::ios::binary | std::ios::trunc) << std::string(100, '\0');
    ASSERT_TRUE(AttachCartridge(*t, path, error, &note)) << error;
    EXPECT_NE(note.find("was ignored: it has 100 bytes"), std::string::npos) << note;
    EXPECT_EQ(t->machine.cart.eeprom.words[0], 0xFF);
    ASSERT_EQ(DetachCartridge(*t), "");
    EXPECT_EQ(std::filesystem::file_size(eeprom), 100u);
}

TEST(EasyFlash, WrittenFlashIsStillThereAfterDetachAndAttach) {
    const std::string path = CopyOfFixture("easyflash");
    const auto sizeBefore = std::filesystem::file_size(path);
    TestMachine t;
    ASSERT_EQ(RunCartridge(t, path, 100), 0);
    ASSERT_EQ(DetachCartridge(*t), "");
    EXPECT_GT(std::filesystem::file_size(path), sizeBefore) << "bank 8 gets a packet of its own";
    EXPECT_TRUE(t->machine.cartImage.roml.empty());

    std::string error;
    ASSERT_TRUE(AttachCartridge(*t, path, error)) << error;
    EXPECT_EQ(t->machine.cartImage.roml[8 * kCartBankSize], 0x42);
    EXPECT_EQ(t->machine.cartImage.roml[8 * kCartBankSize + 1], 0x24);
    EXPECT_EQ(t->machine.cartImage.roml[8 * kCartBankSize + 0x1FF0], 0xFF);
    EXPECT_EQ(t->machine.cartImage.roml[3 * kCartBankSize + 0x1FF0], 0x13) << "the banks of the file kept";

    // Unchanged flash is not written again.
    const auto written = std::filesystem::last_write_time(path);
    ASSERT_EQ(DetachCartridge(*t), "");
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

TEST(EasyFlash, RunnerWritesFlashBackWhenItQuits) {
    const std::string scratch = ScratchFolder();
    const std::string path = CopyOfFixture("easyflash", scratch);
    const auto result = RunHeadless("--roms " + integration::SharedRoms() + " --load " + Quote(path) +
                                        " --exit-on-debug-port --frames 100",
                                    scratch);
    ASSERT_EQ(result.status, 0) << result.errors;
    std::string error;
    const auto image = ReadCrt(ReadBinaryFile(path), "easyflash.crt", error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->roml[8 * kCartBankSize], 0x42);
}

// A state saved with a cartridge in carries its record, then the media
// record naming the .crt file: loaded into a machine without it, the state
// brings the cartridge along. Cut back to the record (the format before
// media records), it loads only with that cartridge attached, and a plain
// state takes the cartridge out.
TEST(CartridgeStates, RecordFollowsTheMachineAndLoadsBack) {
    const std::string scratch = ScratchFolder();
    TestMachine t;
    ASSERT_EQ(RunCartridge(t, CopyOfFixture("magic_desk", scratch), 100), 0);
    WriteMemory((*t).machine, 0xDE00, 3);
    const std::string state = scratch + "cart.bin";
    const std::size_t size = SaveState(*t, state);
    ASSERT_GT(size, kCartStateFileSize + kMediaRecordFixed);
    WriteMemory((*t).machine, 0xDE00, 0x81);
    EXPECT_EQ(t->machine.memory.bankConfig[kBank8000], kRegionRam);
    ASSERT_EQ(LoadState(*t, state), size);
    EXPECT_EQ(t->machine.cart.bank, 3);
    EXPECT_EQ(t->machine.memory.bankConfig[kBank8000], kRegionRoml);
    EXPECT_EQ(ReadMemory((*t).machine, 0x9FF0), 0x13);

    TestMachine fresh;
    std::string error;
    ASSERT_EQ(LoadState(*fresh, state, &error), size) << error;
    EXPECT_EQ(fresh->machine.cartImage.path, t->machine.cartImage.path);
    EXPECT_EQ(fresh->machine.cart.bank, 3);
    EXPECT_EQ(ReadMemory((*fresh).machine, 0x9FF0), 0x13);

    std::vector<uint8_t> older = ReadBinaryFile(state);
    older.resize(kCartStateFileSize);
    const std::string olderState = scratch + "older.bin";
    WriteFileToDisk(olderState, older.data(), older.size());
    TestMachine plain;
    EXPECT_EQ(LoadState(*plain, olderState, &error), 0u);
    EXPECT_NE(error.find("Magic Desk"), std::string::npos) << error;
    ASSERT_EQ(LoadState(*t, olderState), kCartStateFileSize);
    EXPECT_EQ(t->machine.cart.bank, 3);

    const std::string plainState = scratch + "plain.bin";
    ASSERT_EQ(SaveState(*plain, plainState), kStateFileSize);
    ASSERT_EQ(LoadState(*t, plainState), kStateFileSize);
    EXPECT_TRUE(t->machine.cartImage.roml.empty());
    EXPECT_EQ(t->machine.memory.expansionLines, 0);
}

// Each refused with exit status 3 and the reader's message; nothing runs.
TEST(HostileCartridges, RunnerRefusesWithStatus3) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"truncated_packet", "cut off"},
        {"short_packet_header", "cut off"},
        {"size_not_type", "16384 bytes"},
        {"bank_out_of_range", "bank 40"},
        {"header_past_file", "header runs past"},
        {"length_under_size", "length does not match"},
        {"load_outside", "$C000"},
        {"unsupported_type", "type 1 (Action Replay)"},
        {"no_signature", "no cartridge header"},
    };
    const std::string scratch = ScratchFolder();
    for (const Case& c : cases) {
        const auto result = RunHeadless("--roms " + integration::SharedRoms() + " --cartridge " +
                                            Quote(Fixture(std::string("hostile_") + c.file)) + " --frames 1",
                                        scratch);
        EXPECT_EQ(result.status, 3) << c.file;
        EXPECT_NE(result.errors.find("Not a cartridge image: "), std::string::npos) << c.file << ": " << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.file << ": " << result.errors;
    }
}

}  // namespace
