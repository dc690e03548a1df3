// The exact SID's envelope, read through ENV3 cycle by cycle: the rate
// table, the exponential steps, sustain as the chip compares it, release,
// the freeze at 0 and the ADSR delay.
#include "exact_sid_fixture.h"

namespace {

constexpr unsigned kPeriods[16] = {9, 32, 63, 95, 149, 220, 267, 313, 392, 977, 1954, 3126, 3907, 11720, 19532, 31251};

class ExactSidEnvelope : public ::testing::TestWithParam<uint8_t> {};

// Attack from 0 to 255 takes 255 periods of the rate, for every rate; the
// envelope then decays (rate 0 here, sustain 15 keeps it at 255).
TEST_P(ExactSidEnvelope, AttackTakes255PeriodsOfEachRate) {
    for (unsigned rate = 0; rate < 16; ++rate) {
        ExactSid chip(GetParam());
        chip.Write(19, static_cast<uint8_t>(rate << 4));
        chip.Write(20, 0xF0);
        chip.Write(18, 0x01);
        long cycles = 0;
        while (chip.Env3() != 255 && cycles < 9000000) {
            chip.Clock();
            ++cycles;
        }
        EXPECT_EQ(cycles, 255L * kPeriods[rate]) << "attack rate " << rate;
        chip.Clock(5L * kPeriods[rate]);
        EXPECT_EQ(chip.Env3(), 255) << "sustain 15 holds at 255, rate " << rate;
    }
}

// Decay at rate 0 (9 cycles) to sustain 0: each step down from a counter of
// L takes 9 times the divider's period at L: 1 above 93, then 2, 4, 8, 16,
// 30 from 93, 54, 26, 14 and 6 down. At 0 the counter stays.
TEST_P(ExactSidEnvelope, DecayFollowsTheExponentialDivider) {
    ExactSid chip(GetParam());
    chip.Write(19, 0x00);
    chip.Write(20, 0x00);
    chip.Write(18, 0x01);
    while (chip.Env3() != 255) chip.Clock();
    for (int level = 255; level > 0; --level) {
        const unsigned divider = level > 93 ? 1 : level > 54 ? 2 : level > 26 ? 4 : level > 14 ? 8 : level > 6 ? 16 : 30;
        ASSERT_EQ(chip.Env3(), level);
        EXPECT_EQ(chip.CyclesToEnv3Change(100000), static_cast<long>(9 * divider)) << "from level " << level;
    }
    EXPECT_EQ(chip.Env3(), 0);
    chip.Clock(100000);
    EXPECT_EQ(chip.Env3(), 0) << "frozen at 0 while the gate stays on";
    // Release from 0 stays at 0 too; a new gate attacks from there.
    chip.Write(18, 0x00);
    chip.Clock(1000);
    EXPECT_EQ(chip.Env3(), 0);
    chip.Write(18, 0x01);
    EXPECT_GT(chip.CyclesToEnv3Change(100), 0);
    EXPECT_EQ(chip.Env3(), 1);
}

// Decay stops where the counter equals sustain x 17; a sustain lowered lets
// the decay go on to the new level, one raised above the counter is never
// met, so the counter does not climb back but decays on to 0. Release runs
// down with the same divider.
TEST_P(ExactSidEnvelope, SustainIsAnEqualityCompare) {
    ExactSid chip(GetParam());
    chip.Write(19, 0x00);
    chip.Write(20, 0x80);
    chip.Write(18, 0x01);
    chip.Clock(100000);
    EXPECT_EQ(chip.Env3(), 0x88);
    chip.Write(20, 0x40);
    chip.Clock(100000);
    EXPECT_EQ(chip.Env3(), 0x44);
    // Release at rate 1 (32 cycles a step): 68 steps from 0x44 down, 14 of
    // them in the divide-by-2 band, 28 by 4, 12 by 8, 8 by 16, 6 by 30.
    chip.Write(20, 0x41);
    chip.Write(18, 0x00);
    chip.Clock(32L * (14 * 2 + 28 * 4 + 12 * 8 + 8 * 16 + 6 * 30) - 300);
    EXPECT_GT(chip.Env3(), 0);
    chip.Clock(600);
    EXPECT_EQ(chip.Env3(), 0);

    ExactSid raised(GetParam());
    raised.Write(19, 0x00);
    raised.Write(20, 0x80);
    raised.Write(18, 0x01);
    raised.Clock(100000);
    ASSERT_EQ(raised.Env3(), 0x88);
    raised.Write(20, 0xC0);
    raised.Clock(10);
    EXPECT_LE(raised.Env3(), 0x88) << "never climbs to 0xCC";
    raised.Clock(100000);
    EXPECT_EQ(raised.Env3(), 0) << "and, never equal, decays to 0";
}

// The ADSR delay: 20,000 cycles into a period of 31,251 (attack rate 15)
// the rate drops to 0 (9 cycles). The comparator looks for equality, so the
// count runs on to 32,767, wraps, and reaches 8 first: 32,768 - 20,000 + 9
// cycles to the first step.
TEST_P(ExactSidEnvelope, ShorterRateMidCountWrapsTheCounter) {
    ExactSid chip(GetParam());
    chip.Write(19, 0xF0);
    chip.Write(20, 0xF0);
    chip.Write(18, 0x01);
    chip.Clock(20000);
    EXPECT_EQ(chip.Env3(), 0);
    chip.Write(19, 0x00);
    EXPECT_EQ(chip.CyclesToEnv3Change(40000), 32768 - 20000 + 9);
    EXPECT_EQ(chip.CyclesToEnv3Change(100), 9) << "then the new rate";

    // A count still below the new period meets it without the wrap.
    ExactSid early(GetParam());
    early.Write(19, 0xF0);
    early.Write(18, 0x01);
    early.Clock(100);
    early.Write(19, 0x80);  // 392 cycles
    EXPECT_EQ(early.CyclesToEnv3Change(40000), 392 - 100);
}

INSTANTIATE_TEST_SUITE_P(BothChips, ExactSidEnvelope, ::testing::Values(kSidModel6581, kSidModel8580),
                         [](const auto& param) { return param.param == kSidModel6581 ? "Mos6581" : "Mos8580"; });

}  // namespace
