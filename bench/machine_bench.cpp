// The whole machine on the idle READY screen of the free ROMs: processor,
// VIC-II, SID, CIAs and the frame end (without copying the picture out, as
// the headless runner does), one frame per iteration.
//   BM_MachineIdleReady           sound and pacing off: frames per host second
//                                 (target 8,000 or more; the silent SID is
//                                 never touched on this screen)
//   BM_MachineIdleReadySoundPaced sound and pacing on, the clock manual so
//                                 pacing never waits: multiples of real time,
//                                 50 frames a second (target 60x); the SID is
//                                 quiet on this screen
//   BM_MachineTonesSoundPaced     the same with three voices sounding, one of
//                                 them through the filter, so that the SID is
//                                 clocked every cycle
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "app/recent_files.h"
#include "core/driver.h"
#include "core/machine.h"
#include "core/memory.h"
#include "headless/silent_host.h"

namespace {

constexpr double kPalFramesPerSecond = 50.0;  // paced at 20 ms a frame
constexpr int kStartupFrames = 150;

struct ReadyMachine {
    SilentHost host;
    SilentAudio audio;
    std::unique_ptr<Machine> m;

    explicit ReadyMachine(bool soundAndPacing) {
        m = CreateMachine(host, audio);
        m->romFolder = std::string(TOVIK_SHARED_DIR) + "/roms/";
        m->front.settings.soundOn = soundAndPacing ? 1 : 0;
        m->front.settings.vsyncOn = soundAndPacing ? 1 : 0;
        PowerOn(*m);
        RunFrames(kStartupFrames);
    }

    void RunFrames(int frames) {
        const uint64_t target = m->front.framesEnded + static_cast<uint64_t>(frames);
        while (m->front.framesEnded < target) RunOneFrame(*m);
    }

    bool Ready() const { return m->memory.kernalRom[0x1FFC] != 0 && !(m->runFlags & kRunError); }
};

// Held tones on all three voices (sawtooth, pulse, triangle), the first
// through the low-pass filter, written through the memory map as a program
// would.
void PlayTones(Machine& m) {
    static constexpr uint8_t kRegisters[25] = {
        0x51, 0x1C, 0x00, 0x08, 0x21, 0x09, 0xF6,  // voice 1: sawtooth
        0xD6, 0x0A, 0x00, 0x06, 0x41, 0x22, 0xF4,  // voice 2: pulse
        0x93, 0x2E, 0x00, 0x00, 0x11, 0x00, 0xF0,  // voice 3: triangle
        0x03, 0x40, 0x71, 0x1F,                    // cutoff, voice 1 filtered, low-pass, volume 15
    };
    for (uint16_t r = 0; r < 25; ++r) WriteMemory(m, static_cast<uint16_t>(0xD400 + r), kRegisters[r]);
}

void RunBenchmark(benchmark::State& state, bool soundAndPacing, bool tones = false) {
    ReadyMachine machine(soundAndPacing);
    if (!machine.Ready()) {
        state.SkipWithError("the free ROMs did not start up");
        return;
    }
    if (tones) PlayTones(*machine.m);
    for (auto _ : state) machine.RunFrames(1);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["x real time"] =
        benchmark::Counter(frames / kPalFramesPerSecond, benchmark::Counter::kIsRate);
}

void BM_MachineIdleReady(benchmark::State& state) { RunBenchmark(state, false); }
BENCHMARK(BM_MachineIdleReady)->Unit(benchmark::kMicrosecond);

void BM_MachineIdleReadySoundPaced(benchmark::State& state) { RunBenchmark(state, true); }
BENCHMARK(BM_MachineIdleReadySoundPaced)->Unit(benchmark::kMicrosecond);

void BM_MachineTonesSoundPaced(benchmark::State& state) { RunBenchmark(state, true, true); }
BENCHMARK(BM_MachineTonesSoundPaced)->Unit(benchmark::kMicrosecond);

}  // namespace
