// VicRun takes an instruction's cycles in a row (quiet cycles counted at
// once, cells drawn in a batch). Two chips on the same memory run in
// lockstep, one by VicRun and one by single VicStep calls, with register
// writes between the chunks as a running program makes them: after every
// chunk the records, the interrupt line, the latches and the picture must be
// the same. A fault in the batching (a cell skipped or drawn twice, a
// timetable cycle jumped over, a register read too early, the frame end's
// changes ignored) shows as a difference.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/emulator.h"
#include "core/machine.h"
#include "tests/support/test_machine.h"
#include "vic/renderer.h"
#include "vic/vic.h"

namespace {

constexpr int kFrameCycles = 20280;

struct Xorshift {
    uint64_t seed;
    uint64_t operator()() {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    }
};

// What a frame end does to the chip in a case: nothing, or a reset (the
// "Reset" menu command), or a record of random bytes (a state load).
enum class FrameEndAction { None, Reset, RandomRecord };

struct Chip {
    TestMachine t{""};
    Emulator& m = *t;
    FrameEndAction action = FrameEndAction::None;
    Xorshift random{0x51ED2705A3C1B4E9ull};  // the same sequence on both chips
    int frameEnds = 0;

    // After a step or a run: a frame that ended there gets its action.
    void TakeFrameEnd() {
        if (m.machine.vicBus.frameEnded == 0) return;
        m.machine.vicBus.frameEnded = 0;
        FrameEnd(this);
    }

    static void FrameEnd(void* context) {
        auto& chip = *static_cast<Chip*>(context);
        ++chip.frameEnds;
        if (chip.action == FrameEndAction::Reset) VicReset(chip.m.machine.vic);
        if (chip.action == FrameEndAction::RandomRecord) {
            auto* bytes = reinterpret_cast<uint8_t*>(&chip.m.machine.vic);
            for (size_t i = 0; i < sizeof chip.m.machine.vic; ++i) bytes[i] = static_cast<uint8_t>(chip.random());
            chip.m.machine.vic.rasterLine = static_cast<int64_t>(chip.random() % 320);
            chip.m.machine.vic.cycle = static_cast<uint8_t>(chip.random() % 70);
        }
    }

    void SetUp(FrameEndAction frameEnd) {
        action = frameEnd;
        VicReset(m.machine.vic);
        BuildPalette(m.machine.video.palette);
        for (int a = 0; a < 0x10000; ++a) m.machine.memory.ram[a] = static_cast<uint8_t>(a * 97 + (a >> 7));
        for (int i = 0; i < 4096; ++i) {
            m.machine.memory.characterRom[i] = static_cast<uint8_t>(i * 37 + 11);
            m.machine.memory.colourRam[i] = static_cast<uint8_t>(i * 7 + (i >> 5));
        }
        uint8_t registers[][2] = {{0x11, 0x1B}, {0x16, 0x08}, {0x18, 0x14}, {0x20, 14}, {0x21, 6},
                                  {0x22, 2},    {0x23, 5},    {0x24, 7},    {0x15, 0xFF}, {0x17, 0x0F},
                                  {0x1D, 0x33}, {0x1C, 0xAA}, {0x1B, 0x55}, {0x1A, 0x0F}, {0x12, 100}};
        for (auto [reg, value] : registers) VicWriteRegister(m.machine.vic, m.machine.vicBus, reg, value);
        for (int n = 0; n < 8; ++n) {
            VicWriteRegister(m.machine.vic, m.machine.vicBus, 2 * n, static_cast<uint8_t>(10 + 40 * n));
            VicWriteRegister(m.machine.vic, m.machine.vicBus, 2 * n + 1, static_cast<uint8_t>(20 + 33 * n));
            VicWriteRegister(m.machine.vic, m.machine.vicBus, 0x27 + n, static_cast<uint8_t>(n + 1));
        }
    }
};

struct RunCase {
    const char* name;
    FrameEndAction frameEnd;
    int writeOneIn;  // a register write after about one chunk in this many; 0: none
};

class VicRunMatchesVicStep : public ::testing::TestWithParam<RunCase> {};

void ExpectSame(Chip& run, Chip& step, int chunk) {
    ASSERT_EQ(std::memcmp(&run.m.machine.vic, &step.m.machine.vic, sizeof(VicState)), 0) << "record, chunk " << chunk;
    ASSERT_EQ(run.m.machine.cpu.irqLines.irq, step.m.machine.cpu.irqLines.irq) << "chunk " << chunk;
    ASSERT_EQ(run.m.machine.vicBus.xScrollLatch, step.m.machine.vicBus.xScrollLatch) << "chunk " << chunk;
    ASSERT_EQ(run.m.machine.vicBus.yScrollLatch, step.m.machine.vicBus.yScrollLatch) << "chunk " << chunk;
    ASSERT_EQ(run.frameEnds, step.frameEnds) << "chunk " << chunk;
}

TEST_P(VicRunMatchesVicStep, ChunkByChunk) {
    const RunCase c = GetParam();
    Chip run;
    Chip step;
    run.SetUp(c.frameEnd);
    step.SetUp(c.frameEnd);
    Xorshift random{0x2545F4914F6CDD1Dull};
    // Writes that change what the cells, the sprites and the border draw.
    const uint8_t writable[] = {0x11, 0x16, 0x18, 0x20, 0x21, 0x15, 0x1B, 0x10, 0x00, 0x01, 0x19, 0x12};
    int cycles = 0;
    for (int chunk = 0; cycles < 2 * kFrameCycles + 5000; ++chunk) {
        // An instruction with its interrupt entry takes 2 to 7 + 8 cycles;
        // longer chunks reach across whole stretches of a line.
        const int n = (chunk % 50 == 0) ? 1 + static_cast<int>(random() % 130) : 1 + static_cast<int>(random() % 15);
        for (int done = 0; done < n;) {
            const int made = VicRun(run.m.machine.vic, run.m.machine.vicBus, n - done);
            run.TakeFrameEnd();
            ASSERT_GE(made, 1);
            ASSERT_LE(made, n - done);
            done += made;
        }
        for (int i = 0; i < n; ++i) {
            VicStep(step.m.machine.vic, step.m.machine.vicBus);
            step.TakeFrameEnd();
        }
        cycles += n;
        ASSERT_NO_FATAL_FAILURE(ExpectSame(run, step, chunk));
        if (chunk % 64 == 0) {
            ASSERT_EQ(std::memcmp(run.m.machine.video.frameBuffer, step.m.machine.video.frameBuffer, sizeof run.m.machine.video.frameBuffer), 0)
                << "picture, chunk " << chunk;
        }
        if (c.writeOneIn != 0 && random() % static_cast<uint64_t>(c.writeOneIn) == 0) {
            const uint8_t reg = writable[random() % sizeof writable];
            // Bits 5-6 of $D011 and bit 4 of $D016 pick all eight modes.
            const auto value = static_cast<uint8_t>(random());
            VicWriteRegister(run.m.machine.vic, run.m.machine.vicBus, reg, value);
            VicWriteRegister(step.m.machine.vic, step.m.machine.vicBus, reg, value);
        }
    }
    EXPECT_GE(run.frameEnds, 2);
    EXPECT_EQ(std::memcmp(run.m.machine.video.frameBuffer, step.m.machine.video.frameBuffer, sizeof run.m.machine.video.frameBuffer), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, VicRunMatchesVicStep,
                         ::testing::Values(RunCase{"Steady", FrameEndAction::None, 0},
                                           RunCase{"RegisterWrites", FrameEndAction::None, 3},
                                           RunCase{"FrameEndResets", FrameEndAction::Reset, 5},
                                           RunCase{"FrameEndLoadsRandomRecords", FrameEndAction::RandomRecord, 5}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
