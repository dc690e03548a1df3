// The real drive when nothing happens: its idle loop's passes are skipped,
// and nothing of it may show. A drive that skips and one that runs every
// instruction must stay in the same state, byte for byte, through timer
// interrupts, serial line changes and catch-ups of any length; and a state
// saved with the drive holds it after the machine's record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/emulator.h"
#include "app/state_files.h"
#include "core/driver.h"
#include "core/board.h"
#include "core/serial_bus.h"
#include "drive/drive.h"
#include "files/save_state.h"
#include "tests/app/temp_folder.h"
#include "tests/support/test_machine.h"

namespace {

// A small stand-in for the DOS at $C000: timer 1 of VIA 2 free-running with
// its interrupt every 15,000 cycles, whose handler counts in $20 and puts the
// count in $10; the main loop copies $10-$15 to $30-$35 with a counter in
// $40, so its RAM changes within a pass but is the same after each.
constexpr uint8_t kIdleRom[] = {
    0x78,              // C000 SEI
    0xA2, 0xFF,        //      LDX #$FF
    0x9A,              //      TXS
    0xA9, 0x40,        //      LDA #$40
    0x8D, 0x0B, 0x1C,  //      STA $1C0B  timer 1 free-running
    0xA9, 0x98,        //      LDA #$98
    0x8D, 0x04, 0x1C,  //      STA $1C04
    0xA9, 0x3A,        //      LDA #$3A
    0x8D, 0x05, 0x1C,  //      STA $1C05  15,000 cycles
    0xA9, 0xC0,        //      LDA #$C0
    0x8D, 0x0E, 0x1C,  //      STA $1C0E  its interrupt on
    0x58,              //      CLI
    0xA9, 0x05,        // C019 LDA #5     loop
    0x85, 0x40,        //      STA $40
    0xA6, 0x40,        // C01D LDX $40    inner
    0xB5, 0x10,        //      LDA $10,X
    0x95, 0x30,        //      STA $30,X
    0xC6, 0x40,        //      DEC $40
    0x10, 0xF6,        //      BPL inner
    0x4C, 0x19, 0xC0,  //      JMP loop
    0x48,              // C02A PHA        the interrupt
    0xAD, 0x04, 0x1C,  //      LDA $1C04  acknowledged
    0xE6, 0x20,        //      INC $20
    0xA5, 0x20,        //      LDA $20
    0x85, 0x10,        //      STA $10
    0x68,              //      PLA
    0x40,              //      RTI
};

void UseIdleRom(Drive& d) {
    std::memcpy(d.rom, kIdleRom, sizeof kIdleRom);
    d.rom[0x3FFA] = d.rom[0x3FFE] = 0x2A;
    d.rom[0x3FFB] = d.rom[0x3FFF] = 0xC0;
    d.rom[0x3FFC] = 0x00;
    d.rom[0x3FFD] = 0xC0;
    d.romLoaded = true;
}

std::unique_ptr<Drive> IdleDrive(bool skipping) {
    auto d = std::make_unique<Drive>();
    DriveBuild(*d);
    UseIdleRom(*d);
    d->loops.skipping = skipping;
    DriveReset(*d, 0);
    return d;
}

// With the stand-in and, when present, the original DOS (after its reset
// the drive waits in its idle loop with the motor off).
TEST(DriveIdle, SkippedPassesLeaveNoTrace) {
    std::vector<std::vector<uint8_t>> roms = {{}};
    if (const char* folder = std::getenv("TOVIK_REAL_ROMS")) {
        const auto dos = ReadBinaryFile(std::string(folder) + "/dos1541-325302-01+901229-05.bin");
        if (dos.size() == kDriveRomSize) roms.push_back(dos);
    }
    for (const auto& rom : roms) {
        SCOPED_TRACE(rom.empty() ? "stand-in" : "original DOS");
        auto fast = IdleDrive(true);
        auto slow = IdleDrive(false);
        for (Drive* d : {fast.get(), slow.get()}) {
            if (!rom.empty()) std::copy(rom.begin(), rom.end(), d->rom);
            DriveReset(*d, 0);
        }
        // Three seconds of machine time in uneven catch-ups, ATN and CLOCK
        // pulled and freed on the way.
        int64_t machine = 0;
        for (int step = 0; machine < 3042000; ++step) {
            machine += 1 + (step * 7919) % 40000;
            if (step % 17 == 5) {
                const uint8_t pulls = (step / 17) % 2 ? kSerialAtn | kSerialClock : 0;
                DriveSetOutsidePulls(*fast, pulls);
                DriveSetOutsidePulls(*slow, pulls);
            }
            DriveCatchUp(*fast, machine);
            DriveCatchUp(*slow, machine);
            ASSERT_EQ(std::memcmp(&fast->state, &slow->state, sizeof(DriveState)), 0) << "after step " << step;
        }
        EXPECT_EQ(slow->loops.skippedCycles, 0u);
        EXPECT_GT(fast->loops.skippedCycles, 500000u) << "the idle stretches are skipped";
        if (rom.empty()) {
            EXPECT_GE(fast->state.ram[0x20], 190) << "every interrupt ran";
        }
    }
}

// The drive's record after the machine's: 113,866 bytes; loaded, the machine
// and the drive go on exactly as the saved ones. A plain state keeps its
// size and resets a drive on the bus; a drive record needs the DOS ROM and
// fields in range.
TEST(DriveState, SavedAfterTheMachineAndRefusedWhenDamaged) {
    TempFolder folder;
    TestMachine original{""};
    Emulator& a = *original;
    UseIdleRom(a.machine.realDrive);
    ColdStart(a.machine);
    SetRealDrive(a.machine, true);
    for (int i = 0; i < 100000; ++i) MachineStep(a.machine);
    const std::string path = folder.File("drive.bin");
    // Then the media record, naming nothing: the drive was empty.
    ASSERT_EQ(SaveState(a, path), kDriveStateFileSize + kMediaRecordFixed);
    std::vector<uint8_t> file = ReadBinaryFile(path);
    ASSERT_EQ(file.size(), 113866u + 20u);
    EXPECT_EQ(std::memcmp(file.data() + kStateFileSize, &a.machine.realDrive.state, sizeof(DriveState)), 0);

    TestMachine copy{""};
    Emulator& b = *copy;
    ColdStart(b.machine);
    std::string error;
    EXPECT_EQ(LoadState(b, path, &error), 0u) << "no DOS ROM";
    EXPECT_EQ(error, "drive.bin was saved with the real 1541: its DOS ROM was not found");
    UseIdleRom(b.machine.realDrive);
    ASSERT_EQ(LoadState(b, path, &error), kDriveStateFileSize + kMediaRecordFixed) << error;
    EXPECT_EQ(b.machine.realDriveOn, 1);
    for (int i = 0; i < 200000; ++i) {
        MachineStep(a.machine);
        MachineStep(b.machine);
    }
    CatchUpRealDrive(a.machine);
    CatchUpRealDrive(b.machine);
    EXPECT_EQ(std::memcmp(&a.machine.realDrive.state, &b.machine.realDrive.state, sizeof(DriveState)), 0);
    EXPECT_EQ(std::memcmp(&a.machine.cpu, &b.machine.cpu, sizeof a.machine.cpu), 0);

    const struct {
        std::size_t offset;
        uint8_t value;
    } damage[] = {
        {offsetof(DriveState, head) + offsetof(DiskHeadState, halfTrack), 84},
        {offsetof(DriveState, head) + offsetof(DiskHeadState, speedZone), 4},
        {offsetof(DriveState, head) + offsetof(DiskHeadState, bitCounter), 8},
        {offsetof(DriveState, owed) + 3, 0x7F},      // billions of cycles owed
        {offsetof(DriveState, fraction) + 1, 0x10},  // past the ratio's 507
    };
    for (const auto& d : damage) {
        std::vector<uint8_t> bad = file;
        bad[kStateFileSize + d.offset] = d.value;
        const std::string badPath = folder.Write("bad.bin", bad);
        error.clear();
        SCOPED_TRACE(d.offset);
        EXPECT_EQ(LoadState(b, badPath, &error), 0u);
        EXPECT_EQ(error, "bad.bin is not a state file: its drive record is damaged");
    }

    // A plain state keeps today's size; loaded, the drive on the bus starts afresh.
    SetRealDrive(a.machine, false);
    ASSERT_EQ(SaveState(a, path), kStateFileSize);
    ASSERT_EQ(LoadState(b, path, &error), kStateFileSize) << error;
    EXPECT_EQ(b.machine.realDriveOn, 1);
    EXPECT_EQ(int64_t{b.machine.realDrive.state.syncedCycle}, int64_t{b.machine.cpu.cycleCounter});  // copies: packed fields
    EXPECT_EQ(b.machine.realDrive.state.cpu.PC, 0xC000);
}

}  // namespace
