// The fast SidClock, SidRun, SidHear and SidCatchUp against the frozen
// reference: long random sequences of register writes (every waveform and
// combination, sync, ring, test, gates, all envelope rates, filter routing,
// modes, resonance, cutoff and volume) from reset states and from records
// full of arbitrary bytes. After every cycle (or run of cycles) the samples
// and the whole record must be identical.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "app/audio_feed.h"
#include "sid/audio_output.h"
#include "sid/sid_catch_up.h"
#include "sid/sid_run.h"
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

// SidRun(n) against n cycles of the reference: runs of every length that
// matters (one cycle, around the filter-update interval, the longest), with
// writes between them that switch waveforms, gates, sync, ring and the test
// bit, so that runs go voice by voice in every order and fall back to
// single cycles when all three voices read a neighbour.
TEST_F(SidDifferential, RunsMatchTheReferenceCycleByCycle) {
    const SidTables& tables = SharedSidTables();
    Random rng{0x9FB21C651E98DF25ull};
    for (int run = 0; run < 400; ++run) {
        if (run % 4 == 3) {
            FillHostile(fast, rng);
            std::memcpy(&reference, &fast, sizeof fast);
        } else if (run % 4 == 0) {
            StartFromReset();
        }
        for (int leg = 0; leg < 6; ++leg) {
            const int lengths[] = {1, 2, 3, 42, 43, 44, 255, 256, 257, kSidRunLength,
                                   static_cast<int>(rng.Below(kSidRunLength)) + 1};
            const int n = lengths[rng.Below(sizeof lengths / sizeof lengths[0])];
            for (uint32_t writes = rng.Below(4); writes > 0; --writes) RandomWrite(fast, reference, rng);
            const bool withOutputs = rng.Below(4) != 0;
            int16_t got[kSidRunLength];
            SidRun(fast, tables, withOutputs ? got : nullptr, n);
            for (int c = 0; c < n; ++c) {
                const int16_t want = ReferenceSidClock(reference, tables);
                if (withOutputs) {
                    ASSERT_EQ(got[c], want) << "run " << run << " leg " << leg << " cycle " << c;
                }
            }
            ASSERT_EQ(FirstDifference(fast, reference), -1) << "run " << run << " leg " << leg << " length " << n;
        }
    }
}

// A silent chip in a state SidCatchUp can jump over, or close to one: voices
// held at zero or sustaining, with noise, the test bit, high frequencies,
// filter routing of silent voices and small values left in the filter.
void QuietSetting(SidState& fast, SidState& reference, Random& rng) {
    auto write = [&](unsigned reg, uint8_t value) {
        SidWriteRegister(fast, reg, value);
        SidWriteRegister(reference, reg, value);
    };
    for (unsigned voice = 0; voice < 3; ++voice) {
        const unsigned base = voice * 7;
        write(base + 0, rng.Byte());
        write(base + 1, rng.Below(4) == 0 ? 0xFF : rng.Byte());
        write(base + 2, rng.Byte());
        write(base + 3, rng.Byte());
        static constexpr uint8_t kWaves[] = {0x00, 0x10, 0x20, 0x40, 0x80, 0x80, 0x30, 0x50, 0x14, 0x88};
        uint8_t control = kWaves[rng.Below(10)];
        if (rng.Below(3) == 0) control |= 0x01;                 // gate: attack, then sustain
        if (rng.Below(8) == 0) control |= 0x0A;                 // test with sync
        else if (rng.Below(10) == 0) control |= 0x02;           // sync: clocked, not jumped
        write(base + 4, control);
        write(base + 5, static_cast<uint8_t>(rng.Below(3) << 4 | rng.Below(16)));
        write(base + 6, rng.Byte());
    }
    write(21, rng.Byte());
    write(22, rng.Byte());
    write(23, rng.Byte());
    write(24, rng.Byte());
    if (rng.Below(3) == 0) {
        const int32_t lowPass = static_cast<int32_t>(rng.Below(40)) - 8;
        const int32_t bandPass = static_cast<int32_t>(rng.Below(6)) - 2;
        fast.lowPass = reference.lowPass = lowPass;
        fast.bandPass = reference.bandPass = bandPass;
    }
}

// SidCatchUp(n) leaves the record exactly as n cycles of the reference do,
// over gaps short and long, from quiet and busy states, reset or hostile.
TEST_F(SidDifferential, CatchUpMatchesTheReferenceCycleByCycle) {
    const SidTables& tables = SharedSidTables();
    Random rng{0x2545F4914F6CDD1Dull};
    const int64_t gaps[] = {1, 2, 3, 7, 300, 5000, 70000, 400000};
    for (int run = 0; run < 40; ++run) {
        if (run % 5 == 4) {
            FillHostile(fast, rng);
            std::memcpy(&reference, &fast, sizeof fast);
        } else {
            StartFromReset();
            QuietSetting(fast, reference, rng);
        }
        for (int leg = 0; leg < 4; ++leg) {
            const int64_t gap = gaps[rng.Below(8)] + rng.Below(50);
            SidCatchUp(fast, tables, gap);
            for (int64_t c = 0; c < gap; ++c) ReferenceSidClock(reference, tables);
            ASSERT_EQ(FirstDifference(fast, reference), -1) << "run " << run << " leg " << leg << " gap " << gap;
            if (rng.Below(2)) RandomWrite(fast, reference, rng);
        }
    }
}

// Heard cycles clock the chip exactly as SidClock does, in gaps of any
// length between writes, quiet (jumped) or not; only the record's sample
// buffer takes the kept samples.
TEST_F(SidDifferential, HeardCyclesClockTheChipAsTheReference) {
    const SidTables& tables = SharedSidTables();
    Random rng{0xA0761D6478BD642Full};
    const int64_t gaps[] = {1, 2, 40, 511, 512, 513, 5000, 70000};
    for (int run = 0; run < 24; ++run) {
        ScriptedAudio device;
        AudioOutput out;
        ResetAudioOutput(out);
        if (run % 3 == 0) {
            FillHostile(fast, rng);
            std::memcpy(&reference, &fast, sizeof fast);
        } else {
            StartFromReset();
            if (run % 3 == 2) QuietSetting(fast, reference, rng);
        }
        for (int leg = 0; leg < 10; ++leg) {
            if (rng.Below(2)) RandomWrite(fast, reference, rng);
            const int64_t gap = gaps[rng.Below(8)] + rng.Below(3);
            int64_t left = gap;
            ASSERT_TRUE(SidHear(fast, tables, out, left));
            ASSERT_TRUE(FeedAudioDevice(device, out));
            ASSERT_EQ(left, 0);
            for (int64_t c = 0; c < gap; ++c) ReferenceSidClock(reference, tables);
            std::memcpy(reference.sampleBuffer, fast.sampleBuffer, sizeof fast.sampleBuffer);
            ASSERT_EQ(FirstDifference(fast, reference), -1) << "run " << run << " leg " << leg << " gap " << gap;
        }
    }
}

// The noise register's jump against stepping it one step at a time.
TEST(NoiseJump, MatchesSteppingOneAtATime) {
    auto step = [](uint32_t noise) { return ((noise << 1) | (((noise >> 22) ^ (noise >> 17)) & 1u)) & 0x7FFFFFu; };
    for (const uint32_t start : {0x7FFFF8u, 0x000001u, 0x5A5A5Au}) {
        uint32_t stepped = start;
        uint64_t done = 0;
        for (const uint64_t target : {uint64_t{1}, uint64_t{63}, uint64_t{64}, uint64_t{1000}, uint64_t{123457},
                                      (uint64_t{1} << 23) - 1, (uint64_t{1} << 23) + 5}) {
            for (; done < target; ++done) stepped = step(stepped);
            ASSERT_EQ(NoiseAfterSteps(start, target), stepped) << start << " " << target;
        }
    }
    EXPECT_EQ(NoiseAfterSteps(0x7FFFF8u, (uint64_t{1} << 23) - 1), 0x7FFFF8u) << "a maximal-length register";
    EXPECT_EQ(NoiseAfterSteps(0xFF800000u, 0), 0xFF800000u);
}

}  // namespace
