// The exact board's behaviour, cycle for cycle, held against checksums
// recorded from a build known to pass the test suite: a checksum of RAM,
// colour RAM, the frame buffer, the processor's registers (its cycle count
// among them) and the VIC-II's and both CIAs' records after a run. The
// board's hot paths (the CIAs' quiet cycles skipped in bulk, the VIC-II's
// fast cycles) must leave every one of these bytes as the plain cycle-by-
// cycle step does; a change that moves a single access by a cycle moves the
// checksum.
//
// The workloads: the free ROMs' idle READY prompt (CIA1's jiffy interrupt,
// the cursor's blink, TOD running), and tests/programs/busy_frame.s (eight
// sprites moved from a raster interrupt, border splits, CIA1 timer
// interrupts, CIA2 one-shots, bad lines under a full screen), and the
// VIC-II test programs of tests/programs for its other modes. The SID is
// not part of the checksum: its model is not the board's timing.
//
// A deliberate change of the exact chips' behaviour records new values: the
// failure message prints the checksum the build gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/program_loader.h"
#include "core/board.h"
#include "tests/integration/program_runner.h"

namespace {

struct Fnv {
    uint64_t h = 0xCBF29CE484222325ull;
    void Add(const void* data, std::size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h ^= p[i];
            h *= 0x100000001B3ull;
        }
    }
};

uint64_t BoardChecksum(const Machine& m) {
    Fnv f;
    f.Add(m.memory.ram, sizeof m.memory.ram);
    f.Add(m.memory.colourRam, sizeof m.memory.colourRam);
    f.Add(m.video.frameBuffer, sizeof m.video.frameBuffer);
    f.Add(&m.cpu, sizeof m.cpu);
    f.Add(&m.exact.cycle, sizeof m.exact.cycle);
    f.Add(&m.exact.vic, sizeof m.exact.vic);
    f.Add(&m.exact.cia1, sizeof m.exact.cia1);
    f.Add(&m.exact.cia2, sizeof m.exact.cia2);
    f.Add(&m.exact.todPhase, sizeof m.exact.todPhase);
    return f.h;
}

std::string Hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(v));
    return text;
}

struct GoldenRun {
    const char* name;
    uint8_t board;
    const char* program;  // nullptr: the idle READY prompt
    int frames;
    uint64_t checksum;
};

// Recorded from the cycle-by-cycle build (every chip stepped every cycle).
constexpr GoldenRun kRuns[] = {
    {"IdleC64", kBoardC64, nullptr, 400, 0x04D4EE4A427F4F96ull},
    {"IdleC64C", kBoardC64C, nullptr, 400, 0xA9ABDA3DA00DB7F0ull},
    {"BusyC64", kBoardC64, "busy_frame", 300, 0x37F9898EBD3C1B3Cull},
    {"BusyC64C", kBoardC64C, "busy_frame", 300, 0x03C8F1FDB0F95493ull},
    // The VIC-II's other paths: every display mode, sprite priorities and
    // collisions, the border's edges.
    {"DisplayModesC64", kBoardC64, "display_modes", 60, 0x87CFF0F587F459CBull},
    {"SpritePriorityC64", kBoardC64, "sprite_priority", 60, 0x2CE2E2630337D0E2ull},
    {"CollisionsC64", kBoardC64, "collisions", 60, 0xE2AD7ED449C7754Bull},
    {"WindowEdgesC64", kBoardC64, "window_edges", 60, 0xF2BC532E77817045ull},
    {"SpritesC64", kBoardC64, "sprites", 60, 0x8DB8C13B51133D59ull},
};

class ExactBoardGolden : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(ExactBoardGolden, RunLeavesTheRecordedBytes) {
    SKIP_WITHOUT_FREE_ROMS();
    const GoldenRun& run = GetParam();
    TestMachine t;
    SetBoardModel(t->machine, run.board);
    integration::SilenceAndPowerOn(t);
    ASSERT_EQ(RunningBoardModel(t->machine), run.board);
    if (run.program != nullptr) {
        integration::RunFrames(t, 150);  // to READY
        ASSERT_TRUE(LoadProgram(*t, TestMachine::ProgramPath(run.program), true));
    }
    integration::RunFrames(t, run.frames);
    ASSERT_FALSE(EmulationFailed(t->machine)) << EmulationErrorText(t->machine);
    EXPECT_EQ(Hex(BoardChecksum(t->machine)), Hex(run.checksum)) << run.name;
}

INSTANTIATE_TEST_SUITE_P(Workloads, ExactBoardGolden, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<GoldenRun>& run) { return std::string(run.param.name); });

}  // namespace
