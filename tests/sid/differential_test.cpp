// The fast SidClock and SidStep against the frozen reference: long random
// sequences of register writes (every waveform and combination, sync, ring,
// test, gates, all envelope rates, filter routing, modes, resonance, cutoff
// and volume) from reset states and from records full of arbitrary bytes.
// After every cycle the sample and the whole record must be identical.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "tests/support/scripted_host.h"
#include "tests/sid/reference_sid_clock.h"
#include "tests/sid/sid_fixture.h"

namespace {

struct Random {
    uint64_t s;
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 11);
    }
    uint32_t Below(uint32_t n) { return Next() % n; }
    uint8_t Byte() { return static_cast<uint8_t>(Next()); }
};

// A write with a bias towards what makes the chip change course: gates
// toggling, waveform changes on a sounding voice, test/sync/ring bits.
void RandomWrite(SidState& fast, SidState& reference, Random& rng) {
    unsigned reg = rng.Below(32);
    uint8_t value = rng.Byte();
    if (rng.Below(3) == 0) {
        reg = rng.Below(3) * 7 + 4;  // a control register
        switch (rng.Below(4)) {
        case 0: value = fast.registers[reg] ^ 0x01; break;  // gate
        case 1: value = static_cast<uint8_t>((rng.Below(16) << 4) | (fast.registers[reg] & 0x0F)); break;
        case 2: value = static_cast<uint8_t>((fast.registers[reg] & 0xF0) | rng.Below(16)); break;
        default: break;
        }
    } else if (reg >= 21 && reg <= 24 && rng.Below(2) == 0) {
        value |= 0x0F * (reg == 24);  // audible more often
    }
    SidWriteRegister(fast, reg, value);
    SidWriteRegister(reference, reg, value);
}

// Offset of the first byte that differs, or -1.
int FirstDifference(const SidState& a, const SidState& b) {
    const auto* pa = reinterpret_cast<const uint8_t*>(&a);
    const auto* pb = reinterpret_cast<const uint8_t*>(&b);
    for (size_t i = 0; i < sizeof(SidState); ++i)
        if (pa[i] != pb[i]) return static_cast<int>(i);
    return -1;
}

// Runs `cycles` cycles with a random write every 1 to `maxGap` cycles.
::testing::AssertionResult RunInLockstep(SidState& fast, SidState& reference, Random& rng, int cycles,
                                         uint32_t maxGap) {
    const SidTables& tables = SharedSidTables();
    uint32_t untilWrite = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        if (untilWrite-- == 0) {
            RandomWrite(fast, reference, rng);
            untilWrite = rng.Below(maxGap);
        }
        const int16_t got = SidClock(fast, tables);
        const int16_t want = ReferenceSidClock(reference, tables);
        if (got != want)
            return ::testing::AssertionFailure() << "cycle " << cycle << ": sample " << got << ", want " << want;
        if (std::memcmp(&fast, &reference, sizeof(SidState)) != 0)
            return ::testing::AssertionFailure()
                   << "cycle " << cycle << ": record differs at offset " << FirstDifference(fast, reference);
    }
    return ::testing::AssertionSuccess();
}

// Arbitrary bytes everywhere, with the int32 fields often at the values that
// sit on a boundary of the arithmetic, and the rate counters often close to
// a period so that envelope steps come within the run.
void FillHostile(SidState& sid, Random& rng) {
    auto* bytes = reinterpret_cast<uint8_t*>(&sid);
    for (size_t i = 0; i < sizeof(SidState); ++i) bytes[i] = rng.Byte();
    const int32_t wild[] = {INT32_MIN, INT32_MAX, -1, 0, 0x800000, 0x7FFFFF, 0xFFFFFF, 0x1000000, 0x100000};
    auto pick = [&](int32_t random) {
        return rng.Below(2) ? wild[rng.Below(sizeof wild / sizeof wild[0])] : random;
    };
    for (int v = 0; v < 3; ++v) {
        sid.phase[v] = pick(sid.phase[v]);
        sid.previousPhase[v] = pick(sid.previousPhase[v]);
        sid.noiseRegister[v] = pick(sid.noiseRegister[v]);
        if (rng.Below(2)) sid.rateCounter[v] = static_cast<uint16_t>(rng.Below(400));
        if (rng.Below(2)) sid.expCounter[v] = static_cast<uint8_t>(rng.Below(32));
    }
    sid.ringSource = pick(sid.ringSource);
    sid.lowPass = pick(sid.lowPass);
    sid.bandPass = pick(sid.bandPass);
    sid.cutoffCoefficient = pick(sid.cutoffCoefficient);
    sid.resonanceCoefficient = pick(sid.resonanceCoefficient);
    sid.cyclesPerSample = pick(sid.cyclesPerSample);
    if (rng.Below(2)) sid.syncFlag = static_cast<uint8_t>(rng.Below(2));
}

struct SidDifferential : ::testing::Test {
    SidState fast{};
    SidState reference{};

    void StartFromReset() {
        SidReset(fast);
        SidReset(reference);
    }
};

TEST_F(SidDifferential, FrequentWritesFromReset) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        StartFromReset();
        Random rng{seed * 0x9E3779B97F4A7C15ull};
        ASSERT_TRUE(RunInLockstep(fast, reference, rng, 30000, 64)) << "seed " << seed;
    }
}

// Writes far apart: envelopes run through whole attacks, decays and
// releases, the filter rings out and the rate counters wrap.
TEST_F(SidDifferential, SparseWritesFromReset) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        StartFromReset();
        Random rng{seed * 0xD1B54A32D192ED03ull};
        ASSERT_TRUE(RunInLockstep(fast, reference, rng, 60000, 6000)) << "seed " << seed;
    }
}

TEST_F(SidDifferential, HostileStartingRecords) {
    Random rng{0x5DEECE66Dull};
    for (int run = 0; run < 80; ++run) {
        FillHostile(fast, rng);
        std::memcpy(&reference, &fast, sizeof fast);
        ASSERT_TRUE(RunInLockstep(fast, reference, rng, 1500, 200)) << "run " << run;
    }
}

// The coefficients come from tables in the fast SidClock: every cutoff
// register value and every resonance must give what the formulas give.
TEST_F(SidDifferential, EveryCutoffAndResonanceUpdate) {
    const SidTables& tables = SharedSidTables();
    StartFromReset();
    for (unsigned value = 0; value < 2048 + 16; ++value) {
        const uint8_t cutoffHigh = static_cast<uint8_t>(value >> 3), cutoffLow = static_cast<uint8_t>(value & 7);
        const uint8_t routing = static_cast<uint8_t>((value & 15) << 4 | 1);
        for (SidState* sid : {&fast, &reference}) {
            SidWriteRegister(*sid, 21, cutoffLow);
            SidWriteRegister(*sid, 22, cutoffHigh);
            SidWriteRegister(*sid, 23, routing);
            sid->filterCountdown = 1;  // the update comes in this cycle
        }
        ASSERT_EQ(SidClock(fast, tables), ReferenceSidClock(reference, tables)) << value;
        ASSERT_EQ(FirstDifference(fast, reference), -1) << value;
    }
}

// SidStep too: the decimation, the buffer, the device queue and the audio
// counters, with counters out of range, odd periods and a device that backs
// up or fails now and then.
TEST_F(SidDifferential, AudioStepMatchesTheReference) {
    const SidTables& tables = SharedSidTables();
    Random rng{0xA0761D6478BD642Full};
    uint8_t on = 1;
    for (int run = 0; run < 24; ++run) {
        ScriptedAudio fastDevice, referenceDevice;
        fastDevice.keepSamples = referenceDevice.keepSamples = true;
        AudioOutput fastOut, referenceOut;
        fastOut.device = &fastDevice;
        referenceOut.device = &referenceDevice;
        fastOut.soundOn = fastOut.vsyncOn = referenceOut.soundOn = referenceOut.vsyncOn = &on;
        if (run % 3 == 0) {
            FillHostile(fast, rng);
            std::memcpy(&reference, &fast, sizeof fast);
        } else {
            StartFromReset();
            if (run % 3 == 2) fast.cyclesPerSample = reference.cyclesPerSample = static_cast<int32_t>(rng.Below(6));
        }
        const int pickCounter[] = {0, 42, 511, -1, INT_MAX, INT_MIN, static_cast<int>(rng.Next())};
        fastOut.decimationCounter = referenceOut.decimationCounter = pickCounter[rng.Below(7)];
        fastOut.sampleIndex = referenceOut.sampleIndex = pickCounter[rng.Below(7)];
        for (int cycle = 0; cycle < 6000; ++cycle) {
            if (rng.Below(40) == 0) RandomWrite(fast, reference, rng);
            if (rng.Below(500) == 0) {
                fastDevice.queuedBytes = referenceDevice.queuedBytes = rng.Below(2) ? 4096 : 0;
                fastDevice.failQueue = referenceDevice.failQueue = rng.Below(8) == 0;
            }
            if (rng.Below(3000) == 0) on ^= 1;
            const bool got = SidStep(fast, tables, fastOut);
            const bool want = ReferenceSidStep(reference, tables, referenceOut);
            ASSERT_EQ(got, want) << "run " << run << " cycle " << cycle;
            ASSERT_EQ(FirstDifference(fast, reference), -1) << "run " << run << " cycle " << cycle;
            ASSERT_EQ(fastOut.decimationCounter, referenceOut.decimationCounter);
            ASSERT_EQ(fastOut.sampleIndex, referenceOut.sampleIndex);
        }
        EXPECT_EQ(fastDevice.samples, referenceDevice.samples) << "run " << run;
        EXPECT_EQ(fastDevice.queueCalls, referenceDevice.queueCalls) << "run " << run;
        on = 1;
    }
}

}  // namespace
