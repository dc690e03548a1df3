// A disk changed while the real drive is on the bus: the write-protect
// sensor sees the disks go out and in, and the DOS, which watches it, reads
// the new disk's BAM and ID before its next command. Without that a disk of
// another ID gives "file not found" (the first test, with the original
// ROMs); the second follows the sensor through a change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/emulator.h"
#include "app/disk_write_back.h"
#include "app/rom_search.h"
#include "drive/disk_head.h"
#include "drive/gcr_disk.h"
#include "core/board.h"
#include "core/serial_bus.h"
#include "files/d64.h"
#include "media/drive_trap.h"
#include "input/input.h"
#include "tests/files/image_fixtures.h"
#include "tests/files/run_frames.h"

namespace {

std::shared_ptr<D64Disk> Fixture(const std::string& name) {
    std::string error;
    auto disk = ReadD64(ImageBytes(name), error);
    return disk ? std::make_shared<D64Disk>(std::move(*disk)) : nullptr;
}

std::string Basic(const Emulator& m) { return std::string(reinterpret_cast<const char*>(m.machine.memory.ram + 0x0801), 0x400); }

TEST(DiskChange, TheDosReadsTheNewDiskAfterASwap) {
    const char* folder = std::getenv("TOVIK_REAL_ROMS");
    if (folder == nullptr) GTEST_SKIP() << "TOVIK_REAL_ROMS names no folder with the original ROM images";
    const std::string roms = std::string(folder) + "/";
    const std::string dos = roms + "dos1541-325302-01+901229-05.bin";
    if (!std::filesystem::exists(dos)) GTEST_SKIP() << "no 1541 DOS ROM in " << folder;
    TestMachine t{roms};
    Emulator& m = *t;
    ASSERT_TRUE(UseDosRom(m, t.host, dos));
    ASSERT_TRUE(PowerOnUnpaced(m));
    SetRealDrive(m.machine, true);
    RunFrames(m, 150);
    AttachDisk(m, Fixture("multi.d64"));
    QueueText(m.keyboard, u"LOAD\"$\",8\n");
    RunFrames(m, 700);
    EXPECT_NE(Basic(m).find("TOVIK TEST DISK"), std::string::npos);
    AttachDisk(m, Fixture("single.d64"));
    QueueText(m.keyboard, u"LOAD\"$\",8\n");
    RunFrames(m, 700);
    EXPECT_NE(Basic(m).find("ONE PROGRAM"), std::string::npos) << "the DOS still knew the old disk's ID";
}

TEST(DiskChange, TheSensorSeesTheDisksGoOutAndIn) {
    std::string error;
    auto disk = GcrDiskFromD64(ImageBytes("single.d64"), error);
    ASSERT_TRUE(disk) << error;
    for (const bool protectedDisk : {false, true}) {
        disk->writeProtected = protectedDisk ? 1 : 0;
        for (const bool goingIn : {true, false}) {
            SCOPED_TRACE(std::string(goingIn ? "a disk going in" : "the disk taken out") +
                         (protectedDisk ? ", protected" : ""));
            const GcrDisk* inDrive = goingIn ? disk.get() : nullptr;
            DiskHeadState head{};
            DiskHeadReset(head);
            head.motor = 1;
            DiskHeadChangeDisk(head);
            // The sense (PB4) every 4,096 cycles, and whether bits pass.
            std::string senses;
            int64_t clock = 0;
            for (int unit = 0; unit < kDiskChangeUnits + 2; ++unit) {
                if (unit % 25 == 0) senses += (DiskHeadPortBInputs(head, inDrive) & 0x10) ? '1' : '0';
                const int bytes = DiskHeadStep(head, goingIn ? disk.get() : nullptr, 4096);
                if (head.diskChange != 0) {
                    EXPECT_EQ(bytes, 0) << "no disk turns while it changes";
                }
                DiskHeadChangeStep(head, clock, clock + 4096);
                clock += 4096;
            }
            const std::string last = !goingIn ? "1" : protectedDisk ? "0" : "1";
            EXPECT_EQ(senses, "011" + std::string(goingIn ? "0" : "1") + last);
            EXPECT_EQ(head.diskChange, 0);
            if (goingIn) {
                EXPECT_GT(DiskHeadStep(head, disk.get(), 4096), 0) << "then the new disk turns";
            }
        }
    }
}

}  // namespace
