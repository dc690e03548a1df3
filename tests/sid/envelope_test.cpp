// Envelope generator timing: attack, decay to the sustain level, release, and
// the wrap-arounds of the level and of the rate counter.
#include <gtest/gtest.h>

#include "tests/sid/sid_fixture.h"

namespace {

using Envelope = SidFixture;

TEST_F(Envelope, FastestAttackStepsEveryNineCyclesAndEndsAt255) {
    Write(5, 0x00);  // attack 0: 9 cycles a step
    Write(6, 0xF0);  // sustain 15
    Write(4, 0x01);
    Clock(8);
    EXPECT_EQ(sid.envelopeLevel[0], 0);
    Clock();
    EXPECT_EQ(sid.envelopeLevel[0], 1);
    EXPECT_EQ(sid.envelopeState[0], 0xC1);
    Clock(253 * 9);
    EXPECT_EQ(sid.envelopeLevel[0], 254);
    EXPECT_EQ(sid.envelopeState[0], 0xC1);
    Clock(9);
    EXPECT_EQ(sid.envelopeLevel[0], 255);
    EXPECT_EQ(sid.envelopeState[0], 0x41);  // decay-sustain with the gate
}

struct SustainCase {
    uint8_t sustain;
    uint8_t level;
    uint8_t state;
};

class SustainLevels : public SidFixture, public ::testing::WithParamInterface<SustainCase> {};

TEST_P(SustainLevels, DecayStopsAtTheSustainLevel) {
    const SustainCase c = GetParam();
    Write(19, 0x00);  // voice 3: attack 0, decay 0
    Write(20, static_cast<uint8_t>(c.sustain << 4));
    Write(18, 0x01);
    Clock(30000);
    EXPECT_EQ(sid.envelopeLevel[2], c.level);
    EXPECT_EQ(sid.envelopeState[2], c.state);
    EXPECT_EQ(SidReadRegister(sid, 28), c.level);  // ENV3
}

INSTANTIATE_TEST_SUITE_P(Levels, SustainLevels,
                         ::testing::Values(SustainCase{15, 255, 0x41}, SustainCase{8, 136, 0x41},
                                           SustainCase{1, 17, 0x41},
                                           // Sustain 0: decay runs out and holds at zero.
                                           SustainCase{0, 0, 0x51}));

TEST_F(Envelope, ReleaseRunsToZeroAndHolds) {
    Sustain(0, 15, 0x20);
    Write(6, 0xF0);  // release 0
    Write(4, 0x20);  // gate off
    Clock();
    EXPECT_EQ(sid.envelopeState[0], 0x00);
    Clock(30000);
    EXPECT_EQ(sid.envelopeLevel[0], 0);
    EXPECT_EQ(sid.envelopeState[0], kEnvelopeHeldAtZero);
    // A new gate attacks again from zero.
    Write(4, 0x21);
    Clock(9);
    EXPECT_EQ(sid.envelopeLevel[0], 1);
}

TEST_F(Envelope, ReleaseSlowsDownAsTheLevelFalls) {
    // Release 0 takes 9 cycles a rate step; each level step takes 1 to 30
    // rate steps depending on the level, approximating an exponential.
    Sustain(0, 15, 0x20);
    Write(4, 0x20);
    const std::pair<int, int> cyclesPerLevel[] = {{200, 9}, {94, 9}, {93, 18}, {55, 18}, {54, 36},
                                                  {26, 72}, {14, 144}, {6, 270}, {1, 270}};
    for (auto [level, cycles] : cyclesPerLevel) {
        while (sid.envelopeLevel[0] != level) Clock();
        int n = 0;
        while (sid.envelopeLevel[0] == level) n += (Clock(), 1);
        EXPECT_EQ(n, cycles) << "from level " << level;
    }
    EXPECT_EQ(sid.envelopeLevel[0], 0);
    EXPECT_EQ(sid.envelopeState[0], kEnvelopeHeldAtZero);
}

TEST_F(Envelope, GateRisingAt255WrapsToZero) {
    Sustain(0, 15, 0x20);
    ASSERT_EQ(sid.envelopeLevel[0], 255);
    Write(4, 0x20);
    Clock();
    Write(4, 0x21);
    Clock(7);  // the rate counter reaches 9 again
    EXPECT_EQ(sid.envelopeLevel[0], 255);
    Clock();
    EXPECT_EQ(sid.envelopeLevel[0], 0);
    EXPECT_EQ(sid.envelopeState[0], 0xC1);
    Clock(9);
    EXPECT_EQ(sid.envelopeLevel[0], 1);
}

TEST_F(Envelope, GateFallingBeforeTheFirstStepWrapsTo255) {
    Write(5, 0x00);
    Write(6, 0x00);
    Write(4, 0x01);
    Clock(3);
    Write(4, 0x00);
    Clock(5);
    EXPECT_EQ(sid.envelopeLevel[0], 0);
    EXPECT_EQ(sid.envelopeState[0], 0x00);  // released, no longer held at zero
    Clock();
    EXPECT_EQ(sid.envelopeLevel[0], 255);
    Clock(30000);
    EXPECT_EQ(sid.envelopeLevel[0], 0);
    EXPECT_EQ(sid.envelopeState[0], kEnvelopeHeldAtZero);
}

TEST_F(Envelope, ShorterDecayWrittenAboveTheCounterWaitsForTheWrap) {
    Sustain(0, 0, 0x20);  // sustain 0 so the decay would run
    sid.envelopeLevel[0] = 255;
    Write(5, 0x0F);  // decay 15: 31251 cycles a step
    Clock(1000);
    ASSERT_EQ(+sid.rateCounter[0], 1000);
    Write(5, 0x00);  // decay 0: 9 cycles, already passed
    const int toWrap = 0x8000 - 1000;
    Clock(toWrap + 8);
    EXPECT_EQ(sid.envelopeLevel[0], 255);
    Clock();
    EXPECT_EQ(sid.envelopeLevel[0], 254);
}

}  // namespace
