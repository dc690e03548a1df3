// A fast loader's two-bit transfer on the exact board with the real 1541
// running its original DOS, both processors cycle by cycle: the C64 program
// tests/programs/two_bit_exact.s sends a drive program with M-W, starts it
// with M-E, and takes 256 bytes of the drive's ROM two bits at a time,
// reading each bit pair at a counted cycle after one handshake edge per
// byte. With its documented read delay the bytes arrive whole; a few cycles
// early or late, the reads fall outside the pairs' hold windows and the bytes
// come out wrong, so the window's edges are where the program's cycle counts
// put them. Needs the original ROMs (TOVIK_REAL_ROMS).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/rom_search.h"
#include "core/board.h"
#include "core/machine.h"
#include "drive/drive.h"
#include "tests/integration/program_runner.h"

namespace {

constexpr uint16_t kDelayKnob = 0x033C;
constexpr int kDocumentedDelay = 33;
constexpr uint16_t kReceived = 0x4000;
const char* const kDosRom = "dos1541-325302-01+901229-05.bin";

std::optional<std::string> RealRomFolder() {
    const char* folder = std::getenv("TOVIK_REAL_ROMS");
    if (folder == nullptr) return std::nullopt;
    const std::string path = std::string(folder) + "/";
    if (!std::filesystem::exists(path + "kernal.901227-03.bin") || !std::filesystem::exists(path + kDosRom))
        return std::nullopt;
    return path;
}

// The exact C64 with the original ROMs and the real drive, at READY, the
// transfer program in memory.
class ExactDriveTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        const auto roms = RealRomFolder();
        if (!roms) GTEST_SKIP() << "no original ROM images: set TOVIK_REAL_ROMS to a folder holding them";
        t_.emplace(*roms);
        Emulator& m = **t_;
        ASSERT_TRUE(UseDosRom(m, t_->host, *roms + kDosRom));
        SetBoardModel(m.machine, kBoardC64);
        integration::SilenceAndPowerOn(*t_);
        SetRealDrive(m.machine, true);
        integration::RunFrames(*t_, 150);
        ASSERT_EQ(RunningBoardModel(m.machine), kBoardC64);
        ASSERT_TRUE(LoadProgram(m, TestMachine::ProgramPath("two_bit_exact"), false));
        rom_ = ReadBinaryFile(*roms + kDosRom);
        ASSERT_EQ(rom_.size(), static_cast<std::size_t>(kDriveRomSize));
    }

    // Runs the transfer with the C64 reading `delay` cycles after its edge;
    // the number of bytes that arrived as the ROM has them (-1: no verdict).
    int BytesRight(int delay) {
        Emulator& m = **t_;
        PokeRam(m.machine, kDelayKnob, static_cast<uint8_t>(delay));
        for (int i = 0; i < 256; ++i) PokeRam(m.machine, static_cast<uint16_t>(kReceived + i), 0);
        m.machine.debugPortValue = -1;
        JumpTo(m.machine, 0xC000);
        for (int frame = 0; frame < 200 && m.machine.debugPortValue < 0 && !EmulationFailed(m.machine); ++frame)
            integration::RunFrames(*t_, 1);
        if (m.machine.debugPortValue != 0) return -1;
        int right = 0;
        for (int i = 0; i < 256; ++i) right += PeekRam(m.machine, static_cast<uint16_t>(kReceived + i)) == rom_[0x3F00 + i];
        return right;
    }

    std::optional<TestMachine> t_;
    std::vector<uint8_t> rom_;
};

// The program's cycle counts give a window of 31-36 drive cycles for the
// first read (tests/programs/two_bit_exact.s). The C64's cycles are 1.5%
// longer than the drive's, and the two clocks' phase drifts from byte to
// byte: at 31 and 36 C64 cycles a few bytes whose edge the drive saw at the
// loop's worst lag come out wrong; 32-35 take every byte; two or more cycles
// further out, many bytes are wrong. A drive whose instructions made all
// their accesses at their start (as the line machine's does) would write the
// pairs with STA (zp),Y two cycles early against the BIT that saw the edge,
// and its window would be 30-34. One machine runs the whole sweep: the
// drive program returns to the DOS after each transfer.
TEST_F(ExactDriveTransfer, BytesArriveWithTheDocumentedTimingAndNotWhenAFewCyclesOff) {
    ASSERT_EQ(BytesRight(kDocumentedDelay), 256) << "with the documented delay";
    for (int delay = kDocumentedDelay - 8; delay <= kDocumentedDelay + 8; ++delay) {
        SCOPED_TRACE(testing::Message() << "read " << delay << " cycles after the edge");
        const int right = BytesRight(delay);
        if (delay >= 32 && delay <= 35) {
            EXPECT_EQ(right, 256);
        } else if (delay <= 30 || delay >= 37) {
            EXPECT_GE(right, 0) << "the transfer did not end";
            EXPECT_LT(right, 256);
        }
    }
}

}  // namespace
