// The exact CIA's quiet steps (cia/exact_cia_quiet.cpp) against the step
// itself: from states a program makes (random writes to every register
// between random runs of cycles, pins moving), the quiet steps the chip
// claims, made at once, leave the record exactly as that many steps do; and
// the step after them is really not quiet whenever the claim was finite.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/cia/exact_cia_chip.h"

namespace {

bool SameRecord(const ExactCiaState& a, const ExactCiaState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class ExactCiaQuiet : public ::testing::TestWithParam<uint8_t> {};

TEST_P(ExactCiaQuiet, SkippedStepsLeaveTheRecordOfTheStepsThemselves) {
    std::mt19937 random(1234 + GetParam());
    ExactChip chip(GetParam());
    int claimed = 0;
    int ended = 0;
    for (int round = 0; round < 20000; ++round) {
        // Writes a program could make, biased towards running timers with
        // short latches and interrupts enabled.
        const unsigned reg = random() % 16;
        uint8_t value = static_cast<uint8_t>(random());
        if (reg == cia::kTimerAHigh || reg == cia::kTimerBHigh) value &= 0x01;
        if (reg == cia::kControlA || reg == cia::kControlB) value = static_cast<uint8_t>((value & 0x7F) | 0x01);
        if (random() % 4 == 0) {
            ExactCiaRead(chip.s, reg);
        } else {
            ExactCiaWrite(chip.s, reg, value);
        }
        if (random() % 16 == 0) chip.SetPin(static_cast<uint8_t>(1u << (random() % 4)), random() % 2 != 0);
        for (unsigned n = random() % 8; n > 0; --n) chip.Step();

        const uint32_t quiet = ExactCiaQuietSteps(chip.s);
        const uint32_t steps = quiet > 700 ? 700 : quiet;
        ExactCiaState skipped = chip.s;
        ExactCiaSkipQuietSteps(skipped, steps);
        for (uint32_t i = 0; i < steps; ++i) chip.Step();
        ASSERT_TRUE(SameRecord(skipped, chip.s)) << "round " << round << ", " << steps << " quiet steps";
        if (steps > 0) ++claimed;
        if (quiet != 0 && quiet == steps) {
            // The stretch ends: the next step does more than count.
            ExactCiaState counted = chip.s;
            ExactCiaSkipQuietSteps(counted, 1);
            chip.Step();
            EXPECT_FALSE(SameRecord(counted, chip.s)) << "round " << round;
            ++ended;
        }
    }
    // The random states reach both kinds.
    EXPECT_GT(claimed, 1000);
    EXPECT_GT(ended, 100);
}

INSTANTIATE_TEST_SUITE_P(Models, ExactCiaQuiet, ::testing::Values(kCia6526, kCia6526A),
                         [](const ::testing::TestParamInfo<uint8_t>& model) {
                             return std::string(model.param == kCia6526A ? "Cia6526A" : "Cia6526");
                         });

}  // namespace
