// VicStep alone over whole frames: 20,280 cycle steps per frame on a full
// text screen (every cell a character with set pixels), with and without
// eight sprites; and the same screen through VicRun in instruction-sized
// chunks, as the machine step takes it while the SID stands still. The frame
// end is unbound, so this is VIC-II work only: frames per host second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "app/emulator.h"
#include "app/app.h"
#include "app/recent_files.h"
#include "core/machine.h"
#include "tests/support/scripted_host.h"
#include "vic/renderer.h"
#include "vic/vic.h"

namespace {

constexpr int kFrameCycles = 20280;

void TextScreen(Emulator& m) {
    VicReset(m.machine.vic);
    BuildPalette(m.machine.video.palette);
    VicWriteRegister(m.machine.vic, m.machine.vicBus, 0x11, 0x1B);
    VicWriteRegister(m.machine.vic, m.machine.vicBus, 0x16, 0x08);
    VicWriteRegister(m.machine.vic, m.machine.vicBus, 0x18, 0x14);
    VicWriteRegister(m.machine.vic, m.machine.vicBus, 0x20, 14);
    VicWriteRegister(m.machine.vic, m.machine.vicBus, 0x21, 6);
    for (int i = 0; i < 4096; ++i) m.machine.memory.characterRom[i] = static_cast<uint8_t>(i * 37);
    for (int i = 0; i < 1000; ++i) {
        m.machine.memory.ram[0x0400 + i] = static_cast<uint8_t>(i);
        m.machine.memory.colourRam[i] = 14;
    }
}

void RunFrames(benchmark::State& state, Emulator& m) {
    for (auto _ : state) {
        for (int i = 0; i < kFrameCycles; ++i) VicStep(m.machine.vic, m.machine.vicBus);
        benchmark::DoNotOptimize(m.machine.video.frameBuffer[kFirstVisiblePixel]);
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_VicTextFrameRun(benchmark::State& state) {
    ScriptedHost host;
    ScriptedAudio audio;
    auto m = CreateEmulator(host, audio);
    TextScreen(*m);
    // Instruction lengths of a typical mix, 2 to 7 cycles (3.5 on average).
    constexpr int kChunks[] = {2, 3, 4, 2, 6, 3, 5, 2, 4, 7, 3, 2};
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; done < kFrameCycles; i = (i + 1) % 12) {
            const int chunk = kChunks[i];
            for (int made = 0; made < chunk;) made += VicRun(m->machine.vic, m->machine.vicBus, chunk - made);
            done += chunk;
        }
        benchmark::DoNotOptimize(m->machine.video.frameBuffer[kFirstVisiblePixel]);
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VicTextFrameRun)->Unit(benchmark::kMicrosecond);

void BM_VicTextFrame(benchmark::State& state) {
    ScriptedHost host;
    ScriptedAudio audio;
    auto m = CreateEmulator(host, audio);
    TextScreen(*m);
    RunFrames(state, *m);
}
BENCHMARK(BM_VicTextFrame)->Unit(benchmark::kMicrosecond);

void BM_VicTextFrameEightSprites(benchmark::State& state) {
    ScriptedHost host;
    ScriptedAudio audio;
    auto m = CreateEmulator(host, audio);
    TextScreen(*m);
    // Eight solid sprites, half expanded, half multicolour, spread over the screen.
    std::memset(m->machine.memory.ram + 0x3000, 0xE7, 64);
    for (int n = 0; n < 8; ++n) {
        m->machine.memory.ram[0x07F8 + n] = 0xC0;
        VicWriteRegister(m->machine.vic, m->machine.vicBus, 2 * n, static_cast<uint8_t>(24 + 36 * n));
        VicWriteRegister(m->machine.vic, m->machine.vicBus, 2 * n + 1, static_cast<uint8_t>(50 + 20 * n));
        VicWriteRegister(m->machine.vic, m->machine.vicBus, 0x27 + n, static_cast<uint8_t>(n + 1));
    }
    VicWriteRegister(m->machine.vic, m->machine.vicBus, 0x15, 0xFF);
    VicWriteRegister(m->machine.vic, m->machine.vicBus, 0x17, 0x0F);
    VicWriteRegister(m->machine.vic, m->machine.vicBus, 0x1D, 0x33);
    VicWriteRegister(m->machine.vic, m->machine.vicBus, 0x1C, 0xAA);
    RunFrames(state, *m);
}
BENCHMARK(BM_VicTextFrameEightSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
