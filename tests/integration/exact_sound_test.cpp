// The exact board's SID through the runner: voice 3 read back by a program
// at known cycles (tests/programs/exact_sid_voice3.s), a sample played
// through the volume register, and the spectrum and pitch of a recorded
// sawtooth (tools/wav_spectrum.py), on both boards' chips and with --sid
// choosing the other.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/integration/headless_runner.h"

namespace {

using integration::Quote;
using integration::RunHeadless;

struct Chip {
    const char* name;
    const char* arguments;
    bool is6581;
};

constexpr Chip kChips[] = {
    {"C64", "--machine c64", true},
    {"C64C", "--machine c64c", false},
    {"C64With8580", "--machine c64 --sid 8580", false},
    {"C64CWith6581", "--machine c64c --sid 6581", true},
};

class ExactSound : public ::testing::TestWithParam<Chip> {};

std::string RunProgram(const Chip& chip, const std::string& program, const std::string& wav, const std::string& scratch,
                       int& status) {
    const integration::HeadlessResult result = RunHeadless(
        std::string(chip.arguments) + " --roms " + integration::SharedRoms() + " --load " +
            Quote(TestMachine::ProgramPath(program)) + " --load-delay 0 --exit-on-debug-port --frames 800" +
            (wav.empty() ? "" : " --wav " + Quote(wav)),
        scratch);
    status = result.status;
    return result.errors;
}

TEST_P(ExactSound, VoiceThreeReadsWhatTheChipMadeAtTheCycle) {
    SKIP_WITHOUT_FREE_ROMS();
    int status = -1;
    const std::string errors = RunProgram(GetParam(), "exact_sid_voice3", "", integration::ScratchFolder(), status);
    EXPECT_EQ(status, 0) << "the check that failed (see the program's header)\n" << errors;
}

// $D418 toggled between 15 and 0 every 242 cycles (4,071 Hz), no voice on:
// loud on a 6581, a small fraction of that on an 8580. The WAV is at the
// exact board's 44,100 Hz, 879.8 samples a frame.
TEST_P(ExactSound, VolumeWritesPlayASampleLoudOnlyOnThe6581) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = integration::ScratchFolder();
    int status = -1;
    const std::string errors = RunProgram(GetParam(), "exact_sid_digi", scratch + "digi.wav", scratch, status);
    ASSERT_EQ(status, 0) << errors;
    const std::vector<uint8_t> wav = ReadBinaryFile(scratch + "digi.wav");
    ASSERT_GT(wav.size(), 44u + 2 * 44100);
    EXPECT_EQ(wav[24] | wav[25] << 8 | wav[26] << 16, 44100);
    std::vector<double> samples((wav.size() - 44) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
    // The 151 frames of the sample end the recording: its middle second,
    // the amplitude of the 4,071 Hz component (a single DFT bin over whole
    // periods, near enough) and the whole signal's RMS.
    const std::size_t end = samples.size() - 44100 / 4, begin = end - 44100;
    const double f = 985248.0 / 242 / 44100;
    double re = 0, im = 0, power = 0;
    for (std::size_t i = begin; i < end; ++i) {
        re += samples[i] * std::cos(2 * std::numbers::pi * f * static_cast<double>(i));
        im += samples[i] * std::sin(2 * std::numbers::pi * f * static_cast<double>(i));
        power += samples[i] * samples[i];
    }
    const double n = static_cast<double>(end - begin);
    const double amplitude = 2 * std::hypot(re, im) / n, rms = std::sqrt(power / n);
    EXPECT_GT(amplitude, 0.8 * rms) << "the square wave's fundamental carries most of it";
    if (GetParam().is6581) {
        EXPECT_GT(amplitude, 3000.0);
    } else {
        EXPECT_GT(amplitude, 30.0) << "barely, but audible";
        EXPECT_LT(amplitude, 500.0);
    }
}

// A sawtooth at $8000: no component between its harmonics above the floor
// the tool allows (80 dB under the fundamental), the pitch F x 985,248 /
// 2^24 to 0.05 Hz.
TEST_P(ExactSound, SawtoothHasNoAliasesAndTheBoardsPitch) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = integration::ScratchFolder();
    int status = -1;
    const std::string errors = RunProgram(GetParam(), "exact_sid_saw", scratch + "saw.wav", scratch, status);
    ASSERT_EQ(status, 0) << errors;
    const std::string command = Quote(TOVIK_PYTHON) + " " + Quote(std::string(TOVIK_SOURCE_DIR) + "/tools/wav_spectrum.py") +
                                " " + Quote(scratch + "saw.wav") + " > " + Quote(scratch + "spectrum.txt") + " 2>&1";
    const int raw = std::system(command.c_str());
    const std::vector<uint8_t> report = ReadBinaryFile(scratch + "spectrum.txt");
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << std::string(report.begin(), report.end());
}

INSTANTIATE_TEST_SUITE_P(Chips, ExactSound, ::testing::ValuesIn(kChips),
                         [](const ::testing::TestParamInfo<Chip>& param) { return std::string(param.param.name); });

}  // namespace
