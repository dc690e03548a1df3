// The exact board's processor port: bits 3, 6 and 7 made inputs hold the
// level last driven until their charge is gone (350,000 cycles on the
// 6510, 1,500,000 on the C64C's 8500), the other inputs read their wiring at
// once, and the line board's port still reads the unpulled bits as 0.
#include <gtest/gtest.h>

#include "app/emulator.h"
#include "core/board.h"
#include "core/exact_port.h"
#include "core/memory.h"
#include "tests/support/test_machine.h"

namespace {

struct FadeCase {
    uint8_t board;
    int64_t fadeCycles;
};

class ExactPortFade : public ::testing::TestWithParam<FadeCase> {
protected:
    TestMachine t{""};
    Machine& m = t->machine;

    void SetUp() override {
        PowerOnMemory(m);
        m.boardModel = GetParam().board;
        ExactPortReset(m.exact.port);
        m.cpu.cycleCounter = 1000;
    }
    void At(int64_t cycle) { m.cpu.cycleCounter = cycle; }
};

TEST_P(ExactPortFade, ReleasedBitsHoldTheirLevelUntilTheChargeIsGone) {
    const int64_t fade = GetParam().fadeCycles;
    ExactWriteMemory(m, 0x0000, 0xFF);
    ExactWriteMemory(m, 0x0001, 0xFF);
    EXPECT_EQ(ExactReadMemory(m, 0x0001), 0xFF);
    At(2000);
    ExactWriteMemory(m, 0x0000, 0x00);  // all inputs: bits 3, 6, 7 start leaking
    // Pulled up: 0-2 and 4; the motor line 5 reads 0 at once.
    EXPECT_EQ(ExactReadMemory(m, 0x0001), 0xDF);
    At(2000 + fade - 1);
    EXPECT_EQ(ExactReadMemory(m, 0x0001), 0xDF);
    At(2000 + fade);
    EXPECT_EQ(ExactReadMemory(m, 0x0001), 0x17);
    // The direction register reads back whatever the port holds.
    EXPECT_EQ(ExactReadMemory(m, 0x0000), 0x00);
}

TEST_P(ExactPortFade, EachBitFadesFromItsOwnRelease) {
    const int64_t fade = GetParam().fadeCycles;
    ExactWriteMemory(m, 0x0000, 0xFF);
    ExactWriteMemory(m, 0x0001, 0xC8);
    ExactWriteMemory(m, 0x0000, 0xBF);  // bit 6 released at 1000
    At(1500);
    ExactWriteMemory(m, 0x0000, 0x37);  // bits 3 and 7 at 1500
    At(1000 + fade);
    EXPECT_EQ(ExactReadMemory(m, 0x0001) & kPortFloatingBits, 0x88);
    At(1500 + fade);
    EXPECT_EQ(ExactReadMemory(m, 0x0001) & kPortFloatingBits, 0x00);
}

TEST_P(ExactPortFade, OnlyADrivenLevelCharges) {
    // A latch written while the pins are inputs drives nothing.
    ExactWriteMemory(m, 0x0001, 0xFF);
    EXPECT_EQ(ExactReadMemory(m, 0x0001), 0x17);
    // Driven low, then released: the held level is 0, even with the latch
    // set again meanwhile.
    ExactWriteMemory(m, 0x0001, 0x00);
    ExactWriteMemory(m, 0x0000, 0xC8);
    ExactWriteMemory(m, 0x0000, 0x00);
    ExactWriteMemory(m, 0x0001, 0xFF);
    EXPECT_EQ(ExactReadMemory(m, 0x0001), 0x17);
    // Made an output again, the pin shows the latch, and charges to it.
    ExactWriteMemory(m, 0x0000, 0x80);
    EXPECT_EQ(ExactReadMemory(m, 0x0001), 0x97);
    ExactWriteMemory(m, 0x0000, 0x00);
    EXPECT_EQ(ExactReadMemory(m, 0x0001), 0x97);
}

INSTANTIATE_TEST_SUITE_P(Boards, ExactPortFade,
                         ::testing::Values(FadeCase{kBoardC64, kPortFadeCycles6510}, FadeCase{kBoardC64C, kPortFadeCycles8500}),
                         [](const ::testing::TestParamInfo<FadeCase>& c) {
                             return std::string(c.param.board == kBoardC64 ? "C64_6510" : "C64C_8500");
                         });

// The line board's map reads the unpulled inputs as 0 at once, as before.
TEST(LinePort, UnpulledInputsReadZero) {
    TestMachine t{""};
    Machine& m = t->machine;
    PowerOnMemory(m);
    WriteMemory(m, 0x0000, 0xFF);
    WriteMemory(m, 0x0001, 0xFF);
    WriteMemory(m, 0x0000, 0x00);
    EXPECT_EQ(ReadMemory(m, 0x0001), 0x17);
}

}  // namespace
