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
    // A figure that differs between the models, left in two bytes of RAM
    // (0: none): the serial interrupt's cycle on each CIA.
    uint16_t figureAddress;
    uint8_t figure;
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
    const int verdict = integration::RunToVerdict(t, run.program, 1000);
    ASSERT_EQ(RunningBoardModel(t->machine), run.board);
    EXPECT_EQ(verdict, 0) << "$02-$07: " << ZeroPage(t->machine, 0x02, 0x07)
                          << "; $10-$1F: " << ZeroPage(t->machine, 0x10, 0x1F) << EmulationErrorText(t->machine);
    if (run.figureAddress != 0) {
        EXPECT_EQ(t->machine.memory.ram[run.figureAddress], run.figure) << "CIA1";
        EXPECT_EQ(t->machine.memory.ram[run.figureAddress + 1], run.figure) << "CIA2";
    }
}

constexpr const char* kPrograms[] = {"bad_line_steal", "bad_line_lead", "sprite_dma_steal", "stable_raster",
                                     "tod_clock"};

std::vector<TimingRun> Runs() {
    std::vector<TimingRun> runs;
    for (const char* program : kPrograms) {
        for (uint8_t board : {uint8_t{kBoardC64}, uint8_t{kBoardC64C}}) runs.push_back({program, board, 0, 0});
    }
    // The serial interrupt starts 1,604 cycles after timer A's start on the
    // 6526A, 1,606 on the 6526, whose IRQ line follows the flag a cycle
    // later and so misses one NOP's poll.
    runs.push_back({"serial_shift", kBoardC64, 0x16, 6});
    runs.push_back({"serial_shift", kBoardC64C, 0x16, 4});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Programs, ExactTiming, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<TimingRun>& run) {
                             return std::string(run.param.program) + (run.param.board == kBoardC64 ? "_c64" : "_c64c");
                         });

}  // namespace
