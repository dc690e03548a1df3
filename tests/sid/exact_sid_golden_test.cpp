// Golden hashes of the exact SID's output and record over a long run of
// register writes: every waveform and combined waveform, sync, ring, the
// test bit, noise, the gate with every attack, decay and release rate, the
// filter's modes, cut-offs and resonance, volume writes, and records
// scrambled with any bytes (as a loaded state file may hold). The values
// were taken from the straightforward cycle step; a faster one must give
// every sample and every record bit for bit the same. Likewise the
// resampler's output at 44,100 and 48,000 Hz.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "exact_sid_fixture.h"
#include "sid/sid_resampler.h"

namespace {

struct Hash {
    uint64_t value = 0xCBF29CE484222325ull;  // FNV-1a
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 0x100000001B3ull;
    }
    void Add16(int16_t x) { Add(&x, sizeof x); }
};

struct Random {
    uint64_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 16);
    }
    uint32_t Below(uint32_t n) { return Next() % n; }
};

// Cycles between two writes: mostly short, at times long enough for the
// slowest envelope rates to take steps.
long StepCycles(Random& r) {
    switch (r.Below(8)) {
    case 0: return 1 + r.Below(4);
    case 1:
    case 2: return 1 + r.Below(100);
    case 7: return 1 + r.Below(60000);
    default: return 1 + r.Below(3000);
    }
}

// A register write: the control registers and the filter's more often than
// the rest, with values that reach every waveform and bit combination.
void RandomWrite(ExactSid& s, Random& r) {
    const unsigned voice = r.Below(3) * 7;
    switch (r.Below(10)) {
    case 0:
    case 1:
    case 2: s.Write(voice + 4, static_cast<uint8_t>(r.Next())); break;
    case 3: s.Write(voice + 5 + r.Below(2), static_cast<uint8_t>(r.Next())); break;
    case 4: s.Write(voice + r.Below(4), static_cast<uint8_t>(r.Next())); break;
    case 5: s.Write(21 + r.Below(3), static_cast<uint8_t>(r.Next())); break;
    case 6: s.Write(24, static_cast<uint8_t>(r.Next())); break;
    case 7: s.Write(24, static_cast<uint8_t>((s.sid.registers[24] & 0xF0) | r.Below(16))); break;
    case 8: s.Write(voice + 4, static_cast<uint8_t>(s.sid.registers[voice + 4] ^ 1)); break;  // gate
    default: s.Write(r.Below(32), static_cast<uint8_t>(r.Next())); break;
    }
}

// Any bytes in the voices and the filter, as a hostile state file holds.
void Scramble(ExactSidState& sid, Random& r) {
    auto* p = reinterpret_cast<uint8_t*>(&sid.voice);
    for (size_t i = 0; i < sizeof sid.voice + 5 * sizeof(int32_t) + sizeof(int64_t); ++i)
        p[i] = static_cast<uint8_t>(r.Next());
}

// The chip clocked a cycle at a time, or in runs between the writes as the
// board clocks it.
uint64_t RunScript(uint8_t model, uint64_t seed, bool inRuns) {
    ExactSid s(model);
    Random r{seed};
    Hash h;
    std::vector<int16_t> samples;
    const auto clock = [&](long n) {
        if (inRuns) {
            samples.resize(static_cast<size_t>(n));
            if (model == kSidModel8580)
                ExactSidClockRun<kSidModel8580>(s.sid, s.tables, samples.data(), n);
            else
                ExactSidClockRun<kSidModel6581>(s.sid, s.tables, samples.data(), n);
            for (int16_t x : samples) h.Add16(x);
        } else {
            for (long i = 0; i < n; ++i) h.Add16(s.clock(s.sid, s.tables));
        }
        h.Add(&s.sid, sizeof s.sid);
    };
    // Scripted: each waveform selection with sync, ring and test bit, with
    // the neighbours sounding, through each filter mode.
    s.Write16(0, 0x1234);
    s.Write16(7, 0x0A51);
    s.Write16(14, 0x2F00);
    s.Write16(2, 0x0800);
    s.Write16(9, 0x0300);
    s.Write16(16, 0x0C80);
    s.Write(21, 0x05);
    s.Write(22, 0x60);
    s.Write(23, 0xF5);
    for (unsigned v = 0; v < 3; ++v) {
        s.Write(v * 7 + 5, 0x11 * (v + 1));
        s.Write(v * 7 + 6, static_cast<uint8_t>(0xA0 + v * 3));
    }
    for (unsigned mode = 0; mode < 8; ++mode) {
        s.Write(24, static_cast<uint8_t>(mode << 4 | 0x0F));
        for (unsigned wave = 0; wave < 16; ++wave)
            for (unsigned bits = 0; bits < 8; ++bits) {
                s.Write(4, static_cast<uint8_t>(wave << 4 | bits << 1 | 1));
                s.Write(11, static_cast<uint8_t>(((wave + 3) & 15) << 4 | 0x01));
                s.Write(18, static_cast<uint8_t>(((wave + 7) & 15) << 4 | (bits & 1) << 3 | 0x01));
                clock(200 + 37 * bits);
            }
    }
    // Every rate through attack, decay and release.
    for (unsigned rate = 0; rate < 16; ++rate) {
        s.Write(5, static_cast<uint8_t>(rate << 4 | rate));
        s.Write(6, static_cast<uint8_t>(((15 - rate) << 4) | rate));
        s.Write(4, 0x21);
        clock(kExactSidRatePeriods[rate] * 40L);
        s.Write(4, 0x20);
        clock(kExactSidRatePeriods[rate] * 40L);
    }
    // Pseudo-random writes, with scrambled records now and then.
    for (int step = 0; step < 3000; ++step) {
        const int writes = 1 + static_cast<int>(r.Below(3));
        for (int w = 0; w < writes; ++w) RandomWrite(s, r);
        if (r.Below(400) == 0) Scramble(s.sid, r);
        clock(StepCycles(r));
    }
    return h.value;
}

TEST(ExactSidGolden, OutputAndRecordMatchTheRecordedRun) {
    struct Case {
        uint8_t model;
        uint64_t seed, hash;
    };
    const Case cases[] = {
        {kSidModel6581, 0x9E3779B97F4A7C15ull, 3810084045038905770ull},
        {kSidModel6581, 0x0123456789ABCDEFull, 18401094858276542193ull},
        {kSidModel8580, 0x9E3779B97F4A7C15ull, 13237985149373629349ull},
        {kSidModel8580, 0x0123456789ABCDEFull, 7780724239822591876ull},
    };
    for (const Case& c : cases)
        for (const bool inRuns : {false, true})
            EXPECT_EQ(RunScript(c.model, c.seed, inRuns), c.hash)
                << "model " << int{c.model} << " seed " << std::hex << c.seed << (inRuns ? " in runs" : "");
}

// The resampler's dot product is built for processors with AVX2 and FMA
// (and a plain one without); the sums are rounded in the order that build
// takes, so the recorded values hold for it.
TEST(ExactSidGolden, ResamplerOutputMatchesTheRecordedRun) {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "recorded with AVX2 and FMA";
#else
    GTEST_SKIP() << "recorded with the x86-64 AVX2 build";
#endif
    struct Case {
        uint32_t rate;
        uint64_t hash;
    };
    const Case cases[] = {{44100, 4135908994301867004ull}, {48000, 7051576626921290403ull}};
    for (const Case& c : cases) {
        auto tables = std::make_unique<SidResamplerTables>();
        BuildSidResampler(*tables, c.rate);
        SidResamplerState state{};
        SidResamplerReset(state);
        ExactSid s(kSidModel6581);
        Random r{0x5DEECE66Dull + c.rate};
        Hash h;
        for (int step = 0; step < 400; ++step) {
            RandomWrite(s, r);
            const long n = 1 + r.Below(5000);
            // The owner's nudge of the rate, a fraction of a percent.
            const uint32_t stepRate = c.rate + r.Below(81) - 40;
            for (long i = 0; i < n; ++i) {
                int16_t out;
                if (SidResamplerPushAt(state, *tables, stepRate, s.clock(s.sid, s.tables), out)) h.Add16(out);
            }
        }
        EXPECT_EQ(h.value, c.hash) << c.rate;
    }
}

}  // namespace
