// The time base of the paced machine: 312 raster lines of 65 cycles, one
// frame every 20 ms, so the processor and every chip on its clock run at
// 1,014,000 cycles a second. The 1541 beside it runs its own 1,000,000 Hz
// crystal, and the sound leaves at the audio device's 22,500 samples a
// second. Everything that counts these reads them here; nothing else in the
// tree writes them down. It includes nothing of the project, so every chip
// may include it.
#pragma once

#include <cstdint>

namespace paced_timing {

constexpr int kCyclesPerLine = 65;
constexpr int kLinesPerFrame = 312;
constexpr int64_t kCyclesPerFrame = int64_t{kCyclesPerLine} * kLinesPerFrame;  // 20,280

constexpr int64_t kFrameMilliseconds = 20;
constexpr int64_t kFramesPerSecond = 1000 / kFrameMilliseconds;
constexpr int64_t kCyclesPerSecond = kCyclesPerFrame * kFramesPerSecond;  // 1,014,000

// The drive's cycles per machine cycle, 1,000,000 / 1,014,000, in lowest
// terms: the drive runs kDriveRatioDrive cycles for every kDriveRatioMachine
// of the machine's.
constexpr int64_t kDriveCyclesPerSecond = 1000000;
constexpr uint64_t kDriveRatioDrive = 500;
constexpr uint64_t kDriveRatioMachine = 507;
static_assert(kDriveRatioDrive * kCyclesPerSecond == kDriveRatioMachine * kDriveCyclesPerSecond);

// The audio device's rate, and the nominal period of one sample in machine
// cycles (about 45.07) as a 32.32 fixed-point value.
constexpr int kSamplesPerSecond = 22500;
constexpr uint64_t kNominalSamplePeriod = (uint64_t{kCyclesPerSecond} << 32) / kSamplesPerSecond;

}  // namespace paced_timing
