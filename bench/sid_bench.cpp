// SID speed: SidClock alone, SidRun, SidHear with the box filter and a silent
// device, with all three voices sounding and one routed through the filter;
// and the silent catch-up of a chip nobody listens to.
// Each iteration is one PAL frame of cycles, begun with the writes a music
// routine makes once a frame: notes change every few frames with the gate
// released a frame before, so the envelopes keep moving through attack,
// decay, sustain and release; the pulse width and the cutoff sweep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "app/audio_feed.h"
#include "tests/support/scripted_host.h"
#include "sid/audio_output.h"
#include "sid/sid.h"
#include "sid/sid_catch_up.h"
#include "sid/sid_run.h"

namespace {

constexpr int kCyclesPerFrame = 312 * 63;

struct BusySid {
    std::unique_ptr<SidTables> tables = std::make_unique<SidTables>();
    SidState sid{};

    BusySid() {
        BuildSidTables(*tables);
        SidReset(sid);
        const uint8_t voices[3][7] = {
            {0x51, 0x1C, 0x00, 0x08, 0x21, 0x09, 0xA6},  // sawtooth
            {0xD6, 0x0A, 0x00, 0x06, 0x41, 0x22, 0x84},  // pulse
            {0x93, 0x2E, 0x00, 0x00, 0x17, 0x00, 0xF0},  // triangle, ring, gate
        };
        for (int v = 0; v < 3; ++v)
            for (int r = 0; r < 7; ++r) SidWriteRegister(sid, static_cast<unsigned>(v * 7 + r), voices[v][r]);
        SidWriteRegister(sid, 21, 0x03);
        SidWriteRegister(sid, 22, 0x40);
        SidWriteRegister(sid, 23, 0x71);  // voice 1 filtered, some resonance
        SidWriteRegister(sid, 24, 0x3F);  // low- and band-pass, volume 15
    }

    void PlayFrame() {
        static constexpr uint16_t kNotes[8] = {0x1167, 0x1389, 0x15ED, 0x1751, 0x1A13, 0x1D45, 0x20DA, 0x22CE};
        static constexpr uint8_t kControl[3] = {0x21, 0x41, 0x17};
        for (int v = 0; v < 3; ++v) {
            const unsigned base = static_cast<unsigned>(v * 7);
            const int step = frame + v * 2;
            if (step % 6 == 5) {
                SidWriteRegister(sid, base + 4, kControl[v] & 0xFE);  // release
            } else if (step % 6 == 0) {
                const uint16_t note = static_cast<uint16_t>(kNotes[(step / 6 + v * 3) & 7] >> v);
                SidWriteRegister(sid, base + 0, static_cast<uint8_t>(note));
                SidWriteRegister(sid, base + 1, static_cast<uint8_t>(note >> 8));
                SidWriteRegister(sid, base + 4, kControl[v]);  // attack
            }
        }
        SidWriteRegister(sid, 9, static_cast<uint8_t>(frame * 0x20));  // pulse width
        SidWriteRegister(sid, 10, static_cast<uint8_t>(4 + ((frame >> 3) & 7)));
        SidWriteRegister(sid, 22, static_cast<uint8_t>(0x20 + ((frame * 3) & 0x7F)));  // cutoff
        ++frame;
    }

    int frame = 0;
};

void BM_SidClock(benchmark::State& state) {
    BusySid s;
    for (auto _ : state) {
        s.PlayFrame();
        int32_t sum = 0;
        for (int i = 0; i < kCyclesPerFrame; ++i) sum += SidClock(s.sid, *s.tables);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCyclesPerFrame);
}
BENCHMARK(BM_SidClock);

// The same frame of cycles through SidRun, in runs of its longest length:
// how the machine clocks the chip.
void BM_SidRun(benchmark::State& state) {
    BusySid s;
    int16_t outputs[kSidRunLength];
    for (auto _ : state) {
        s.PlayFrame();
        int32_t sum = 0;
        for (int done = 0; done < kCyclesPerFrame; done += kSidRunLength) {
            const int n = std::min(kSidRunLength, kCyclesPerFrame - done);
            SidRun(s.sid, *s.tables, outputs, n);
            sum += outputs[n - 1];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCyclesPerFrame);
}
BENCHMARK(BM_SidRun);

// Noise on all voices: the shift registers step often.
void BM_SidClockNoise(benchmark::State& state) {
    BusySid s;
    for (int v = 0; v < 3; ++v) SidWriteRegister(s.sid, static_cast<unsigned>(v * 7 + 4), 0x81);
    for (auto _ : state) {
        int32_t sum = 0;
        for (int i = 0; i < kCyclesPerFrame; ++i) sum += SidClock(s.sid, *s.tables);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCyclesPerFrame);
}
BENCHMARK(BM_SidClockNoise);

void BM_SidHear(benchmark::State& state) {
    BusySid s;
    ScriptedAudio device;
    AudioOutput out;
    OpenAudio(device, out);
    for (auto _ : state) {
        s.PlayFrame();
        int64_t cycles = kCyclesPerFrame;
        benchmark::DoNotOptimize(SidHear(s.sid, *s.tables, out, cycles));
        FeedAudioDevice(device, out);
    }
    state.SetItemsProcessed(state.iterations() * kCyclesPerFrame);
}
BENCHMARK(BM_SidHear);

// A silent chip read once a frame for voice 3's noise (gate off, nothing
// sounding): each frame's cycles are jumped over, not clocked.
void BM_SidCatchUpNoiseReadEachFrame(benchmark::State& state) {
    std::unique_ptr<SidTables> tables = std::make_unique<SidTables>();
    BuildSidTables(*tables);
    SidState sid{};
    SidReset(sid);
    SidWriteRegister(sid, 14, 0xFF);
    SidWriteRegister(sid, 15, 0xFF);
    SidWriteRegister(sid, 18, 0x80);
    for (auto _ : state) {
        SidCatchUp(sid, *tables, kCyclesPerFrame);
        benchmark::DoNotOptimize(SidReadRegister(sid, 27));
    }
    state.SetItemsProcessed(state.iterations() * kCyclesPerFrame);
}
BENCHMARK(BM_SidCatchUpNoiseReadEachFrame);

// The busy tune with nobody listening: the catch-up clocks every cycle.
void BM_SidCatchUpBusy(benchmark::State& state) {
    BusySid s;
    for (auto _ : state) {
        s.PlayFrame();
        SidCatchUp(s.sid, *s.tables, kCyclesPerFrame);
        benchmark::DoNotOptimize(s.sid.lowPass);
    }
    state.SetItemsProcessed(state.iterations() * kCyclesPerFrame);
}
BENCHMARK(BM_SidCatchUpBusy);

}  // namespace
