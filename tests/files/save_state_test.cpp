#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/emulator.h"
#include "app/state_files.h"
#include "app/status_message.h"
#include "app/app.h"
#include "app/recent_files.h"
#include "app/program_loader.h"
#include "files/save_state.h"
#include "core/c64_bus.h"
#include "input/input.h"
#include "tests/files/run_frames.h"
#include "tests/app/front_fixture.h"

namespace {

struct BlockView {
    const char* name;
    std::size_t offset;
    std::size_t size;
    uint8_t* data;
};

// The six records in file order, with their offsets in a state file.
std::vector<BlockView> Blocks(Emulator& m) {
    return {
        {"CIA1", 0, 38, reinterpret_cast<uint8_t*>(&m.machine.cia1)},
        {"CIA2", 38, 38, reinterpret_cast<uint8_t*>(&m.machine.cia2)},
        {"CPU", 76, 24, reinterpret_cast<uint8_t*>(&m.machine.cpu)},
        {"VIC-II", 100, 2869, reinterpret_cast<uint8_t*>(&m.machine.vic)},
        {"SID", 2969, 2207, reinterpret_cast<uint8_t*>(&m.machine.sid)},
        {"memory", 5176, 106506, reinterpret_cast<uint8_t*>(&m.machine.memory)},
    };
}

std::vector<uint8_t> Image(Emulator& m) {
    std::vector<uint8_t> image;
    for (const BlockView& b : Blocks(m)) image.insert(image.end(), b.data, b.data + b.size);
    return image;
}

}  // namespace

using SaveStates = FrontEndTest;

TEST_F(SaveStates, FileIsTheSixBlocksBackToBack) {
    uint8_t marker = 0x11;
    for (const BlockView& b : Blocks(m)) {
        for (std::size_t i = 0; i < b.size; ++i) b.data[i] = static_cast<uint8_t>(marker + i * 7);
        marker = static_cast<uint8_t>(marker + 0x11);
    }
    const std::string path = folder.File("golden.bin");
    ASSERT_EQ(SaveState(m, path), kStateFileSize);
    const std::vector<uint8_t> file = ReadBinaryFile(path);
    ASSERT_EQ(file.size(), 111682u);
    marker = 0x11;
    for (const BlockView& b : Blocks(m)) {
        for (std::size_t i = 0; i < b.size; ++i) {
            ASSERT_EQ(file[b.offset + i], static_cast<uint8_t>(marker + i * 7)) << b.name << " byte " << i;
        }
        marker = static_cast<uint8_t>(marker + 0x11);
    }

    // And back into a machine that held nothing.
    TestMachine other;
    EXPECT_EQ(LoadState(*other, path), kStateFileSize);
    EXPECT_EQ(Image(*other), file);
    EXPECT_EQ(other->front.stateDialogPath, path);
}

// State files and ROM images both end in .bin: anything but a whole state is
// refused with a message and leaves the machine as it was.
TEST_F(SaveStates, FileOfAnyOtherSizeIsRefusedAndChangesNothing) {
    OpenWindow();
    for (const BlockView& b : Blocks(m)) std::memset(b.data, 0x5A, b.size);
    QueueKey(m.keyboard, 18);  // a paste under way goes on
    const std::vector<uint8_t> before = Image(m);
    const struct {
        std::size_t size;
        const char* message;
    } cases[] = {
        {0, "empty.bin is not a state file: it has 0 bytes, a state file 111682 "
         "(114018 with a cartridge, 113866 with the real drive)"},
        {24, "empty.bin is not a state file: it has 24 bytes, a state file 111682 "
         "(114018 with a cartridge, 113866 with the real drive)"},
        {8192,  // a ROM image
         "empty.bin is not a state file: it has 8192 bytes, a state file 111682 "
         "(114018 with a cartridge, 113866 with the real drive)"},
        {kStateFileSize - 1, "empty.bin is not a state file: it has 111681 bytes, a state file 111682 "
         "(114018 with a cartridge, 113866 with the real drive)"},
        {kStateFileSize + 1, "empty.bin is not a state file: it has 111683 bytes, a state file 111682 "
         "(114018 with a cartridge, 113866 with the real drive)"},
        {kCartStateFileSize + 1, "empty.bin is not a state file: it has 114019 bytes, a state file 111682 "
         "(114018 with a cartridge, 113866 with the real drive)"},
        {kCartDriveStateFileSize + 1, "empty.bin is not a state file: it has more than 116202 bytes, a state file 111682 "
         "(114018 with a cartridge, 113866 with the real drive)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        t.host.openDialogAnswers.push_back(folder.Write("empty.bin", std::vector<uint8_t>(c.size, 0xC3)));
        RunMenuCommand(m, kMenuLoadState);
        EXPECT_EQ(t.host.statusText[0], c.message);
        EXPECT_EQ(Image(m), before);
        EXPECT_EQ(m.keyboard.pasteQueue.size(), 2u);
        EXPECT_EQ(m.front.stateDialogPath, "");
    }

    t.host.openDialogAnswers.push_back(folder.File("missing.bin"));
    RunMenuCommand(m, kMenuLoadState);
    EXPECT_EQ(t.host.statusText[0], "missing.bin could not be loaded: No such file or directory");
    t.host.openDialogAnswers.push_back(folder.Folder());
    RunMenuCommand(m, kMenuLoadState);
    EXPECT_EQ(t.host.statusText[0], folder.Folder() + " could not be loaded: Is a directory");
    SetStatusMessage(m, "before");
    RunMenuCommand(m, kMenuLoadState);  // cancelled
    EXPECT_EQ(t.host.statusText[0], "before");
    EXPECT_EQ(Image(m), before);
}

// A save that fails says why and leaves an older state of that name whole.
TEST_F(SaveStates, FailedSaveSaysWhyAndKeepsTheOlderFile) {
    OpenWindow();
    const std::vector<uint8_t> older(kStateFileSize, 0x77);
    const std::string path = folder.Write("game.bin", older);
    t.host.writeFailure = "No space left on device";
    t.host.saveDialogAnswers.push_back(path);
    RunMenuCommand(m, kMenuSaveState);
    EXPECT_EQ(t.host.statusText[0], "State could not be saved as game.bin: No space left on device");
    EXPECT_EQ(ReadBinaryFile(path), older);
    EXPECT_EQ(m.front.stateDialogPath, "");

    t.host.writeFailure.clear();
    t.host.saveDialogAnswers.push_back(folder.File("no/such/folder/x.bin"));
    RunMenuCommand(m, kMenuSaveState);
    EXPECT_EQ(t.host.statusText[0], "State could not be saved as x.bin: No such file or directory");
}

TEST_F(SaveStates, DialogsProposeTheProgramNameThenThePathUsed) {
    folder.Write("game.prg", {0x00, 0xC0, 0x60});
    ASSERT_NE(LoadProgram(m, folder.File("game.prg"), false), 0);

    // A cancelled dialog and a failed save leave the default path alone.
    RunMenuCommand(m, kMenuSaveState);  // cancelled
    EXPECT_EQ(t.host.statusText[0], "game.prg loaded (C000 - C001)");
    t.host.saveDialogAnswers.push_back(folder.File("no/such/folder/x.bin"));
    RunMenuCommand(m, kMenuSaveState);
    EXPECT_EQ(m.front.stateDialogPath, "state/game.bin");

    // A name typed without an extension gets ".bin", so that the Load State
    // dialog lists it; one with an extension is kept as typed.
    t.host.saveDialogAnswers.push_back(folder.File("footy1"));
    RunMenuCommand(m, kMenuSaveState);
    EXPECT_EQ(t.host.statusText[0], "State saved");
    const std::string path = folder.File("footy1.bin");
    EXPECT_EQ(ReadBinaryFile(path).size(), kStateFileSize);
    EXPECT_FALSE(std::filesystem::exists(folder.File("footy1")));
    t.host.saveDialogAnswers.push_back(folder.File("footy.sav"));
    RunMenuCommand(m, kMenuSaveState);
    EXPECT_EQ(ReadBinaryFile(folder.File("footy.sav")).size(), kStateFileSize);
    t.host.saveDialogAnswers.push_back(path);
    RunMenuCommand(m, kMenuSaveState);
    RunMenuCommand(m, kMenuLoadState);  // cancelled, but shows where it would look

    const std::vector<std::pair<std::string, std::string>> dialogs = {
        {"Save state", "state/game.bin"},
        {"Save state", "state/game.bin"},
        {"Save state", "state/game.bin"},
        {"Save state", path},
        {"Save state", folder.File("footy.sav")},
        {"Load state", path},
    };
    EXPECT_EQ(t.host.dialogs, dialogs);
}

// A machine saved while running and its reloaded copy go on in lockstep.
TEST(SaveStateRoundTrip, ReloadedMachineRunsInLockstep) {
    TempFolder folder;
    TestMachine original;
    Emulator& a = *original;
    ASSERT_TRUE(PowerOnUnpaced(a));
    RunFrames(a, 60);
    for (int i = 0; i < 1000; ++i) MachineStep(a.machine);  // somewhere inside a frame
    const std::string path = folder.File("run.bin");
    ASSERT_EQ(SaveState(a, path), kStateFileSize);

    TestMachine copy;
    Emulator& b = *copy;
    ASSERT_TRUE(PowerOnUnpaced(b));
    RunFrames(b, 3);  // a different place, overwritten by the load
    ASSERT_EQ(LoadState(b, path), kStateFileSize);
    EXPECT_EQ(Image(b), Image(a));

    for (int frame = 0; frame < 20; ++frame) {
        const uint64_t target = a.front.framesEnded + 1;
        while (a.front.framesEnded < target && !(a.machine.runFlags & kRunError)) {
            RunOneFrame(a);
            RunOneFrame(b);
        }
        ASSERT_EQ(a.machine.runFlags, b.machine.runFlags);
        const auto blocksA = Blocks(a);
        const auto blocksB = Blocks(b);
        for (std::size_t i = 0; i < blocksA.size(); ++i) {
            ASSERT_EQ(std::memcmp(blocksA[i].data, blocksB[i].data, blocksA[i].size), 0)
                << blocksA[i].name << " differs after frame " << frame;
        }
    }
    EXPECT_GT(+a.machine.cpu.cycleCounter, 60 * 20280);
}

// A state file is untrusted: whatever its bytes, the machine must go on
// running without reading or writing outside its buffers (the sanitizer
// build turns any such access into a failure).
TEST(SaveStateRoundTrip, ArbitraryStateBytesKeepTheMachineInBounds) {
    TempFolder folder;
    TestMachine t;
    Emulator& m = *t;
    ASSERT_TRUE(PowerOnUnpaced(m));
    uint32_t seed = 12345;
    for (int round = 0; round < 8; ++round) {
        std::vector<uint8_t> bytes(kStateFileSize);
        for (uint8_t& b : bytes) {
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(seed >> 24);
        }
        ASSERT_EQ(LoadState(m, folder.Write("random.bin", bytes)), kStateFileSize);
        for (int step = 0; step < 20000; ++step) {
            MachineStep(m.machine);
            m.machine.runFlags = 0;  // a jam is a fine outcome; keep stepping
        }
    }
}

// A state file can put the cycle counter anywhere in its range. Counting on
// from the top of it wraps round instead of overflowing (the sanitizer build
// stops at any signed overflow), and a paste still types one key per frame.
TEST(SaveStateRoundTrip, CycleCounterAtTheEndOfItsRangeCountsOnAndWraps) {
    TempFolder folder;
    TestMachine t;
    Emulator& m = *t;
    ASSERT_TRUE(PowerOnUnpaced(m));
    RunFrames(m, 150);  // READY, with interrupts and branches running
    for (const int64_t counter : {INT64_MAX - 3, int64_t{-2}, INT64_MIN}) {
        SCOPED_TRACE(counter);
        m.machine.cpu.cycleCounter = counter;
        ASSERT_EQ(SaveState(m, folder.File("limit.bin")), kStateFileSize);
        ASSERT_EQ(LoadState(m, folder.File("limit.bin")), kStateFileSize);
        t.host.clipboard.assign(1, u'#');  // SHIFT and 3: four events, one per frame
        PasteClipboard(m);
        RunFrames(m, 6);
        EXPECT_TRUE(m.keyboard.pasteQueue.empty());
        const uint64_t elapsed = CyclesBetween(counter, m.machine.cpu.cycleCounter);
        EXPECT_GT(elapsed, 5u * 20280);
        EXPECT_LE(elapsed, 6u * 20280 + 10);
        EXPECT_EQ(m.machine.runFlags, 0u);
    }
}

// A file of one of the four sizes is that state even when its last bytes
// read like a media record's tag: the cartridge's and the drive's records
// end in EEPROM words and RAM that a program fills as it likes. A longer
// file ending so is a damaged record.
TEST(StateFileShape, ATagAtTheEndOfAStateOfItsOwnSizeIsNoMediaRecord) {
    const auto machine = std::make_unique<Machine>();
    for (const std::size_t size : {kStateFileSize, kCartStateFileSize, kDriveStateFileSize, kCartDriveStateFileSize}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> file(size, 0);
        std::memcpy(file.data() + size - 8, "TVKMEDIA", 8);
        EXPECT_TRUE(LooksLikeStateFile(file));
        StateFileContents contents;
        std::string error;
        CheckStateFile(*machine, file, "tagged.bin", contents, error);
        EXPECT_EQ(error.find("media record"), std::string::npos) << error;
        EXPECT_EQ(contents.mediaLength, 0u);
        file.push_back(0);
        std::memcpy(file.data() + file.size() - 8, "TVKMEDIA", 8);
        EXPECT_FALSE(LooksLikeStateFile(file));
        EXPECT_FALSE(CheckStateFile(*machine, file, "tagged.bin", contents, error));
        EXPECT_EQ(error, "tagged.bin is not a state file: its media record is damaged");
    }
}
