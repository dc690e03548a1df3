// The exact SID's quiet jump: a chip whose envelopes have ended and whose
// filter and output stage have settled is moved on by ExactSidJumpQuiet to
// exactly the record cycle-by-cycle clocking gives, over runs that cross the
// rate counters' periods and the 15-bit wrap of a count past a shortened
// period; a chip that still sounds or moves is not quiet.
#include <cstring>
#include <random>

#include "exact_sid_fixture.h"

namespace {

class ExactSidQuietJump : public ::testing::TestWithParam<uint8_t> {};

bool Quiet(const ExactSid& chip, int16_t& sample) {
    return chip.tables.model == kSidModel8580 ? ExactSidQuiet<kSidModel8580>(chip.sid, chip.tables, sample)
                                              : ExactSidQuiet<kSidModel6581>(chip.sid, chip.tables, sample);
}

TEST_P(ExactSidQuietJump, JumpLeavesTheRecordAsClockingDoes) {
    ExactSid chip(GetParam());
    int16_t sample = 0;
    EXPECT_TRUE(Quiet(chip, sample)) << "powered on";
    // A note through the filter, released; the write-only bus value leaking.
    chip.Write16(0, 0x1CD6);
    chip.Write(5, 0x00);
    chip.Write(6, 0xF3);
    chip.Write(23, 0xF1);
    chip.Write(24, 0x1F);
    chip.Write(4, 0x21);
    chip.Clock(5000);
    EXPECT_FALSE(Quiet(chip, sample)) << "sounding";
    chip.Write(4, 0x20);
    chip.Clock(3000);
    EXPECT_FALSE(Quiet(chip, sample)) << "releasing";
    chip.Write16(0, 0);  // the accumulator stands
    long n = 0;
    while (!Quiet(chip, sample) && n < 4000000) n += 1000, chip.Clock(1000);
    ASSERT_TRUE(Quiet(chip, sample)) << "settled after the release";
    // Voice 1's release rate lowered under its count: the count runs round.
    chip.Write(6, 0xF0);
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const long cycles = std::uniform_int_distribution<long>(1, 70000)(random);
        ExactSid clocked(GetParam());
        clocked.sid = chip.sid;
        int16_t last = 0;
        for (long i = 0; i < cycles; ++i) last = clocked.Clock();
        ASSERT_TRUE(Quiet(chip, sample));
        EXPECT_EQ(last, sample);
        ExactSidJumpQuiet(chip.sid, cycles);
        ASSERT_EQ(std::memcmp(&chip.sid, &clocked.sid, sizeof chip.sid), 0) << "round " << round << ", " << cycles;
        if (round == 20) chip.Write(13, 0x0A);  // voice 2's release rate: another period
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ExactSidQuietJump, ::testing::Values(kSidModel6581, kSidModel8580));

}  // namespace
