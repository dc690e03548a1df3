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
//   BM_MachineIdleReadyTrueDrive  as BM_MachineIdleReady with the real 1541 on
//                                 the bus, its original DOS (from the folder
//                                 TOVIK_REAL_ROMS names) idle with the motor
//                                 off (target 90% of BM_MachineIdleReady)
//   BM_MachineTrueDriveMotorOn    the same with a drive program of its own that
//                                 turns the motor on and reads every byte of a
//                                 disk under the head, as a loader waiting for
//                                 its sector does
//   BM_ExactMachineIdleReady      BM_MachineIdleReady on the exact PAL C64
//                                 (--machine c64): 19,656 cycles a frame, each
//                                 one of every chip
//   BM_ExactMachineIdleReadySoundPaced  BM_MachineIdleReadySoundPaced on it: its
//                                 SID clocked every cycle, heard through the resampler
//   BM_ExactMachineTonesSoundPaced  BM_MachineTonesSoundPaced on it
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>
#include <string>

#include "app/emulator.h"
#include "app/app.h"
#include "app/recent_files.h"
#include "core/driver.h"
#include "core/machine.h"
#include "core/memory.h"
#include "core/board.h"
#include "core/serial_bus.h"
#include "drive/drive.h"
#include "drive/gcr_disk.h"
#include "headless/silent_host.h"

namespace {

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

constexpr double kPalFramesPerSecond = 50.0;  // paced at 20 ms a frame
constexpr int kStartupFrames = 150;

struct ReadyMachine {
    SilentHost host;
    SilentAudio audio;
    std::unique_ptr<Emulator> m;

    explicit ReadyMachine(bool soundAndPacing, uint8_t board = kBoardLine) {
        m = CreateEmulator(host, audio);
        SetBoardModel(m->machine, board);
        m->front.romFolder = std::string(TOVIK_SHARED_DIR) + "/roms/";
        m->front.settings.soundOn = soundAndPacing ? 1 : 0;
        m->front.settings.vsyncOn = soundAndPacing ? 1 : 0;
        PowerOn(*m);
        RunFrames(kStartupFrames);
    }

    void RunFrames(int frames) {
        const uint64_t target = m->front.framesEnded + static_cast<uint64_t>(frames);
        while (m->front.framesEnded < target) RunOneFrame(*m);
    }

    bool Ready() const { return m->machine.memory.kernalRom[0x1FFC] != 0 && !(m->machine.runFlags & kRunError); }
};

// Held tones on all three voices (sawtooth, pulse, triangle), the first
// through the low-pass filter, written through the memory map as a program
// would.
void PlayTones(Emulator& m, uint8_t board) {
    static constexpr uint8_t kRegisters[25] = {
        0x51, 0x1C, 0x00, 0x08, 0x21, 0x09, 0xF6,  // voice 1: sawtooth
        0xD6, 0x0A, 0x00, 0x06, 0x41, 0x22, 0xF4,  // voice 2: pulse
        0x93, 0x2E, 0x00, 0x00, 0x11, 0x00, 0xF0,  // voice 3: triangle
        0x03, 0x40, 0x71, 0x1F,                    // cutoff, voice 1 filtered, low-pass, volume 15
    };
    for (uint16_t r = 0; r < 25; ++r) {
        const auto address = static_cast<uint16_t>(0xD400 + r);
        if (board == kBoardLine) {
            WriteMemory(m.machine, address, kRegisters[r]);
        } else {
            ExactWriteMemory(m.machine, address, kRegisters[r]);
        }
    }
}

void RunBenchmark(benchmark::State& state, bool soundAndPacing, bool tones = false, uint8_t board = kBoardLine) {
    ReadyMachine machine(soundAndPacing, board);
    if (!machine.Ready()) {
        state.SkipWithError("the free ROMs did not start up");
        return;
    }
    if (tones) PlayTones(*machine.m, board);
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

void BM_ExactMachineIdleReady(benchmark::State& state) { RunBenchmark(state, false, false, kBoardC64); }
BENCHMARK(BM_ExactMachineIdleReady)->Unit(benchmark::kMicrosecond);

void BM_ExactMachineIdleReadySoundPaced(benchmark::State& state) { RunBenchmark(state, true, false, kBoardC64); }
BENCHMARK(BM_ExactMachineIdleReadySoundPaced)->Unit(benchmark::kMicrosecond);

void BM_ExactMachineTonesSoundPaced(benchmark::State& state) { RunBenchmark(state, true, true, kBoardC64); }
BENCHMARK(BM_ExactMachineTonesSoundPaced)->Unit(benchmark::kMicrosecond);

// At reset: motor on in track 18's zone, byte ready to SO, then BVC * and
// the byte from port A, forever.
constexpr uint8_t kReadingRom[] = {
    0x78,              // SEI
    0xA9, 0x6F,        // LDA #$6F
    0x8D, 0x02, 0x1C,  // STA $1C02
    0xA9, 0x4F,        // LDA #$4F   phase 3, motor, LED, zone 2
    0x8D, 0x00, 0x1C,  // STA $1C00
    0xA9, 0xEE,        // LDA #$EE   CA2 high: byte ready to SO
    0x8D, 0x0C, 0x1C,  // STA $1C0C
    0x50, 0xFE,        // BVC *
    0xB8,              // CLV
    0xAD, 0x01, 0x1C,  // LDA $1C01
    0x4C, 0x10, 0xC0,  // JMP $C010
};

void RunTrueDriveBenchmark(benchmark::State& state, bool motorOn) {
    ReadyMachine machine(false);
    Emulator& m = *machine.m;
    if (!machine.Ready()) {
        state.SkipWithError("the free ROMs did not start up");
        return;
    }
    if (motorOn) {
        std::copy(std::begin(kReadingRom), std::end(kReadingRom), m.machine.realDrive.rom);
        m.machine.realDrive.rom[0x3FFD] = 0xC0;
        std::string error;
        DriveInsertDisk(m.machine.realDrive, GcrDiskFromD64(std::vector<uint8_t>(174848, 0), error));
    } else {
        const char* folder = std::getenv("TOVIK_REAL_ROMS");
        const std::vector<uint8_t> dos =
            folder ? ReadWholeFile(std::string(folder) + "/dos1541-325302-01+901229-05.bin") : std::vector<uint8_t>{};
        if (dos.size() != kDriveRomSize) {
            state.SkipWithError("no 1541 DOS ROM in the folder TOVIK_REAL_ROMS names");
            return;
        }
        std::copy(dos.begin(), dos.end(), m.machine.realDrive.rom);
    }
    SetRealDrive(m.machine, true);
    machine.RunFrames(150);  // the DOS's start-up
    const uint64_t skippedBefore = m.machine.realDrive.loops.skippedCycles;
    const int64_t ranBefore = m.machine.realDrive.state.cpu.cycleCounter;
    for (auto _ : state) machine.RunFrames(1);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    const auto ran = static_cast<double>(m.machine.realDrive.state.cpu.cycleCounter - ranBefore);
    state.counters["skipped %"] =
        ran > 0 ? 100.0 * static_cast<double>(m.machine.realDrive.loops.skippedCycles - skippedBefore) / ran : 0.0;
}

void BM_MachineIdleReadyTrueDrive(benchmark::State& state) { RunTrueDriveBenchmark(state, false); }
BENCHMARK(BM_MachineIdleReadyTrueDrive)->Unit(benchmark::kMicrosecond);

void BM_MachineTrueDriveMotorOn(benchmark::State& state) { RunTrueDriveBenchmark(state, true); }
BENCHMARK(BM_MachineTrueDriveMotorOn)->Unit(benchmark::kMicrosecond);

}  // namespace
