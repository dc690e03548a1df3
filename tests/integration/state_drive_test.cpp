// A state saved while the real 1541 loads a file goes on exactly where it
// was: loaded into a machine with the same disk already in drive 8, nothing
// of the disk changes (a disk change would start the write-protect sensor's
// sequence and clear the head's shift register, and the load would take
// another course); loaded into a machine with an empty drive, the state
// brings its disk. In the machine and through the runner, whose --attach
// used to put the disk in after --load-state. Needs the original DOS
// (TOVIK_REAL_ROMS).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include "app/emulator.h"
#include "app/state_files.h"
#include "app/autostart.h"
#include "app/rom_search.h"
#include "core/board.h"
#include "core/serial_bus.h"
#include "files/save_state.h"
#include "input/input.h"
#include "tests/app/temp_folder.h"
#include "tests/files/image_fixtures.h"
#include "tests/files/run_frames.h"
#include "tests/integration/headless_runner.h"

namespace {

struct RealRoms {
    std::string folder;
    std::string dos;
};

std::size_t BytesDiffering(const std::string& a, const std::string& b) {
    const std::vector<uint8_t> bytesA = ReadBinaryFile(a);
    const std::vector<uint8_t> bytesB = ReadBinaryFile(b);
    if (bytesA.size() != bytesB.size() || bytesA.empty()) return std::max(bytesA.size(), bytesB.size()) + 1;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < bytesA.size(); ++i) differing += bytesA[i] != bytesB[i];
    return differing;
}

std::optional<RealRoms> FindRealRoms() {
    const char* folder = std::getenv("TOVIK_REAL_ROMS");
    if (folder == nullptr) return std::nullopt;
    RealRoms roms{std::string(folder) + "/", std::string(folder) + "/dos1541-325302-01+901229-05.bin"};
    if (!std::filesystem::exists(roms.dos)) return std::nullopt;
    return roms;
}

// A machine with the original ROMs and the real drive on the bus.
bool StartWithRealDrive(TestMachine& t, const RealRoms& roms) {
    Emulator& m = *t;
    if (!UseDosRom(m, t.host, roms.dos) || !PowerOnUnpaced(m)) return false;
    SetRealDrive(m.machine, true);
    return true;
}

}  // namespace

TEST(StateWithTheRealDrive, LoadedWithTheDiskInItGoesOnAsTheRunThatNeverStopped) {
    const auto roms = FindRealRoms();
    if (!roms) GTEST_SKIP() << "TOVIK_REAL_ROMS names no folder with the original ROMs and the 1541 DOS";
    TempFolder folder;
    const std::string disk = folder.Write("multi.d64", ImageBytes("multi.d64"));

    TestMachine original{roms->folder};
    Emulator& a = *original;
    ASSERT_TRUE(StartWithRealDrive(original, *roms));
    RunFrames(a, 150);
    ASSERT_TRUE(AttachImage(a, disk));
    QueueText(a.keyboard, u"LOAD\"BIG\",8\n");
    RunFrames(a, 400);  // the DOS has found the file and sends its blocks
    ASSERT_TRUE(DriveMotor(a.machine.realDrive.state));
    ASSERT_EQ(a.machine.realDrive.state.head.diskChange, 0);
    const std::string saved = folder.File("mid-load.bin");
    ASSERT_NE(SaveState(a, saved), 0u);

    // One machine with the disk already in, one with an empty drive.
    TestMachine withDisk{roms->folder};
    TestMachine empty{roms->folder};
    for (TestMachine* t : {&withDisk, &empty}) {
        Emulator& b = **t;
        ASSERT_TRUE(StartWithRealDrive(*t, *roms));
        RunFrames(b, 20);
        if (t == &withDisk) {
            ASSERT_TRUE(AttachImage(b, disk));
        }
        RunFrames(b, 50);  // the disk has long been in
        std::string error;
        ASSERT_NE(LoadState(b, saved, &error), 0u) << error;
    }
    EXPECT_EQ((*empty).front.drivePath, disk);

    int done = 0;
    for (const int frames : {1, 10, 300}) {
        RunFrames(a, frames - done);
        RunFrames(*withDisk, frames - done);
        RunFrames(*empty, frames - done);
        done = frames;
        const std::string fileA = folder.File("a.machine.bin");
        ASSERT_NE(SaveState(a, fileA), 0u);
        for (TestMachine* t : {&withDisk, &empty}) {
            const std::string fileB = folder.File("b.machine.bin");
            ASSERT_NE(SaveState(**t, fileB), 0u);
            EXPECT_EQ(BytesDiffering(fileA, fileB), 0u)
                << "bytes of the state differ " << frames << " frames after the load"
                << (t == &empty ? " into an empty drive" : "");
        }
    }
    EXPECT_EQ(a.machine.runFlags, 0u);
}

TEST(StateWithTheRealDrive, TheRunnerPutsTheDiskInBeforeItLoadsTheState) {
    const auto roms = FindRealRoms();
    if (!roms) GTEST_SKIP() << "TOVIK_REAL_ROMS names no folder with the original ROMs and the 1541 DOS";
    const std::string scratch = integration::ScratchFolder();
    const std::string run = "--roms " + integration::Quote(roms->folder) + " --true-drive --attach " +
                            integration::Quote(FixturePath("multi.d64"));
    const std::string load = " --type " + integration::Quote("LOAD\"BIG\",8\\n");
    ASSERT_EQ(integration::RunHeadless(run + load + " --frames 550 --save-state " + integration::Quote(scratch + "s.bin"),
                                       scratch).status, 0);
    for (const int frames : {1, 300}) {
        const std::string a = scratch + "a" + std::to_string(frames) + ".bin";
        const std::string b = scratch + "b" + std::to_string(frames) + ".bin";
        ASSERT_EQ(integration::RunHeadless(run + load + " --frames " + std::to_string(550 + frames) + " --save-state " +
                                               integration::Quote(a), scratch).status, 0);
        ASSERT_EQ(integration::RunHeadless(run + " --load-state " + integration::Quote(scratch + "s.bin") +
                                               " --frames " + std::to_string(frames) + " --save-state " +
                                               integration::Quote(b), scratch).status, 0);
        EXPECT_EQ(BytesDiffering(a, b), 0u) << frames << " frames after the load";
    }
}
