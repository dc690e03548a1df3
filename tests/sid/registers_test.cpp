// The register file: what reads return, and the record after a reset.
#include <gtest/gtest.h>

#include "tests/sid/sid_fixture.h"

namespace {

using Registers = SidFixture;

TEST_F(Registers, WriteOnlyRegistersReadBackTheLastWrittenValue) {
    Write(4, 0x41);
    Write(27, 0x5A);  // OSC3 is read-only: the write still lands on the bus
    EXPECT_EQ(SidReadRegister(sid, 0), 0x5A);
    EXPECT_EQ(SidReadRegister(sid, 24), 0x5A);
    EXPECT_EQ(SidReadRegister(sid, 29), 0x5A);
    EXPECT_EQ(SidReadRegister(sid, 27), 0x5A);  // until the next clock overwrites it
    // POTX and POTY read back what was written to them (no paddles).
    Write(25, 0x12);
    Write(26, 0x34);
    EXPECT_EQ(SidReadRegister(sid, 25), 0x12);
    EXPECT_EQ(SidReadRegister(sid, 26), 0x34);
    // Register numbers wrap at 32, as the memory map mirrors the chip.
    Write(32 + 1, 0x77);
    EXPECT_EQ(sid.registers[1], 0x77);
    EXPECT_EQ(SidReadRegister(sid, 32 + 25), 0x12);
}

TEST_F(Registers, Env3AndOsc3FollowTheThirdVoiceNotTheWrites) {
    Sustain(2, 8, 0x20);  // level 136
    Write(15, 0x80);
    Write(28, 0x00);
    Clock();
    EXPECT_EQ(SidReadRegister(sid, 28), 136);
    EXPECT_EQ(SidReadRegister(sid, 27), 0x00);
    Clock();
    EXPECT_EQ(SidReadRegister(sid, 27), 0x01);  // sawtooth top byte: 2 x $8000 >> 16
    EXPECT_EQ(SidReadRegister(sid, 0), 0x00);  // still the last value written
}

TEST_F(Registers, ResetLeavesSilentVoicesAndTheFixedRates) {
    for (auto& b : sid.registers) b = 0xFF;
    sid.lowPass = 12345;
    SidReset(sid);
    for (int r = 0; r < 32; ++r) EXPECT_EQ(SidReadRegister(sid, r), 0) << r;
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(sid.envelopeState[v], kEnvelopeHeldAtZero);
        EXPECT_EQ(sid.envelopeLevel[v], 0);
        EXPECT_EQ(+sid.noiseRegister[v], 0x7FFFF8);
    }
    EXPECT_EQ(+sid.cyclesPerSample, 43);
    EXPECT_EQ(+sid.reserved830, 43);
    EXPECT_EQ(+sid.audioDevice, 1);
    EXPECT_EQ(+sid.lowPass, 0);
    EXPECT_EQ(sid.filterCountdown, 0);
    // Clocked with nothing set up, a reset SID is silent.
    EXPECT_EQ(Clock(1000), 0);
}

}  // namespace
