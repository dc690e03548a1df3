// End to end through tovik-headless: programs out of disk and tape images,
// drive 8 in BASIC (LOAD"$",8 then LIST, LOAD"NAME",8 then RUN), and
// damaged images refused with exit status 3 and their message. Each runs on
// the free ROMs, and again on the original ROMs when TOVIK_REAL_ROMS names
// a folder holding them (skipped otherwise).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/memory.h"
#include "drive/gcr_disk.h"
#include "files/g64.h"
#include "tests/files/image_fixtures.h"
#include "tests/integration/headless_runner.h"

namespace {

using integration::HeadlessResult;
using integration::Quote;
using integration::RunHeadless;
using integration::SavedState;
using integration::ScratchFolder;

enum class Roms { Free, Real };

std::string RomFolder(Roms roms) {
    if (roms == Roms::Free) return TestMachine::SharedRomFolder();
    const char* folder = std::getenv("TOVIK_REAL_ROMS");
    return folder ? std::string(folder) + "/" : std::string();
}

class DiskImageRun : public ::testing::TestWithParam<Roms> {
protected:
    void SetUp() override {
        roms_ = RomFolder(GetParam());
        if (roms_.empty() || !std::filesystem::exists(roms_ + kKernalRomFile)) {
            GTEST_SKIP() << "no original ROM images: set TOVIK_REAL_ROMS to a folder holding them";
        }
        scratch_ = ScratchFolder();
    }

    HeadlessResult Run(const std::string& arguments) {
        return RunHeadless("--roms " + Quote(roms_) + " " + arguments, scratch_);
    }
    std::string Image(const std::string& name) const { return Quote(FixturePath(name)); }

    std::string roms_;
    std::string scratch_;
};

}  // namespace

TEST_P(DiskImageRun, FirstOrNamedProgramReportsThroughTheExitPort) {
    // The disk's first program loads "BIG" itself through the KERNAL's LOAD
    // and checks every byte: 0 when drive 8 served it as expected.
    const struct {
        std::string load;
        int status;
    } cases[] = {
        {"multi.d64", 0}, {"two.t64", 0}, {"multi.d64:SECOND", 22}, {"multi.d64:b?", 51}, {"one.p00", 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        const HeadlessResult run = Run("--load " + Image(c.load) + " --frames 600 --exit-on-debug-port");
        EXPECT_EQ(run.status, c.status) << run.errors;
    }
}

TEST_P(DiskImageRun, AutostartRunsWhatAUserWouldStartWithLoadAndRun) {
    // A program at $0800 with its BASIC line at $0801, as a file and off a
    // disk; a boot file over the stack that LOAD returns into; a BASIC
    // program of 150 blocks.
    const struct {
        std::string load;
        int status;
    } cases[] = {
        {"basic_at_0800.prg", 0},
        {"autostart.d64:BASIC0800", 0},
        {"autostart.d64", 0},
        {"autostart.d64:LONG", 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        const HeadlessResult run = Run("--load " + Image(c.load) + " --frames 600 --exit-on-debug-port");
        EXPECT_EQ(run.status, c.status) << run.errors;
    }
}

TEST_P(DiskImageRun, AttachedDiskListsItsDirectory) {
    const HeadlessResult run = Run("--attach " + Image("autostart.d64") + " --type " +
                                   Quote("LOAD\"$\",8\\nLIST\\n") + " --frames 700 --save-state " +
                                   Quote(scratch_ + "out.bin"));
    ASSERT_EQ(run.status, 0) << run.errors;
    SavedState state;
    ASSERT_TRUE(state.Read(scratch_ + "out.bin"));
    const int first = state.FindRow("1    \"BOOT\"             PRG");
    ASSERT_GE(first, 1) << state.Screen();
    EXPECT_EQ(state.ScreenRow(first + 1).substr(0, 27), "1    \"BASIC0800\"        PRG") << state.Screen();
    EXPECT_EQ(state.ScreenRow(first + 2).substr(0, 27), "150  \"LONG\"             PRG") << state.Screen();
    const HeadlessResult tape = Run("--attach " + Image("two.t64") + " --frames 10");
    EXPECT_EQ(tape.status, 3);
    EXPECT_NE(tape.errors.find("Not a disk image: two.t64"), std::string::npos) << tape.errors;
}

TEST_P(DiskImageRun, LoadDollarThenListShowsTheDirectory) {
    const HeadlessResult run = Run("--load " + Image("multi.d64") + " --no-autostart --type " +
                                   Quote("LOAD\"$\",8\\nLIST\\n") + " --frames 700 --save-state " +
                                   Quote(scratch_ + "out.bin"));
    ASSERT_EQ(run.status, 0) << run.errors;
    SavedState state;
    ASSERT_TRUE(state.Read(scratch_ + "out.bin"));
    const int first = state.FindRow("1    \"FIRST\"            PRG");
    ASSERT_GE(first, 1) << state.Screen();
    EXPECT_EQ(state.ScreenRow(first - 1).substr(0, 2), "0 ") << state.Screen();  // the header, in reverse
    const char* rows[] = {"1    \"SECOND\"           PRG", "40   \"BIG\"              PRG",
                          "1    \"NOTES\"            SEQ", "1    \"LOCKED\"           PRG<",
                          "1    \"SPLAT\"           *PRG", "1    \"A1\"               PRG",
                          "1    \"A2\"               PRG", "1    \"B1\"               PRG",
                          "616 BLOCKS FREE."};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(state.ScreenRow(first + 1 + i).substr(0, std::string(rows[i]).size()), rows[i]) << state.Screen();
    }
}

TEST_P(DiskImageRun, LoadNameThenRunRunsTheNamedProgram) {
    const HeadlessResult run = Run("--load " + Image("multi.d64") + " --no-autostart --type " +
                                   Quote("LOAD\"SECOND\",8\\nRUN\\n") + " --frames 900 --exit-on-debug-port");
    EXPECT_EQ(run.status, 22) << run.errors;
    // And LOAD"*",8,1 the first file to its own address, started by SYS.
    const HeadlessResult star = Run("--load " + Image("single.d64") + " --no-autostart --type " +
                                    Quote("LOAD\"*\",8,1\\nSYS49152\\n") + " --frames 900 --exit-on-debug-port");
    EXPECT_EQ(star.status, 33) << star.errors;
}

TEST_P(DiskImageRun, DamagedImagesAreRefusedWithStatus3AndTheirMessage) {
    for (const HostileImage& hostile : kHostileImages) {
        SCOPED_TRACE(hostile.file);
        const HeadlessResult run = Run("--load " + Image(hostile.file) + " --frames 10");
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.errors.find(std::string("tovik-headless: ") + hostile.messageStart), std::string::npos)
            << run.errors;
    }
    const HeadlessResult missing = Run("--load " + Image("multi.d64:NOPE") + " --frames 10");
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.errors.find("multi.d64 holds no program \"NOPE\""), std::string::npos) << missing.errors;
}

INSTANTIATE_TEST_SUITE_P(DiskImages, DiskImageRun, ::testing::Values(Roms::Free, Roms::Real),
                         [](const auto& p) { return p.param == Roms::Free ? "FreeRoms" : "RealRoms"; });

namespace {

// The same disk through the real 1541 and its DOS (--true-drive): the KERNAL
// talks to the drive over the serial bus, and the drive reads the disk through
// its head. Only with the original ROMs, the DOS's among them.
class TrueDriveRun : public DiskImageRun {
protected:
    void SetUp() override {
        DiskImageRun::SetUp();
        if (IsSkipped()) return;
        if (!std::filesystem::exists(roms_ + "dos1541-325302-01+901229-05.bin"))
            GTEST_SKIP() << "no 1541 DOS ROM in " << roms_;
    }
};

}  // namespace

TEST_P(TrueDriveRun, CommandChannelAndDirectoryThroughTheDos) {
    // After a reset the command channel answers with the DOS's power-on message.
    const HeadlessResult status = Run("--true-drive --load " + Image("multi.d64") + " --no-autostart --type " +
                                      Quote("10 OPEN1,8,15:INPUT#1,A,B$:PRINTA;B$\\nRUN\\n") +
                                      " --frames 900 --save-state " + Quote(scratch_ + "status.bin"));
    ASSERT_EQ(status.status, 0) << status.errors;
    SavedState state;
    ASSERT_TRUE(state.Read(scratch_ + "status.bin"));
    EXPECT_GE(state.FindRow(" 73 CBM DOS V2.6 1541"), 0) << state.Screen();

    // LOAD"$",8 goes over the serial bus (the KERNAL's own SEARCHING and
    // LOADING lines) and the drive reads the directory off the disk's GCR.
    const HeadlessResult listing = Run("--true-drive --load " + Image("multi.d64") + " --no-autostart --type " +
                                       Quote("LOAD\"$\",8\\n") + " --frames 1500 --save-state " +
                                       Quote(scratch_ + "list.bin"));
    ASSERT_EQ(listing.status, 0) << listing.errors;
    ASSERT_TRUE(state.Read(scratch_ + "list.bin"));
    const int searching = state.FindRow("SEARCHING FOR $");
    ASSERT_GE(searching, 0) << state.Screen();
    EXPECT_EQ(state.ScreenRow(searching + 1).substr(0, 7), "LOADING") << state.Screen();
    EXPECT_EQ(state.ScreenRow(searching + 2).substr(0, 6), "READY.") << state.Screen();
    const std::string basic(reinterpret_cast<const char*>(state.memory->ram + 0x0801), 0x800);
    EXPECT_NE(basic.find("\"BIG\""), std::string::npos);
    EXPECT_NE(basic.find("BLOCKS FREE."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(DiskImages, TrueDriveRun, ::testing::Values(Roms::Real),
                         [](const auto&) { return "RealRoms"; });

namespace {

// multi.d64 as a .g64, in the scratch folder: the tracks a 1541 writes.
std::string MultiAsG64(const std::string& scratch) {
    std::string error;
    const auto disk = GcrDiskFromD64(ImageBytes("multi.d64"), error);
    const std::string path = scratch + "multi.g64";
    integration::WriteBytes(path, WriteG64(*disk));
    return path;
}

}  // namespace

TEST_P(DiskImageRun, AG64LoadsLikeItsD64) {
    const HeadlessResult run =
        Run("--load " + Quote(MultiAsG64(scratch_)) + " --frames 600 --exit-on-debug-port");
    EXPECT_EQ(run.status, 0) << run.errors;
}

TEST_P(TrueDriveRun, AG64IsReadByTheDosThroughTheHead) {
    // The first program loads "BIG" (40 blocks) through the KERNAL and checks
    // every byte, all of it over the serial bus from the tracks of the file.
    const HeadlessResult run =
        Run("--true-drive --load " + Quote(MultiAsG64(scratch_)) + " --frames 4000 --exit-on-debug-port");
    EXPECT_EQ(run.status, 0) << run.errors;
}
