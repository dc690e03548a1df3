#include <gtest/gtest.h>

#include <cstring>

#include "app/app.h"
#include "app/recent_files.h"
#include "files/program_loader.h"
#include "files/save_state.h"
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
std::vector<BlockView> Blocks(Machine& m) {
    return {
        {"CIA1", 0, 38, reinterpret_cast<uint8_t*>(&m.cia1)},
        {"CIA2", 38, 38, reinterpret_cast<uint8_t*>(&m.cia2)},
        {"CPU", 76, 24, reinterpret_cast<uint8_t*>(&m.cpu)},
        {"VIC-II", 100, 2869, reinterpret_cast<uint8_t*>(&m.vic)},
        {"SID", 2969, 2207, reinterpret_cast<uint8_t*>(&m.sid)},
        {"memory", 5176, 106506, reinterpret_cast<uint8_t*>(&m.memory)},
    };
}

std::vector<uint8_t> Image(Machine& m) {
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

TEST_F(SaveStates, ShortFileFillsBlocksUpToItsEnd) {
    for (const BlockView& b : Blocks(m)) std::memset(b.data, 0x5A, b.size);
    const std::vector<uint8_t> before = Image(m);
    t.host.openDialogAnswers.push_back(folder.Write("short.bin", std::vector<uint8_t>(24, 0xC3)));
    RunMenuCommand(m, kMenuLoadState);
    EXPECT_EQ(t.host.statusText[0], "State loaded");
    const std::vector<uint8_t> after = Image(m);
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(after[i], i < 24 ? 0xC3 : before[i]) << "byte " << i;
    }

    // A file running into the VIC-II block stops inside it.
    std::vector<uint8_t> partial(200, 0x99);
    EXPECT_EQ(LoadState(m, folder.Write("partial.bin", partial)), 200u);
    const std::vector<uint8_t> mixed = Image(m);
    EXPECT_EQ(mixed[199], 0x99);
    EXPECT_EQ(mixed[200], 0x5A);

    // Bytes beyond a whole state are ignored.
    std::vector<uint8_t> longer(kStateFileSize + 100, 0x01);
    EXPECT_EQ(LoadState(m, folder.Write("long.bin", longer)), kStateFileSize);
}

TEST_F(SaveStates, EmptyOrMissingFileShowsNothing) {
    SetStatusMessage(m, "before");
    const std::vector<uint8_t> before = Image(m);
    const std::string empty = folder.Write("empty.bin", {});
    t.host.openDialogAnswers.push_back(empty);
    RunMenuCommand(m, kMenuLoadState);
    EXPECT_EQ(t.host.statusText[0], "before");
    EXPECT_EQ(Image(m), before);
    EXPECT_EQ(m.front.stateDialogPath, empty);  // the file was opened

    t.host.openDialogAnswers.push_back(folder.File("missing.bin"));
    RunMenuCommand(m, kMenuLoadState);
    RunMenuCommand(m, kMenuLoadState);  // cancelled
    EXPECT_EQ(m.front.stateDialogPath, empty);
    EXPECT_EQ(t.host.statusText[0], "before");
}

TEST_F(SaveStates, DialogsProposeTheProgramNameThenThePathUsed) {
    folder.Write("game.prg", {0x00, 0xC0, 0x60});
    ASSERT_NE(LoadProgram(m, folder.File("game.prg"), false), 0);

    // The default "state/" folder does not exist here: nothing is saved.
    RunMenuCommand(m, kMenuSaveState);  // cancelled
    t.host.saveDialogAnswers.push_back(folder.File("no/such/folder/x.bin"));
    RunMenuCommand(m, kMenuSaveState);
    EXPECT_EQ(t.host.statusText[0], "game.prg loaded (C000 - C001)");
    EXPECT_EQ(m.front.stateDialogPath, "state/game.bin");

    const std::string path = folder.File("saved");  // no extension is added
    t.host.saveDialogAnswers.push_back(path);
    RunMenuCommand(m, kMenuSaveState);
    EXPECT_EQ(t.host.statusText[0], "State saved");
    EXPECT_EQ(ReadBinaryFile(path).size(), kStateFileSize);
    RunMenuCommand(m, kMenuLoadState);  // cancelled, but shows where it would look

    const std::vector<std::pair<std::string, std::string>> dialogs = {
        {"Save state", "state/game.bin"},
        {"Save state", "state/game.bin"},
        {"Save state", "state/game.bin"},
        {"Load state", path},
    };
    EXPECT_EQ(t.host.dialogs, dialogs);
}

// A machine saved while running and its reloaded copy go on in lockstep.
TEST(SaveStateRoundTrip, ReloadedMachineRunsInLockstep) {
    TempFolder folder;
    TestMachine original;
    Machine& a = *original;
    ASSERT_TRUE(PowerOnUnpaced(a));
    RunFrames(a, 60);
    for (int i = 0; i < 1000; ++i) MachineStep(a);  // somewhere inside a frame
    const std::string path = folder.File("run.bin");
    ASSERT_EQ(SaveState(a, path), kStateFileSize);

    TestMachine copy;
    Machine& b = *copy;
    ASSERT_TRUE(PowerOnUnpaced(b));
    RunFrames(b, 3);  // a different place, overwritten by the load
    ASSERT_EQ(LoadState(b, path), kStateFileSize);
    EXPECT_EQ(Image(b), Image(a));

    for (int frame = 0; frame < 20; ++frame) {
        const uint64_t target = a.front.framesEnded + 1;
        while (a.front.framesEnded < target && !(a.runFlags & kRunError)) {
            MachineStep(a);
            MachineStep(b);
        }
        ASSERT_EQ(a.runFlags, b.runFlags);
        const auto blocksA = Blocks(a);
        const auto blocksB = Blocks(b);
        for (std::size_t i = 0; i < blocksA.size(); ++i) {
            ASSERT_EQ(std::memcmp(blocksA[i].data, blocksB[i].data, blocksA[i].size), 0)
                << blocksA[i].name << " differs after frame " << frame;
        }
    }
    EXPECT_GT(+a.cpu.cycleCounter, 60 * 20280);
}

// A state file is untrusted: whatever its bytes, the machine must go on
// running without reading or writing outside its buffers (the sanitizer
// build turns any such access into a failure).
TEST(SaveStateRoundTrip, ArbitraryStateBytesKeepTheMachineInBounds) {
    TempFolder folder;
    TestMachine t;
    Machine& m = *t;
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
            MachineStep(m);
            m.runFlags = 0;  // a jam is a fine outcome; keep stepping
        }
    }
}
