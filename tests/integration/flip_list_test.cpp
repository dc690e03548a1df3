// A program on two disks through tovik-headless's flip list: the program on
// flip-a.d64 (tests/programs/flip_disks.s) reads ONE off its own disk, then
// waits for TWO, which only flip-b.d64 holds, and finds ONE gone once the
// runner has turned the disk (--attach and --flip-at). On drive 8 served
// from the image with the free ROMs and the original ones, and on the real
// 1541 with its DOS, which sees the disk go out and the other come in (the
// originals only, with TOVIK_REAL_ROMS; skipped otherwise).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/memory.h"
#include "tests/files/image_fixtures.h"
#include "tests/integration/headless_runner.h"

namespace {

using integration::HeadlessResult;
using integration::Quote;
using integration::RunHeadless;
using integration::ScratchFolder;

struct Drive8 {
    bool originals;
    bool trueDrive;
};

class FlipListRun : public ::testing::TestWithParam<Drive8> {
protected:
    void SetUp() override {
        if (GetParam().originals) {
            const char* folder = std::getenv("TOVIK_REAL_ROMS");
            roms_ = folder ? std::string(folder) + "/" : std::string();
            if (roms_.empty() || !std::filesystem::exists(roms_ + kKernalRomFile)) {
                GTEST_SKIP() << "no original ROM images: set TOVIK_REAL_ROMS to a folder holding them";
            }
            if (GetParam().trueDrive && !std::filesystem::exists(roms_ + "dos1541-325302-01+901229-05.bin")) {
                GTEST_SKIP() << "no 1541 DOS ROM in " << roms_;
            }
        } else {
            roms_ = TestMachine::SharedRomFolder();
        }
        scratch_ = ScratchFolder();
    }

    // The drive is named either way: the runner's default may change.
    HeadlessResult Run(const std::string& arguments) {
        const char* drive = GetParam().trueDrive ? "--true-drive " : "--no-true-drive ";
        return RunHeadless("--roms " + Quote(roms_) + " " + drive + arguments +
                               " --frames 3000 --exit-on-debug-port",
                           scratch_);
    }
    static std::string Image(const std::string& name) { return Quote(FixturePath(name)); }

    std::string roms_;
    std::string scratch_;
};

}  // namespace

TEST_P(FlipListRun, TheProgramOnTheFirstDiskReadsTheSecondAfterTheFlip) {
    // Autostarted from the first disk, the second attached after it.
    const HeadlessResult loaded =
        Run("--load " + Image("flip-a.d64") + " --attach " + Image("flip-b.d64") + " --flip-at 800");
    EXPECT_EQ(loaded.status, 0) << loaded.errors;
    // Both attached, the first in the drive; the program loaded by hand. The
    // real drive's load takes seconds, and keys typed meanwhile are lost
    // (the KERNAL scans no keys while it talks on the bus): there a BASIC
    // loader does it (LOAD in a program line runs it again from its start).
    const std::string typed = GetParam().trueDrive ? "10 IFA=0THENA=1:LOAD\"FLIP\",8,1\\n20 SYS49152\\nRUN\\n"
                                                   : "LOAD\"FLIP\",8,1\\nSYS49152\\n";
    const HeadlessResult attached = Run("--attach " + Image("flip-a.d64") + " --attach " + Image("flip-b.d64") +
                                        " --type " + Quote(typed) + " --flip-at 900");
    EXPECT_EQ(attached.status, 0) << attached.errors;
}

TEST_P(FlipListRun, WithoutTheFlipOrWithTheSameDiskTwiceTheSecondFileNeverComes) {
    if (GetParam().trueDrive) GTEST_SKIP() << "the 250 tries through the DOS outlast the run";
    // 13: TWO never appeared.
    EXPECT_EQ(Run("--load " + Image("flip-a.d64") + " --attach " + Image("flip-b.d64")).status, 13);
    EXPECT_EQ(Run("--load " + Image("flip-a.d64") + " --attach " + Image("flip-a.d64") + " --flip-at 800").status,
              13);
}

INSTANTIATE_TEST_SUITE_P(Drives, FlipListRun,
                         ::testing::Values(Drive8{false, false}, Drive8{true, false}, Drive8{true, true}),
                         [](const auto& p) {
                             return std::string(p.param.originals ? "RealRoms" : "FreeRoms") +
                                    (p.param.trueDrive ? "TrueDrive" : "ServedDrive");
                         });

// The runner's flip options refused or failing as any other: a flip with no
// disk to turn to is a bad command line; an image gone by the time of its
// flip is a file that can't be read.
TEST(FlipListOptions, AFlipWithoutDisksOrToAMissingImageFails) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    const std::string roms = "--roms " + Quote(TestMachine::SharedRomFolder()) + " --no-true-drive ";
    const HeadlessResult noDisks = RunHeadless(roms + "--flip-at 10 --frames 20", scratch);
    EXPECT_EQ(noDisks.status, 2);
    EXPECT_NE(noDisks.errors.find("--flip-at needs disk images"), std::string::npos) << noDisks.errors;
    const HeadlessResult program =
        RunHeadless(roms + "--load " + Quote(TestMachine::ProgramPath("smoke")) + " --flip-at 10", scratch);
    EXPECT_EQ(program.status, 2) << program.errors;

    const HeadlessResult missing = RunHeadless(roms + "--attach " + Quote(FixturePath("flip-a.d64")) + " --attach " +
                                                   Quote(scratch + "gone.d64") + " --flip-at 10 --frames 20",
                                               scratch);
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.errors.find("gone.d64"), std::string::npos) << missing.errors;
}
