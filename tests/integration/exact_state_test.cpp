// The exact board's state files: a state saved on the C64 or the C64C,
// between frames or with the VIC-II in the middle of a line, with a
// cartridge in or the real 1541 loading a file, loaded into a fresh machine
// running the line board, goes on exactly as the run that never stopped:
// the same RAM, picture and state file after any number of frames. A state
// file names its board: loading one makes the machine that board, and the
// next reset builds the board the settings choose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/autostart.h"
#include "app/cartridge_files.h"
#include "app/program_loader.h"
#include "app/rom_search.h"
#include "app/state_files.h"
#include "core/board.h"
#include "core/serial_bus.h"
#include "drive/drive.h"
#include "files/exact_save_state.h"
#include "media/cartridge_slot.h"
#include "tests/app/temp_folder.h"
#include "tests/files/image_fixtures.h"
#include "tests/integration/program_runner.h"

namespace {

void Start(TestMachine& t, uint8_t model) {
    SetBoardModel(t->machine, model);
    t->front.settings.soundOn = 0;
    t->front.settings.vsyncOn = 0;
    ASSERT_TRUE(PowerOn(*t));
}

std::vector<uint8_t> Little32(std::size_t value) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

std::vector<uint8_t> Ram(const Emulator& e) {
    return std::vector<uint8_t>(e.machine.memory.ram, e.machine.memory.ram + sizeof e.machine.memory.ram);
}

// Runs both machines `frames` frames on and compares what each has: its
// RAM, the picture it presented (when both presented a whole frame since
// the load) and its state file's records.
void ExpectLockstep(TestMachine& a, TestMachine& b, int frames, bool comparePicture, const std::string& when) {
    integration::RunFrames(a, frames);
    integration::RunFrames(b, frames);
    ASSERT_EQ(a->machine.runFlags, b->machine.runFlags) << when;
    EXPECT_TRUE(Ram(*a) == Ram(*b)) << "RAM differs " << when;
    if (comparePicture) {
        EXPECT_TRUE(a.host.screen == b.host.screen) << "the picture differs " << when;
    }
    const std::vector<uint8_t> stateA = StateFileBytes(a->machine);
    const std::vector<uint8_t> stateB = StateFileBytes(b->machine);
    ASSERT_EQ(stateA.size(), stateB.size()) << when;
    std::size_t first = 0;
    while (first < stateA.size() && stateA[first] == stateB[first]) ++first;
    EXPECT_EQ(first, stateA.size()) << "the state's bytes differ from offset " << first << " " << when;
}

struct Continuation {
    const char* name;
    uint8_t model;
    const char* cartridge;  // a test cartridge in the port, or none
    int64_t midFrameCycles;  // 0: saved at a frame's end; else this far into the next
};

constexpr Continuation kContinuations[] = {
    {"C64", kBoardC64, nullptr, 0},
    {"C64C", kBoardC64C, nullptr, 0},
    // Lines 143, 269 and 68 of the frame after the 150th.
    {"C64MidLine", kBoardC64, nullptr, 9030},
    {"C64CMidLine", kBoardC64C, nullptr, 17030},
    {"C64UltimaxMidLine", kBoardC64, "ultimax", 4321},  // the VIC-II reading ROMH
    {"C64CMagicDesk", kBoardC64C, "magic_desk", 0},
};

void PrintTo(const Continuation& run, std::ostream* out) { *out << run.name; }

class ExactStateContinues : public ::testing::TestWithParam<Continuation> {
protected:
    void SetUp() override { SKIP_WITHOUT_FREE_ROMS(); }
};

TEST_P(ExactStateContinues, AsTheRunThatNeverStopped) {
    const Continuation& run = GetParam();
    TempFolder folder;
    TestMachine a;
    Start(a, run.model);
    if (run.cartridge != nullptr) {
        const std::string copy = folder.File(std::string(run.cartridge) + ".crt");
        std::filesystem::copy_file(std::string(TOVIK_CARTRIDGE_DIR) + "/" + run.cartridge + ".crt", copy);
        std::string error;
        ASSERT_TRUE(AttachCartridge(*a, copy, error)) << error;
    }
    integration::RunFrames(a, 150);
    if (run.midFrameCycles != 0) {
        // The frame stops after the instruction that reaches the limit, with
        // the VIC-II somewhere inside its line.
        ASSERT_EQ(RunFrame(a->machine, run.midFrameCycles), FrameResult::CycleLimit);
        const unsigned line = a->machine.exact.vic.rasterLine;  // a packed field, taken by value
        ASSERT_GT(line, 0u);
    }
    const std::string path = folder.File("exact.bin");
    std::string error;
    const std::size_t saved = SaveState(*a, path, &error);
    ASSERT_NE(saved, 0u) << error;
    EXPECT_EQ(saved, std::filesystem::file_size(path));

    // A machine on the line board, somewhere else in its run.
    TestMachine b;
    Start(b, kBoardLine);
    integration::RunFrames(b, 7);
    ASSERT_EQ(LoadState(*b, path, &error), saved) << error;
    EXPECT_EQ(RunningBoardModel(b->machine), run.model);
    EXPECT_EQ(CartridgeIn(b->machine), run.cartridge != nullptr);

    // The frame in progress at a mid-frame load is drawn from the beam on:
    // the pictures match from the next whole frame.
    const bool midFrame = run.midFrameCycles != 0;
    ExpectLockstep(a, b, 1, !midFrame, "1 frame after the load");
    ExpectLockstep(a, b, 1, true, "2 frames after the load");
    ExpectLockstep(a, b, 60, true, "62 frames after the load");

    // A state saved after the load is the one the original saves.
    const std::string pathA = folder.File("a.bin");
    const std::string pathB = folder.File("b.bin");
    ASSERT_NE(SaveState(*a, pathA), 0u);
    ASSERT_NE(SaveState(*b, pathB), 0u);
    EXPECT_TRUE(ReadBinaryFile(pathA) == ReadBinaryFile(pathB));

    // The next reset builds the board the settings choose.
    ASSERT_TRUE(PowerOn(*b));
    EXPECT_EQ(RunningBoardModel(b->machine), kBoardLine);
}

INSTANTIATE_TEST_SUITE_P(Runs, ExactStateContinues, ::testing::ValuesIn(kContinuations),
                         [](const ::testing::TestParamInfo<Continuation>& run) { return std::string(run.param.name); });

// The real 1541 loading a file through its DOS (the original ROMs): a state
// saved mid-load, with the VIC-II mid-line, goes on byte for byte in a
// machine with the disk already in and in one whose drive is empty.
TEST(ExactStateWithTheRealDrive, SavedMidLoadGoesOnAsTheRunThatNeverStopped) {
    const char* roms = std::getenv("TOVIK_REAL_ROMS");
    const std::string dos = roms ? std::string(roms) + "/dos1541-325302-01+901229-05.bin" : std::string();
    if (!roms || !std::filesystem::exists(dos))
        GTEST_SKIP() << "TOVIK_REAL_ROMS names no folder with the original ROMs and the 1541 DOS";
    const std::string folderOfRoms = std::string(roms) + "/";
    TempFolder folder;
    const std::string disk = folder.Write("multi.d64", ImageBytes("multi.d64"));

    auto start = [&](TestMachine& t, uint8_t model) {
        SetBoardModel(t->machine, model);
        ASSERT_TRUE(UseDosRom(*t, t.host, dos));
        t->front.settings.soundOn = 0;
        t->front.settings.vsyncOn = 0;
        ASSERT_TRUE(PowerOn(*t));
        SetRealDrive(t->machine, true);
    };
    TestMachine a{folderOfRoms};
    start(a, kBoardC64);
    integration::RunFrames(a, 150);
    ASSERT_TRUE(AttachImage(*a, disk));
    QueueText(a->keyboard, u"LOAD\"BIG\",8\n");
    integration::RunFrames(a, 400);  // the DOS has found the file and sends its blocks
    ASSERT_EQ(RunFrame(a->machine, 11111), FrameResult::CycleLimit);
    ASSERT_TRUE(DriveMotor(a->machine.realDrive.state));
    const std::string path = folder.File("mid-load.bin");
    std::string error;
    ASSERT_NE(SaveState(*a, path, &error), 0u) << error;

    TestMachine withDisk{folderOfRoms};
    TestMachine empty{folderOfRoms};
    for (TestMachine* t : {&withDisk, &empty}) {
        start(*t, kBoardLine);
        integration::RunFrames(*t, 20);
        if (t == &withDisk) {
            ASSERT_TRUE(AttachImage(**t, disk));
        }
        integration::RunFrames(*t, 50);
        ASSERT_NE(LoadState(**t, path, &error), 0u) << error;
        EXPECT_EQ(RunningBoardModel((*t)->machine), kBoardC64);
    }
    EXPECT_EQ(empty->front.drivePath, disk);
    int done = 0;
    for (const int frames : {1, 10, 300}) {
        const int more = frames - done;
        done = frames;
        integration::RunFrames(a, more);
        integration::RunFrames(withDisk, more);
        integration::RunFrames(empty, more);
        const std::vector<uint8_t> stateA = StateFileBytes(a->machine);
        EXPECT_TRUE(stateA == StateFileBytes(withDisk->machine)) << frames << " frames after the load, disk in";
        EXPECT_TRUE(stateA == StateFileBytes(empty->machine)) << frames << " frames after the load, drive empty";
    }
    EXPECT_EQ(a->machine.runFlags, 0u);
}

// The trap-served drive's place in the exact board's decode table is kept
// by the disk the state's media record brings: a state saved with a disk in
// on the C64, loaded into a machine on the line board with an empty drive,
// serves the drive program's reads, SAVE and LOAD through the trap as the
// machine that saved it does, to the same verdict and RAM.
TEST(ExactStateTrapServedDrive, TheLoadedStatesDiskIsServedByTheTrap) {
    SKIP_WITHOUT_FREE_ROMS();
    TempFolder folder;
    const std::string disk = folder.Write("files.d64", ImageBytes("files.d64"));
    TestMachine a;
    Start(a, kBoardC64);
    a->machine.debugPortOn = 1;
    ASSERT_TRUE(AttachImage(*a, disk));
    integration::RunFrames(a, 150);  // to READY
    const std::string path = folder.File("ready.bin");
    std::string error;
    ASSERT_NE(SaveState(*a, path, &error), 0u) << error;
    TestMachine b;
    Start(b, kBoardLine);
    b->machine.debugPortOn = 1;
    ASSERT_NE(LoadState(*b, path, &error), 0u) << error;
    EXPECT_EQ(b->front.drivePath, disk);
    for (TestMachine* t : {&a, &b}) {
        ASSERT_TRUE(LoadProgram(**t, TestMachine::ProgramPath("drive_files"), true));
        for (int frame = 0; frame < 200 && ExitCodePortValue((*t)->machine) < 0; ++frame) integration::RunFrames(*t, 1);
    }
    EXPECT_EQ(ExitCodePortValue(a->machine), 0);
    EXPECT_EQ(ExitCodePortValue(b->machine), 0);
    EXPECT_TRUE(Ram(*a) == Ram(*b));
}

// A file of the format, made from a machine and changed in one place.
class ExactStateFiles : public ::testing::Test {
protected:
    TempFolder folder;
    TestMachine t{""};  // no ROM images: the records are what matter

    void SetUp() override {
        Start(t, kBoardC64C);
        integration::RunFrames(t, 3);
        ASSERT_EQ(RunFrame(t->machine, 5000), FrameResult::CycleLimit);
    }
    std::vector<uint8_t> File() { return StateFileBytes(t->machine); }
    // Refused with a message holding `reason`, and nothing changed.
    void ExpectRefused(const std::vector<uint8_t>& bytes, const std::string& reason) {
        const std::vector<uint8_t> before = StateFileBytes(t->machine);
        const uint8_t board = RunningBoardModel(t->machine);
        std::string error;
        EXPECT_EQ(LoadStateFrom(*t, folder.Write("bad.bin", bytes), bytes, &error), 0u);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(error.find("bad.bin"), 0u) << error;
        EXPECT_TRUE(StateFileBytes(t->machine) == before);
        EXPECT_EQ(RunningBoardModel(t->machine), board);
    }
};

TEST_F(ExactStateFiles, HeaderThenTheRecordsAsTheMachineHoldsThem) {
    const std::vector<uint8_t> bytes = File();
    ASSERT_EQ(bytes.size(), ExactStateRecordsSize(false, false));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "TVKEXACT");
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 1);
    EXPECT_EQ(bytes[10], kBoardC64C);
    EXPECT_EQ(bytes[11], 0);
    EXPECT_EQ(bytes[12] | bytes[13] << 8 | bytes[14] << 16 | bytes[15] << 24, static_cast<int>(sizeof(ExactBoard)));
    const Machine& m = t->machine;
    std::size_t at = 16;
    for (const auto& [record, size] : {std::pair<const void*, std::size_t>{&m.exact, sizeof m.exact},
                                       {&m.cpu, sizeof m.cpu}, {&m.sid, sizeof m.sid}, {&m.memory, sizeof m.memory}}) {
        EXPECT_EQ(std::memcmp(bytes.data() + at, record, size), 0) << "the record at " << at;
        at += size;
    }
    // Saved through the front end, the media record follows: an empty one
    // with nothing in.
    const std::string path = folder.File("s.bin");
    ASSERT_EQ(SaveState(*t, path), bytes.size() + kMediaRecordFixed);
    EXPECT_TRUE(LooksLikeStateFile(ReadBinaryFile(path)));
}

TEST_F(ExactStateFiles, HeaderAndRecordsOutOfRangeAreRefusedAndChangeNothing) {
    const std::vector<uint8_t> good = File();
    struct Case {
        const char* what;
        std::size_t offset;  // from the start of the file
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const std::size_t board = kExactStateHeaderSize;
    const std::size_t vic = board + offsetof(ExactBoard, vic);
    const std::size_t cia1 = board + offsetof(ExactBoard, cia1);
    const std::size_t cia2 = board + offsetof(ExactBoard, cia2);
    const std::vector<Case> cases = {
        {"version 2", 8, {2, 0}, "in version 2 of its format: this program reads version 1"},
        {"the line board as its model", 10, {0}, "its board model 0 is unknown"},
        {"model 3", 10, {3}, "its board model 3 is unknown"},
        {"a longer board record", 12, Little32(sizeof(ExactBoard) + 4), "whose board record has"},
        {"an unknown record flag", 11, {4}, "names records this program doesn't know"},
        {"the CPU's NMI latch", board + offsetof(CpuCycleState, nmiLatch), {2}, "exact board record is damaged"},
        {"the CPU's jam", board + offsetof(CpuCycleState, jammed), {7}, "exact board record is damaged"},
        {"the VIC-II's cycle 0", vic + offsetof(ExactVicState, cycle), {0}, "exact board record is damaged"},
        {"the VIC-II's cycle 64", vic + offsetof(ExactVicState, cycle), {64}, "exact board record is damaged"},
        {"raster line 312", vic + offsetof(ExactVicState, rasterLine), {0x38, 0x01}, "exact board record is damaged"},
        {"VC past 10 bits", vic + offsetof(ExactVicState, vc), {0x00, 0x04}, "exact board record is damaged"},
        {"VMLI 64", vic + offsetof(ExactVicState, vmli), {64}, "exact board record is damaged"},
        {"RC 8", vic + offsetof(ExactVicState, rc), {8}, "exact board record is damaged"},
        {"BA low 5 cycles", vic + offsetof(ExactVicState, baLowCycles), {5}, "exact board record is damaged"},
        {"sprite 7's MC", vic + offsetof(ExactVicState, mc) + 7, {64}, "exact board record is damaged"},
        {"sprite 0's bits left", vic + offsetof(ExactVicState, spriteBitsLeft), {25}, "exact board record is damaged"},
        {"sprite 3's shift register", vic + offsetof(ExactVicState, spriteData) + 4 * 3 + 3, {1},
         "exact board record is damaged"},
        {"the bank off its 16 KB", vic + offsetof(ExactVicState, bankBase), {0x01, 0x40}, "exact board record is damaged"},
        {"CIA1 a 6526 on the C64C", cia1 + offsetof(ExactCiaState, model), {kCia6526}, "exact board record is damaged"},
        {"CIA2's bits received", cia2 + offsetof(ExactCiaState, shiftCount), {17}, "exact board record is damaged"},
        {"CIA2's TOD divider", cia2 + offsetof(ExactCiaState, todDivider), {6}, "exact board record is damaged"},
        {"CIA1's timer pipeline", cia1 + offsetof(ExactCiaState, timerA) + offsetof(ExactCiaTimer, pipeline), {0x40},
         "exact board record is damaged"},
        {"the TOD pulse's phase", board + offsetof(ExactBoard, todPhase), Little32(985248),
         "exact board record is damaged"},
        {"RDY's held read", board + offsetof(ExactBoard, readHeld), {2}, "exact board record is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
        ExpectRefused(bytes, c.reason);
    }
    // Cut short, or followed by anything but a media record.
    ExpectRefused(std::vector<uint8_t>(good.begin(), good.end() - 1), "the exact C64's state it begins");
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    ExpectRefused(longer, "its media record is damaged");
    // The same bytes as they came load.
    std::string error;
    EXPECT_EQ(LoadStateFrom(*t, folder.Write("good.bin", good), good, &error), good.size()) << error;
}

// The real drive's record on the exact board: the clock's remainder is in
// 1/30,789 of a drive cycle there, so a state with one of 30,788 loads and
// one of 30,789 is damaged. Without the DOS ROM it is refused for that.
TEST_F(ExactStateFiles, TheDriveRecordsRemainderIsTheExactClocks) {
    std::vector<uint8_t> rom(kDriveRomSize, 0xEA);
    ASSERT_TRUE(InsertDosRom(t->machine, rom.data(), rom.size()));
    SetRealDrive(t->machine, true);
    integration::RunFrames(t, 1);
    std::vector<uint8_t> bytes = File();
    ASSERT_EQ(bytes.size(), ExactStateRecordsSize(false, true));
    EXPECT_EQ(bytes[11], kExactStateDrive);
    const std::size_t fraction = bytes.size() - sizeof(DriveState) + offsetof(DriveState, fraction);
    for (const uint32_t value : {30788u, 30789u}) {
        SCOPED_TRACE(value);
        for (int i = 0; i < 4; ++i) bytes[fraction + i] = static_cast<uint8_t>(value >> (8 * i));
        if (value == 30788u) {
            std::string error;
            EXPECT_EQ(LoadStateFrom(*t, folder.Write("d.bin", bytes), bytes, &error), bytes.size()) << error;
            EXPECT_EQ(t->machine.realDrive.state.fraction, 30788u);
        } else {
            ExpectRefused(bytes, "its drive record is damaged");
        }
    }
    TestMachine noDos{""};
    Start(noDos, kBoardC64C);
    std::string error;
    bytes = File();
    EXPECT_EQ(LoadStateFrom(*noDos, folder.Write("d.bin", bytes), bytes, &error), 0u);
    EXPECT_NE(error.find("was saved with the real 1541: its DOS ROM was not found"), std::string::npos) << error;
}

// A line machine's state loaded on the exact board makes the machine the
// line board, and goes on as the line machine that saved it.
TEST(ExactStateBoards, ALineStateOnTheExactBoardMakesItTheLineBoard) {
    SKIP_WITHOUT_FREE_ROMS();
    TempFolder folder;
    TestMachine a;
    Start(a, kBoardLine);
    integration::RunFrames(a, 100);
    const std::string path = folder.File("line.bin");
    ASSERT_EQ(SaveState(*a, path), kStateFileSize);
    TestMachine b;
    Start(b, kBoardC64);
    integration::RunFrames(b, 30);
    std::string error;
    ASSERT_EQ(LoadState(*b, path, &error), kStateFileSize) << error;
    EXPECT_EQ(RunningBoardModel(b->machine), kBoardLine);
    ExpectLockstep(a, b, 1, true, "1 frame after the load");
    ExpectLockstep(a, b, 50, true, "51 frames after the load");
    ASSERT_TRUE(PowerOn(*b));
    EXPECT_EQ(RunningBoardModel(b->machine), kBoardC64);
}

}  // namespace
