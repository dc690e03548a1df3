// Drive 8 through the KERNAL's file routines on both KERNALs: the program
// tests/programs/drive_files.s opens, reads, saves, loads through a hooked
// vector, writes and renames on the attached disk; the test reads what it
// saw back out of memory and what it wrote back out of the image. The free
// ROMs always, the originals when TOVIK_REAL_ROMS names a folder holding
// them (skipped otherwise).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/disk_write_back.h"
#include "core/memory.h"
#include "files/cbm_name.h"
#include "files/d64.h"
#include "media/drive_trap.h"
#include "tests/files/image_fixtures.h"
#include "tests/integration/program_runner.h"

namespace {

enum class Roms { Free, Real };

std::string RomFolder(Roms roms) {
    if (roms == Roms::Free) return TestMachine::SharedRomFolder();
    const char* folder = std::getenv("TOVIK_REAL_ROMS");
    return folder ? std::string(folder) + "/" : std::string();
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class DriveFiles : public ::testing::TestWithParam<Roms> {
protected:
    void SetUp() override {
        roms_ = RomFolder(GetParam());
        if (roms_.empty() || !std::filesystem::exists(roms_ + kKernalRomFile)) {
            GTEST_SKIP() << "no original ROM images: set TOVIK_REAL_ROMS to a folder holding them";
        }
    }

    // Runs the program at READY with files.d64 in the drive; its verdict.
    int Run(TestMachine& t, bool writeProtected) {
        integration::SilenceAndPowerOn(t);
        std::string error;
        auto disk = ReadD64(ImageBytes("files.d64"), error);
        EXPECT_TRUE(disk) << error;
        AttachDisk(*t, std::make_shared<D64Disk>(std::move(*disk)), writeProtected);
        integration::RunFrames(t, 150);  // to READY
        t->machine.drive.activity = 0;
        t->machine.drive.imageChanged = false;
        if (!LoadProgram(*t, TestMachine::ProgramPath("drive_files"), true)) return -2;
        for (int frame = 0; frame < 100 && t->machine.debugPortValue < 0 && !(t->machine.runFlags & kRunError); ++frame) {
            integration::RunFrames(t, 1);
        }
        return t->machine.debugPortValue;
    }

    static std::string Message(TestMachine& t, uint16_t address) {
        std::string text;
        for (uint16_t a = address; t->machine.memory.ram[a] != 0 && text.size() < 40; ++a) text += static_cast<char>(t->machine.memory.ram[a]);
        return text;
    }

    std::string roms_;
};

}  // namespace

TEST_P(DriveFiles, ReadSaveLoadThroughAHookWriteAndRename) {
    TestMachine t(roms_);
    ASSERT_EQ(Run(t, false), 0);
    const uint8_t* ram = t->machine.memory.ram;

    // "DATA,P,R" read with GETIN to the end of the file: status 64 with its last byte.
    const std::vector<uint8_t> data = ImageBytes("files_DATA.prg");
    ASSERT_EQ(ram[0x3F00] | ram[0x3F01] << 8, static_cast<int>(data.size()));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), ram + 0x4000));
    EXPECT_EQ(ram[0x3F02], 0x40);
    EXPECT_EQ(Message(t, 0x3F10), "00, OK,00,00\r");
    EXPECT_EQ(Message(t, 0x3F40), "00, OK,00,00\r");
    EXPECT_EQ(Message(t, 0x3F70), "63, FILE EXISTS,00,00\r");
    EXPECT_EQ(Message(t, 0x3FA0), "00, OK,00,00\r");

    // The hook ran once and the drive served the load it passed on.
    EXPECT_EQ(ram[0x3F03], 1);
    EXPECT_EQ(ram[0x3F04], 0);
    const std::vector<uint8_t> program = ReadBinaryFile(TestMachine::ProgramPath("drive_files"));
    EXPECT_TRUE(std::equal(program.begin() + 2, program.end(), ram + 0x5000));

    // LOAD"$" lists the saved file.
    const std::vector<uint8_t> listing(ram + 0x6000, ram + (ram[0x3F05] | ram[0x3F06] << 8));
    const std::vector<uint8_t> line = Bytes("\"NEWFILE\"          PRG");
    EXPECT_NE(std::search(listing.begin(), listing.end(), line.begin(), line.end()), listing.end());

    // The image read back holds what was written, and says it changed.
    EXPECT_TRUE(t->machine.drive.imageChanged);
    EXPECT_GT(t->machine.drive.activity, 0u);
    std::string error;
    const auto disk = ReadD64(t->machine.drive.disk->bytes, error);
    ASSERT_TRUE(disk) << error;
    ASSERT_EQ(disk->entries.size(), 3u);
    const struct {
        const char* name;
        uint8_t type;
        std::vector<uint8_t> content;
    } expected[] = {
        {"DATA", kFilePrg, data},
        {"NEWFILE", kFilePrg, program},
        {"RENAMED", kFileSeq, Bytes("HELLO")},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        const D64Entry& entry = disk->entries[i];
        EXPECT_EQ(CbmNameBytes(entry.name), Bytes(expected[i].name));
        EXPECT_EQ(entry.type, kFileClosed | expected[i].type);
        EXPECT_EQ(ReadD64File(*disk, entry, error), expected[i].content);
    }
    EXPECT_EQ(disk->blocksFree, 664u - 2 - 2 - 1);
}

TEST_P(DriveFiles, AWriteProtectedDiskRefusesEveryWrite) {
    TestMachine t(roms_);
    ASSERT_EQ(Run(t, true), 0);
    EXPECT_EQ(Message(t, 0x3F10), "00, OK,00,00\r");
    EXPECT_EQ(Message(t, 0x3F40), "26, WRITE PROTECT ON,18,00\r");
    EXPECT_EQ(Message(t, 0x3FA0), "26, WRITE PROTECT ON,18,00\r");
    EXPECT_EQ(t->machine.memory.ram[0x3F04], 1);  // no NEWFILE to load
    EXPECT_FALSE(t->machine.drive.imageChanged);
    EXPECT_EQ(t->machine.drive.disk->bytes, ImageBytes("files.d64"));
}

INSTANTIATE_TEST_SUITE_P(DriveFiles, DriveFiles, ::testing::Values(Roms::Free, Roms::Real),
                         [](const auto& p) { return p.param == Roms::Free ? "FreeRoms" : "RealRoms"; });
