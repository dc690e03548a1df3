// End to end through tovik-headless: programs out of disk and tape images,
// drive 8 in BASIC (LOAD"$",8 then LIST, LOAD"NAME",8 then RUN) served by
// the trap (--no-true-drive, whatever DOS ROM lies about), and damaged images
// refused with exit status 3 and their message. Each runs on the free ROMs,
// and again on the original ROMs when TOVIK_REAL_ROMS names
// a folder holding them (skipped otherwise).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "core/memory.h"
#include "drive/gcr_disk.h"
#include "files/d64.h"
#include "files/g64.h"
#include "files/state_media.h"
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

    // LOAD"$",8 and LIST typed with the disk put in by diskArguments (an
    // --attach, or a --load without autostart), served by the trap in the
    // frames it gives; the state at the end.
    void ListDirectory(const std::string& diskArguments, SavedState& state) {
        const HeadlessResult run = Run("--no-true-drive " + diskArguments + " --type " +
                                       Quote("LOAD\"$\",8\\nLIST\\n") + " --frames 700 --save-state " +
                                       Quote(scratch_ + "out.bin"));
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_TRUE(state.Read(scratch_ + "out.bin"));
    }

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
        const HeadlessResult run =
            Run("--no-true-drive --load " + Image(c.load) + " --frames 600 --exit-on-debug-port");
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
        const HeadlessResult run =
            Run("--no-true-drive --load " + Image(c.load) + " --frames 600 --exit-on-debug-port");
        EXPECT_EQ(run.status, c.status) << run.errors;
    }
}

TEST_P(DiskImageRun, AttachedDiskListsItsDirectory) {
    SavedState state;
    ASSERT_NO_FATAL_FAILURE(ListDirectory("--attach " + Image("autostart.d64"), state));
    const int first = state.FindRow("1    \"BOOT\"             PRG");
    ASSERT_GE(first, 1) << state.Screen();
    EXPECT_EQ(state.ScreenRow(first + 1).substr(0, 27), "1    \"BASIC0800\"        PRG") << state.Screen();
    EXPECT_EQ(state.ScreenRow(first + 2).substr(0, 27), "150  \"LONG\"             PRG") << state.Screen();
    const HeadlessResult tape = Run("--attach " + Image("two.t64") + " --frames 10");
    EXPECT_EQ(tape.status, 3);
    EXPECT_NE(tape.errors.find("Not a disk image: two.t64"), std::string::npos) << tape.errors;
}

TEST_P(DiskImageRun, LoadDollarThenListShowsTheDirectory) {
    SavedState state;
    ASSERT_NO_FATAL_FAILURE(ListDirectory("--load " + Image("multi.d64") + " --no-autostart", state));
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
    const HeadlessResult run = Run("--no-true-drive --load " + Image("multi.d64") + " --no-autostart --type " +
                                   Quote("LOAD\"SECOND\",8\\nRUN\\n") + " --frames 900 --exit-on-debug-port");
    EXPECT_EQ(run.status, 22) << run.errors;
    // And LOAD"*",8,1 the first file to its own address, started by SYS.
    const HeadlessResult star = Run("--no-true-drive --load " + Image("single.d64") + " --no-autostart --type " +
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

TEST_P(DiskImageRun, TrapServedLoadAndSavePrintTheKernalsMessages) {
    // In direct mode, through the KERNAL's own CHROUT: a blank line after
    // the command (each message starts with a carriage return), then
    // SEARCHING FOR and LOADING, VERIFYING, SAVING with the name.
    const std::string disk = scratch_ + "disk.d64";
    std::filesystem::copy_file(FixturePath("multi.d64"), disk);
    const HeadlessResult run = Run("--no-true-drive --attach " + Quote(disk) + " --type " +
                                   Quote("LOAD\"SECOND\",8\nVERIFY\"SECOND\",8\nSAVE\"NEW\",8\n") +
                                   " --frames 600 --save-state " + Quote(scratch_ + "out.bin"));
    ASSERT_EQ(run.status, 0) << run.errors;
    SavedState state;
    ASSERT_TRUE(state.Read(scratch_ + "out.bin"));
    const int first = state.FindRow("SEARCHING FOR SECOND");
    ASSERT_GE(first, 2) << state.Screen();
    // (BASIC's "OK" after a VERIFY is left out: the free BASIC prints none.)
    std::string rows;
    for (int row = first - 2; row < 25; ++row) {
        const std::string text = state.ScreenRow(row);
        rows += text.substr(0, text.find_last_not_of(' ') + 1) + "\n";
    }
    const std::size_t ok = rows.find("VERIFYING\nOK\n\n");
    if (ok != std::string::npos) rows.erase(ok + 10, 4);
    EXPECT_EQ(rows.substr(0, rows.find("SAVING NEW\nREADY.\n") + 18),
              "LOAD\"SECOND\",8\n\nSEARCHING FOR SECOND\nLOADING\nREADY.\nVERIFY\"SECOND\",8\n\n"
              "SEARCHING FOR SECOND\nVERIFYING\nREADY.\nSAVE\"NEW\",8\n\nSAVING NEW\nREADY.\n")
        << state.Screen();
}

INSTANTIATE_TEST_SUITE_P(DiskImages, DiskImageRun, ::testing::Values(Roms::Free, Roms::Real),
                         [](const auto& p) { return p.param == Roms::Free ? "FreeRoms" : "RealRoms"; });

namespace {

// The same disk through the real 1541 and its DOS (--true-drive, the default
// when a DOS ROM is found, given so that each run names its drive): the KERNAL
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

TEST_P(TrueDriveRun, DriveEightIsTheRealDriveUnlessToldNoTrueDrive) {
    // As in the desktop program: with a DOS ROM found drive 8 is the real
    // 1541 (its record follows the machine's in the state), --no-true-drive
    // serves it by the trap, and a state with the drive's record loads
    // either way, bringing its drive back.
    const struct {
        std::string arguments;
        std::size_t size;
    } cases[] = {
        {"--attach " + Image("single.d64"), kDriveStateFileSize},
        {"--true-drive --attach " + Image("single.d64"), kDriveStateFileSize},
        {"--no-true-drive --attach " + Image("single.d64"), kStateFileSize},
        {"", kDriveStateFileSize},  // no disk: the drive is on the bus all the same
        {"--no-true-drive --load-state " + Quote(scratch_ + "0.bin"), kDriveStateFileSize},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].arguments);
        const std::string state = scratch_ + std::to_string(i) + ".bin";
        const HeadlessResult run = Run(cases[i].arguments + " --frames 20 --save-state " + Quote(state));
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors.find("DOS ROM"), std::string::npos) << run.errors;
        // The machine's records, without the media record that may follow them.
        const std::vector<uint8_t> bytes = ReadBinaryFile(state);
        StateMedia media;
        const auto record = ReadMediaRecord(bytes, media);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(bytes.size() - *record, cases[i].size);
    }
}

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

TEST_P(TrueDriveRun, TrapServedLoadLeavesTheScreenAsTheDosRunDoes) {
    // The same commands on both drives, the second LOAD in a program line,
    // where the KERNAL prints nothing: the rows from the first command to
    // the last READY. are the same.
    for (const char* typed : {"LOAD\"SECOND\",8\n", "10 LOAD\"NOPE\",8\nRUN\n"}) {
        SCOPED_TRACE(typed);
        std::string screens[2];
        for (const bool trueDrive : {false, true}) {
            const HeadlessResult run = Run(std::string(trueDrive ? "--true-drive" : "--no-true-drive") +
                                           " --attach " + Image("multi.d64") + " --type " + Quote(typed) +
                                           " --frames 1200 --save-state " + Quote(scratch_ + "out.bin"));
            ASSERT_EQ(run.status, 0) << run.errors;
            SavedState state;
            ASSERT_TRUE(state.Read(scratch_ + "out.bin"));
            const int first = state.FindRow(std::string(typed).substr(0, 5));
            ASSERT_GE(first, 0) << state.Screen();
            for (int row = first; row < 25; ++row) {
                const std::string text = state.ScreenRow(row);
                screens[trueDrive] += text.substr(0, text.find_last_not_of(' ') + 1) + "\n";
                if (text.substr(0, 6) == "READY.") break;
            }
        }
        EXPECT_EQ(screens[0], screens[1]);
    }
}

TEST_P(TrueDriveRun, LoadNameCommaEightCommaOneThroughTheDosStartsTheProgram) {
    // The autostart types LOAD"NAME",8,1 and, once the DOS has sent the file
    // and the KERNAL is back at READY, SYS at machine code's load address or
    // RUN for BASIC. The disk's first program loads the 40 blocks of "BIG"
    // itself and checks every byte.
    const struct {
        std::string load;
        int frames;
        int status;
    } cases[] = {
        {"single.d64", 1500, 33}, {"multi.d64:A2", 1500, 42}, {"multi.d64:SECOND", 1500, 22}, {"multi.d64", 3000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        const HeadlessResult run = Run("--true-drive --load " + Image(c.load) + " --frames " +
                                       std::to_string(c.frames) + " --exit-on-debug-port");
        EXPECT_EQ(run.status, c.status) << run.errors;
    }
    // A BASIC loader as programs came: LOAD in a program line starts the
    // program again from its first line, with its variables kept.
    const HeadlessResult loader = Run("--true-drive --load " + Image("multi.d64") + " --no-autostart --type " +
                                      Quote("10 IFA=0THENA=1:LOAD\"A1\",8,1\\n20 SYS49152\\nRUN\\n") +
                                      " --frames 1500 --exit-on-debug-port");
    EXPECT_EQ(loader.status, 41) << loader.errors;
}

TEST_P(TrueDriveRun, SaveWritesTheProgramIntoTheImageFile) {
    // The drive writes the file's block, its directory entry and the BAM
    // through its head; once its motor has stopped the GCR is decoded back
    // into the .d64 file, which a second run loads the program from.
    const std::string disk = scratch_ + "saved.d64";
    std::filesystem::copy_file(FixturePath("single.d64"), disk);
    const HeadlessResult save = Run("--true-drive --attach " + Quote(disk) + " --type " +
                                    Quote("10 POKE55295,77\\nSAVE\"SAVED\",8\\n") + " --frames 900 --save-state " +
                                    Quote(scratch_ + "save.bin"));
    ASSERT_EQ(save.status, 0) << save.errors;
    SavedState state;
    ASSERT_TRUE(state.Read(scratch_ + "save.bin"));
    const int saving = state.FindRow("SAVING SAVED");
    ASSERT_GE(saving, 0) << state.Screen();
    EXPECT_EQ(state.ScreenRow(saving + 1).substr(0, 6), "READY.") << state.Screen();

    std::string error;
    const auto before = ReadD64(ImageBytes("single.d64"), error);
    ASSERT_TRUE(before) << error;
    const auto after = ReadD64(ReadBinaryFile(disk), error);
    ASSERT_TRUE(after) << error;
    ASSERT_EQ(after->entries.size(), 2u);
    EXPECT_EQ(after->entries[0].name, before->entries[0].name);
    std::array<uint8_t, 16> name{};
    name.fill(0xA0);
    std::copy_n("SAVED", 5, name.begin());
    const D64Entry& saved = after->entries[1];
    EXPECT_EQ(saved.name, name);
    EXPECT_TRUE(IsProgram(saved));
    EXPECT_EQ(saved.blocks, 1);
    EXPECT_EQ(after->blocksFree, before->blocksFree - 1);
    // The file is the load address and BASIC's program, $0801 up to the
    // start of its variables.
    const unsigned end = state.memory->ram[0x2D] | state.memory->ram[0x2E] << 8;
    ASSERT_GT(end, 0x0801u);
    const std::vector<uint8_t> basic(state.memory->ram + 0x0801, state.memory->ram + end);
    EXPECT_EQ(ReadD64File(*after, saved, error), integration::ProgramFile(0x0801, basic)) << error;
    EXPECT_EQ(ReadD64File(*after, after->entries[0], error), ReadD64File(*before, before->entries[0], error));

    const HeadlessResult load =
        Run("--true-drive --load " + Quote(disk + ":SAVED") + " --frames 1500 --exit-on-debug-port");
    EXPECT_EQ(load.status, 77) << load.errors;
}

TEST_P(TrueDriveRun, MemoryCommandsRunARoutineInTheDrivesRam) {
    // M-W puts LDA #$2A, STA $05F0, INC $05F0, RTS at $0500 in the drive's
    // RAM, M-E runs it, M-R reads $05F0 back over the command channel: 43
    // only if the drive's processor ran the routine.
    const std::string program =
        "10 OPEN15,8,15:FORI=0TO8:READB:C$=C$+CHR$(B):NEXT\\n"
        "20 PRINT#15,\"M-W\"CHR$(0)CHR$(5)CHR$(9)C$\\n"
        "30 PRINT#15,\"M-E\"CHR$(0)CHR$(5)\\n"
        "40 PRINT#15,\"M-R\"CHR$(240)CHR$(5):GET#15,A$:POKE55295,ASC(A$+CHR$(0))\\n"
        "50 DATA169,42,141,240,5,238,240,5,96\\n"
        "RUN\\n";
    const HeadlessResult run = Run("--true-drive --attach " + Image("single.d64") + " --type " + Quote(program) +
                                   " --frames 1500 --exit-on-debug-port");
    EXPECT_EQ(run.status, 43) << run.errors;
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
        Run("--no-true-drive --load " + Quote(MultiAsG64(scratch_)) + " --frames 600 --exit-on-debug-port");
    EXPECT_EQ(run.status, 0) << run.errors;
}

TEST_P(TrueDriveRun, AG64IsReadByTheDosThroughTheHead) {
    // The first program loads "BIG" (40 blocks) through the KERNAL and checks
    // every byte, all of it over the serial bus from the tracks of the file.
    const HeadlessResult run =
        Run("--true-drive --load " + Quote(MultiAsG64(scratch_)) + " --frames 4000 --exit-on-debug-port");
    EXPECT_EQ(run.status, 0) << run.errors;
}
