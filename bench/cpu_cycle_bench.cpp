// The processor core in per-cycle mode alone, on the 6502 functional test
// behind a flat 64 KB bus whose every cycle only counts: what the per-cycle
// bookkeeping (one call per access, the interrupt sampling, the dummy
// accesses) costs before any chip is clocked, beside the whole-instruction
// figure of cpu_bench.cpp.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/decode.h"

namespace {

constexpr uint16_t kStart = 0x0400;
constexpr uint16_t kSuccessTrap = 0x3469;

struct FlatCycleBus;

struct FlatCycleMachine {
    CpuState cpu{};
    CpuCycleState cycle{};
    uint8_t ram[65536]{};
    int64_t boardCycles = 0;  // what a board would clock
    OpcodeTable<FlatCycleBus> opcodes{};
};

struct FlatCycleBus : PerCycleBus<FlatCycleBus> {
    FlatCycleMachine* f;

    explicit FlatCycleBus(FlatCycleMachine* machine) : f(machine) {}
    CpuState& Cpu() const { return f->cpu; }
    CpuCycleState& CycleState() const { return f->cycle; }
    const OpcodeTable<FlatCycleBus>& Opcodes() const { return f->opcodes; }
    uint8_t ReadCycle(uint16_t address) const {
        ++f->boardCycles;
        return f->ram[address];
    }
    void WriteCycle(uint16_t address, uint8_t value) const {
        ++f->boardCycles;
        f->ram[address] = value;
    }
    bool ReadWasHeld() const { return false; }
    void Jam() const {}
};

void BM_CpuStepPerCycleFunctionalTest(benchmark::State& state) {
    std::ifstream file(std::string(TOVIK_SHARED_DIR) + "/testprogs/6502_functional_test.bin", std::ios::binary);
    const std::vector<uint8_t> image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (image.size() != 65536) {
        state.SkipWithError("6502_functional_test.bin not found");
        return;
    }
    auto machine = std::make_unique<FlatCycleMachine>();
    FlatCycleMachine& m = *machine;
    BuildOpcodeTable(m.opcodes);
    const auto restart = [&] {
        std::memcpy(m.ram, image.data(), image.size());
        m.cpu.PC = kStart;
    };
    restart();

    constexpr int kBatch = 10000;
    int64_t instructions = 0;
    int64_t cycles = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) cycles += CpuStep(FlatCycleBus(&m));
        instructions += kBatch;
        if (m.cpu.PC == kSuccessTrap) restart();
    }
    benchmark::DoNotOptimize(m.boardCycles);
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions),
                                                          benchmark::Counter::kIsRate);
    state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CpuStepPerCycleFunctionalTest)->Unit(benchmark::kMillisecond);

}  // namespace
