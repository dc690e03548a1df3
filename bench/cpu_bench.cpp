// CpuStep alone on the 6502 functional test: emulated instructions per host
// second. The image runs behind the real memory map with RAM banked in
// everywhere; when it reaches its success trap it is loaded again. Also the
// same with a disk in drive 8, where the drive trap stands in for JMP
// (indirect) and pays one look at its pointer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/emulator.h"
#include "app/disk_write_back.h"
#include "app/app.h"
#include "app/recent_files.h"
#include "core/machine.h"
#include "core/memory.h"
#include "core/c64_bus.h"
#include "files/d64.h"
#include "media/drive_trap.h"
#include "tests/support/scripted_host.h"

namespace {

constexpr uint16_t kStart = 0x0400;
constexpr uint16_t kSuccessTrap = 0x3469;

std::vector<uint8_t> LoadImage() {
    std::ifstream file(std::string(TOVIK_SHARED_DIR) + "/testprogs/6502_functional_test.bin", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Restart(Emulator& m, const std::vector<uint8_t>& image) {
    std::memcpy(m.machine.memory.ram, image.data(), sizeof m.machine.memory.ram);
    WriteMemory(m.machine, 0x0000, 0x2F);  // LORAM, HIRAM, CHAREN outputs, all low:
    WriteMemory(m.machine, 0x0001, 0x00);  // RAM everywhere
    m.machine.cpu.PC = kStart;
}

void RunFunctionalTest(benchmark::State& state, bool diskInDrive) {
    const std::vector<uint8_t> image = LoadImage();
    if (image.size() != 65536) {
        state.SkipWithError("6502_functional_test.bin not found");
        return;
    }
    ScriptedHost host;
    ScriptedAudio audio;
    auto machine = CreateEmulator(host, audio);
    Emulator& m = *machine;
    m.front.romFolder = "/nonexistent/";
    PowerOnMemory(m.machine);
    BuildOpcodeTable(m.machine);
    if (diskInDrive) {
        std::string error;
        auto disk = ReadD64(std::vector<uint8_t>(kD64Size35, 0), error);
        if (!disk) {
            state.SkipWithError(error.c_str());
            return;
        }
        AttachDisk(m, std::make_shared<D64Disk>(std::move(*disk)));
    }
    Restart(m, image);

    constexpr int kBatch = 10000;
    int64_t instructions = 0;
    int64_t cycles = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) cycles += CpuStep(m.machine);
        instructions += kBatch;
        if (m.machine.cpu.PC == kSuccessTrap) Restart(m, image);
    }
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions),
                                                          benchmark::Counter::kIsRate);
    state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}

void BM_CpuStepFunctionalTest(benchmark::State& state) { RunFunctionalTest(state, false); }
BENCHMARK(BM_CpuStepFunctionalTest)->Unit(benchmark::kMillisecond);

void BM_CpuStepFunctionalTestDiskInDrive(benchmark::State& state) { RunFunctionalTest(state, true); }
BENCHMARK(BM_CpuStepFunctionalTestDiskInDrive)->Unit(benchmark::kMillisecond);

}  // namespace
