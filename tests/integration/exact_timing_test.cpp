// The exact board's timing against the PAL C64's documented figures, by
// test programs of tests/programs that measure it themselves and report
// through $D7FF, on both models: the cycles a bad line and sprite DMA take
// from the processor, a raster interrupt made stable to the cycle, the
// CIAs' time of day, and the serial port's interrupt after eight bits.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/board.h"
#include "tests/integration/program_runner.h"

namespace {

struct TimingRun {
    const char* program;
    uint8_t board;
    int maxFrames;
};

void PrintTo(const TimingRun& run, std::ostream* os) {
    *os << run.program << (run.board == kBoardC64 ? " on c64" : " on c64c");
}

std::string ZeroPage(const Machine& m, int from, int to) {
    std::string text;
    for (int a = from; a <= to; ++a) text += std::to_string(m.memory.ram[a]) + " ";
    return text;
}

class ExactTiming : public ::testing::TestWithParam<TimingRun> {};

TEST_P(ExactTiming, ProgramMeasuresTheDocumentedFigures) {
    SKIP_WITHOUT_FREE_ROMS();
    const TimingRun& run = GetParam();
    TestMachine t;
    SetBoardModel(t->machine, run.board);
    const int verdict = integration::RunToVerdict(t, run.program, run.maxFrames);
    ASSERT_EQ(RunningBoardModel(t->machine), run.board);
    EXPECT_EQ(verdict, 0) << "$02-$07: " << ZeroPage(t->machine, 0x02, 0x07)
                          << "; $10-$1F: " << ZeroPage(t->machine, 0x10, 0x1F) << EmulationErrorText(t->machine);
}

constexpr const char* kPrograms[] = {"bad_line_steal", "bad_line_lead", "sprite_dma_steal", "stable_raster", "tod_clock", "serial_shift"};

std::vector<TimingRun> Runs() {
    std::vector<TimingRun> runs;
    for (const char* program : kPrograms) {
        for (uint8_t board : {uint8_t{kBoardC64}, uint8_t{kBoardC64C}}) runs.push_back({program, board, 1000});
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Programs, ExactTiming, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<TimingRun>& run) {
                             return std::string(run.param.program) + (run.param.board == kBoardC64 ? "_c64" : "_c64c");
                         });

}  // namespace
