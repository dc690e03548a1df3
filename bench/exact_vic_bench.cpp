// The exact board's VIC-II (vic/exact_vic.h) alone over whole frames: 19,656
// steps on a full text screen (every cell a character with set pixels, a bad
// line every eighth line), with and without eight sprites, on a flat 64 KB
// and a colour RAM. VIC-II work only: frames per host second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "vic/exact_vic.h"
#include "vic/renderer.h"

namespace {

struct ExactVicBench {
    std::vector<uint8_t> ram = std::vector<uint8_t>(0x10000, 0);
    uint8_t colourRam[1024] = {};
    std::vector<uint32_t> frame = std::vector<uint32_t>(kFrameBufferPixels, 0);
    uint32_t palette[16] = {};
    uint8_t irq = 0;
    ExactVicState vic{};
    VicBus bus;

    ExactVicBench() {
        ExactVicReset(vic);
        BuildPalette(palette);
        for (unsigned page = 0; page < 16; ++page) bus.view[page] = ram.data() + page * 0x1000;
        bus.colourRam = colourRam;
        bus.irqLine = &irq;
        bus.irqBit = 1;
        bus.frameBuffer = frame.data();
        bus.palette = palette;
        // Text at $0400, characters at $2000 (bank 0, no character ROM in
        // this flat view).
        Write(0x11, 0x1B);
        Write(0x16, 0x08);
        Write(0x18, 0x18);
        Write(0x20, 14);
        Write(0x21, 6);
        for (int i = 0; i < 2048; ++i) ram[0x2000 + i] = static_cast<uint8_t>(i * 37);
        for (int i = 0; i < 1000; ++i) {
            ram[0x0400 + i] = static_cast<uint8_t>(i);
            colourRam[i] = 14;
        }
    }
    void Write(unsigned reg, uint8_t value) { ExactVicWriteRegister(vic, bus, reg, value); }
    void EightSprites() {
        std::memset(ram.data() + 0x3000, 0xE7, 64);
        for (unsigned n = 0; n < 8; ++n) {
            ram[0x07F8 + n] = 0xC0;
            Write(2 * n, static_cast<uint8_t>(24 + 36 * n));
            Write(2 * n + 1, static_cast<uint8_t>(50 + 20 * n));
            Write(0x27 + n, static_cast<uint8_t>(n + 1));
        }
        Write(0x15, 0xFF);
        Write(0x17, 0x0F);
        Write(0x1D, 0x33);
        Write(0x1C, 0xAA);
    }
    void Run(benchmark::State& state) {
        for (auto _ : state) {
            for (unsigned i = 0; i < exact_vic::kCyclesPerFrame; ++i) ExactVicStep(vic, bus);
            benchmark::DoNotOptimize(frame[kFirstVisiblePixel]);
        }
        state.counters["frames/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
};

void BM_ExactVicTextFrame(benchmark::State& state) {
    ExactVicBench b;
    b.Run(state);
}
BENCHMARK(BM_ExactVicTextFrame)->Unit(benchmark::kMicrosecond);

void BM_ExactVicTextFrameEightSprites(benchmark::State& state) {
    ExactVicBench b;
    b.EightSprites();
    b.Run(state);
}
BENCHMARK(BM_ExactVicTextFrameEightSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
