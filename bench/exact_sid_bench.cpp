// The exact SID's speed: ExactSidClock for each chip type with all three
// voices sounding and one through the filter, and the resampler alone, a
// PAL frame of cycles (19,656) an iteration. Items are chip cycles for the
// clock, output samples for the resampler.
#include <benchmark/benchmark.h>

#include <memory>

#include "sid/exact_sid.h"
#include "sid/sid_resampler.h"

namespace {

constexpr int kCyclesPerFrame = 312 * 63;

template <uint8_t model>
void SoundingChip(ExactSidState& sid, const ExactSidTables& tables) {
    ExactSidPowerOn(sid, tables);
    const uint8_t voices[3][7] = {
        {0x51, 0x1C, 0x00, 0x08, 0x21, 0x09, 0xA6},
        {0xD6, 0x0A, 0x00, 0x06, 0x41, 0x22, 0x84},
        {0x93, 0x2E, 0x00, 0x00, 0x17, 0x00, 0xF0},
    };
    for (unsigned v = 0; v < 3; ++v)
        for (unsigned r = 0; r < 7; ++r) ExactSidWrite(sid, tables, v * 7 + r, voices[v][r]);
    ExactSidWrite(sid, tables, 22, 0x40);
    ExactSidWrite(sid, tables, 23, 0x71);
    ExactSidWrite(sid, tables, 24, 0x1F);
}

template <uint8_t model>
void BM_ExactSidClock(benchmark::State& state) {
    auto tables = std::make_unique<ExactSidTables>();
    BuildExactSidTables(*tables, model);
    ExactSidState sid{};
    SoundingChip<model>(sid, *tables);
    int32_t sum = 0;
    for (auto _ : state) {
        for (int n = 0; n < kCyclesPerFrame; ++n) sum += ExactSidClock<model>(sid, *tables);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCyclesPerFrame);
}
BENCHMARK(BM_ExactSidClock<kSidModel6581>);
BENCHMARK(BM_ExactSidClock<kSidModel8580>);

// The same in runs of `range(0)` cycles, as the board clocks the chip
// between its register accesses.
template <uint8_t model>
void BM_ExactSidClockRun(benchmark::State& state) {
    auto tables = std::make_unique<ExactSidTables>();
    BuildExactSidTables(*tables, model);
    ExactSidState sid{};
    SoundingChip<model>(sid, *tables);
    const auto run = static_cast<int>(state.range(0));
    auto samples = std::make_unique<int16_t[]>(static_cast<size_t>(run));
    int32_t sum = 0;
    for (auto _ : state) {
        for (int n = 0; n < kCyclesPerFrame; n += run) {
            ExactSidClockRun<model>(sid, *tables, samples.get(), run);
            sum += samples[static_cast<size_t>(run - 1)];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * ((kCyclesPerFrame + run - 1) / run) * run);
}
BENCHMARK(BM_ExactSidClockRun<kSidModel6581>)->Arg(63)->Arg(2048);
BENCHMARK(BM_ExactSidClockRun<kSidModel8580>)->Arg(63)->Arg(2048);

void BM_SidResampler(benchmark::State& state) {
    auto tables = std::make_unique<SidResamplerTables>();
    BuildSidResampler(*tables, 48000);
    SidResamplerState resampler{};
    SidResamplerReset(resampler);
    int64_t outputs = 0, sum = 0;
    int16_t x = 0;
    for (auto _ : state) {
        for (int n = 0; n < kCyclesPerFrame; ++n) {
            int16_t y;
            x = static_cast<int16_t>(x + 977);
            if (SidResamplerPush(resampler, *tables, x, y)) {
                ++outputs;
                sum += y;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(outputs);
}
BENCHMARK(BM_SidResampler);

}  // namespace
