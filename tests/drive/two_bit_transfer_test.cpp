// A fast loader's transfer, both sides timed: a drive program of our own
// (tests/programs/drive_send_sector.s) reads a block header and the data
// block after it through the head and byte ready, then hands the raw GCR to
// a C64 program (tests/programs/two_bit_receive.s) two bits at a time over
// CLOCK and DATA, the C64 reading each pair at a counted cycle after one
// handshake edge. The bytes must decode to the sector the header names. On
// both boards: the line machine's whole-instruction drive, and the exact
// board's, whose processors both run cycle by cycle.
#include <gtest/gtest.h>

#include <string>

#include "app/emulator.h"
#include "app/app.h"
#include "core/board.h"
#include "core/serial_bus.h"
#include "drive/drive.h"
#include "tests/drive/disk_fixture.h"
#include "tests/integration/program_runner.h"

namespace {

constexpr int kHeaderBytes = 10;
constexpr int kDataBytes = 325;

// Decodes n GCR groups of 5 bytes into 4 bytes each.
bool Decode(const uint8_t* gcr, int groups, uint8_t* out) {
    for (int i = 0; i < groups; ++i) {
        if (!GcrDecode5(gcr + 5 * i, out + 4 * i)) return false;
    }
    return true;
}

class TwoBitTransfer : public ::testing::TestWithParam<uint8_t> {};

TEST_P(TwoBitTransfer, DriveProgramHandsASectorToTheC64) {
    SKIP_WITHOUT_FREE_ROMS();
    TestMachine t;
    Emulator& m = *t;
    SetBoardModel(m.machine, GetParam());
    integration::SilenceAndPowerOn(t);
    ASSERT_EQ(RunningBoardModel(m.machine), GetParam());

    // The drive: a ROM whose vectors lead to a JMP * in RAM, the test disk,
    // the drive program at $0500 started at once.
    Drive& d = m.machine.realDrive;
    for (uint16_t vector = 0x3FFA; vector < 0x4000; vector += 2) d.rom[vector + 1] = 0x07;
    SetRealDrive(m.machine, true);
    const std::vector<uint8_t> image = MakeD64(35, false);
    std::string error;
    DriveInsertDisk(d, GcrDiskFromD64(image, error));
    ASSERT_TRUE(d.disk) << error;
    const std::vector<uint8_t> drive = ReadBinaryFile(TestMachine::ProgramPath("drive_send_sector"));
    ASSERT_GT(drive.size(), 2u);
    const uint16_t start = static_cast<uint16_t>(drive[0] | drive[1] << 8);
    ASSERT_LE(start + drive.size() - 2, 0x0700u);
    std::copy(drive.begin() + 2, drive.end(), d.state.ram + start);
    d.state.cpu.PC = start;

    ASSERT_TRUE(LoadProgram(m, TestMachine::ProgramPath("two_bit_receive"), true));
    const uint64_t limit = m.front.framesEnded + 100;
    while (m.machine.debugPortValue < 0 && m.front.framesEnded < limit && !(m.machine.runFlags & kRunError)) RunOneFrame(m);
    ASSERT_EQ(m.machine.debugPortValue, 0) << "the C64 did not get its 335 bytes";

    const uint8_t* received = m.machine.memory.ram + 0x4000;
    EXPECT_EQ(std::vector<uint8_t>(received, received + kHeaderBytes + kDataBytes),
              std::vector<uint8_t>(d.state.ram + 0x300, d.state.ram + 0x300 + kHeaderBytes + kDataBytes))
        << "the bytes arrived as the drive read them";
    uint8_t header[8];
    ASSERT_TRUE(Decode(received, 2, header));
    ASSERT_EQ(header[0], 0x08);
    ASSERT_EQ(header[3], 18);
    const int sector = header[2];
    ASSERT_LT(sector, GcrSectorsOnTrack(18));
    uint8_t block[260];
    ASSERT_TRUE(Decode(received + kHeaderBytes, 65, block));
    EXPECT_EQ(block[0], 0x07);
    const std::size_t offset = SectorOffset(18, sector);
    EXPECT_EQ(std::vector<uint8_t>(block + 1, block + 257),
              std::vector<uint8_t>(image.begin() + static_cast<std::ptrdiff_t>(offset),
                                   image.begin() + static_cast<std::ptrdiff_t>(offset + 256)))
        << "track 18 sector " << sector;
}

INSTANTIATE_TEST_SUITE_P(Boards, TwoBitTransfer, ::testing::Values(uint8_t{kBoardLine}, uint8_t{kBoardC64}),
                         [](const ::testing::TestParamInfo<uint8_t>& board) {
                             return std::string(board.param == kBoardLine ? "Line" : "C64");
                         });

}  // namespace
