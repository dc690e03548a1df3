// The two boards side by side on the same workloads, one frame per
// iteration, with the free ROMs: the line machine (line), the exact PAL C64
// with 6526 CIAs (c64) and with 6526A CIAs (c64c).
//   BM_BoardIdleReady/<board>  the idle READY prompt, sound and pacing off
//   BM_BoardBusySound/<board>  tests/programs/busy_frame.s with sound and
//                              pacing on (the clock manual, so pacing never
//                              waits): three voices playing, one through the
//                              filter, eight sprites moved from a raster
//                              interrupt, border splits, CIA timer
//                              interrupts, bad lines under a full screen
// The "vs line" counter of an exact board's run is its frames per second
// over the line machine's on the same workload in the same process (the
// line machine's run comes first in each pair).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/emulator.h"
#include "app/program_loader.h"
#include "core/board.h"
#include "core/machine.h"
#include "headless/silent_host.h"

namespace {

constexpr int kStartupFrames = 150;

const char* BoardName(uint8_t board) { return board == kBoardLine ? "line" : board == kBoardC64 ? "c64" : "c64c"; }

// The line machine's frames per second on each workload, as last measured.
std::map<std::string, double>& LineRates() {
    static std::map<std::string, double> rates;
    return rates;
}

void RunBoard(benchmark::State& state, bool busy) {
    const auto board = static_cast<uint8_t>(state.range(0));
    SilentHost host;
    SilentAudio audio;
    std::unique_ptr<Emulator> m = CreateEmulator(host, audio);
    SetBoardModel(m->machine, board);
    m->front.romFolder = std::string(TOVIK_SHARED_DIR) + "/roms/";
    m->front.settings.soundOn = busy ? 1 : 0;
    m->front.settings.vsyncOn = busy ? 1 : 0;
    PowerOn(*m);
    auto runFrames = [&](int frames) {
        const uint64_t target = m->front.framesEnded + static_cast<uint64_t>(frames);
        while (m->front.framesEnded < target) RunOneFrame(*m);
    };
    runFrames(kStartupFrames);
    if (m->machine.memory.kernalRom[0x1FFC] == 0 || (m->machine.runFlags & kRunError)) {
        state.SkipWithError("the free ROMs did not start up");
        return;
    }
    if (busy) {
        if (!LoadProgram(*m, std::string(TOVIK_PROGRAM_DIR) + "/busy_frame.prg", true)) {
            state.SkipWithError("busy_frame.prg did not load");
            return;
        }
        runFrames(50);  // into its steady state
    }
    state.SetLabel(BoardName(board));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) runFrames(1);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    if (m->machine.runFlags & kRunError) state.SkipWithError("emulation error");
    const auto frames = static_cast<double>(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    const double rate = seconds.count() > 0 ? frames / seconds.count() : 0.0;
    const std::string workload = busy ? "busy" : "idle";
    if (board == kBoardLine) {
        LineRates()[workload] = rate;
    } else if (LineRates().count(workload) != 0 && LineRates()[workload] > 0) {
        state.counters["vs line"] = rate / LineRates()[workload];
    }
}

void BM_BoardIdleReady(benchmark::State& state) { RunBoard(state, false); }
BENCHMARK(BM_BoardIdleReady)->Arg(kBoardLine)->Arg(kBoardC64)->Arg(kBoardC64C)->Unit(benchmark::kMicrosecond);

void BM_BoardBusySound(benchmark::State& state) { RunBoard(state, true); }
BENCHMARK(BM_BoardBusySound)->Arg(kBoardLine)->Arg(kBoardC64)->Arg(kBoardC64C)->Unit(benchmark::kMicrosecond);

}  // namespace
