// Replays the inputs the fuzz targets found (tests/fuzz/regressions) and a
// few hand-made hostile ones through the targets' own code, so that they
// run under the sanitizer build of the normal suite too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "files/exact_save_state.h"
#include "tests/fuzz/fuzz_bodies.h"
#include "tests/fuzz/replay_regressions.h"
#include "tests/support/test_machine.h"

namespace {

// Every byte of every record at its extreme is taken as it is (each chip has
// to keep its indices in bounds whatever its record holds); an input of any
// other size is refused, says why, and changes nothing (the body checks),
// and the state it begins is then taken whole.
TEST(FuzzRegressions, StateFiles) {
    fuzz::ReplayRegressions("load_state", fuzz::LoadStateInput);
    for (const uint8_t fill : {0x00, 0x7F, 0x80, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(fill));
        const std::vector<uint8_t> input(kStateFileSize, fill);
        const fuzz::StateOutcome outcome = fuzz::LoadStateInput(input.data(), input.size());
        EXPECT_EQ(outcome.refusal, "");
        EXPECT_TRUE(outcome.loadedAsFiled);
        EXPECT_TRUE(fuzz::RanOrSaidWhy(outcome.run, 2)) << outcome.run.stopped;
    }
    for (const std::size_t size : {std::size_t{0}, std::size_t{24}, kStateFileSize - 1}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> input(size, 0xFF);
        const fuzz::StateOutcome outcome = fuzz::LoadStateInput(input.data(), input.size());
        EXPECT_NE(outcome.refusal.find("fuzz-input is not a state file"), std::string::npos) << outcome.refusal;
        EXPECT_TRUE(outcome.loadedAsFiled);
    }
    // Media records: one naming the input file itself as the cartridge,
    // one whose length reaches back into the cartridge's record, and one
    // whose path runs past its end.
    const std::string tag = "TVKMEDIA";
    auto record = [&tag](const std::vector<uint8_t>& entries, uint32_t length) {
        std::vector<uint8_t> bytes(tag.begin(), tag.end());
        bytes.insert(bytes.end(), entries.begin(), entries.end());
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
        bytes.insert(bytes.end(), tag.begin(), tag.end());
        return bytes;
    };
    std::vector<uint8_t> naming = {kMediumCartridge, 10, 0};
    naming.insert(naming.end(), fuzz::InputHost::kInputPath, fuzz::InputHost::kInputPath + 10);
    naming.resize(naming.size() + 32, 0xAB);
    // The body checks that each, behind a cartridge's state, is refused and
    // changes nothing; on its own each is no state either.
    for (const std::vector<uint8_t>& input : {record(naming, static_cast<uint32_t>(kMediaRecordFixed + naming.size())),
                                              record({}, 3000), record({kMediumCartridge, 0xFF, 0x0F}, kMediaRecordFixed + 3)}) {
        const fuzz::StateOutcome outcome = fuzz::LoadStateInput(input.data(), input.size());
        EXPECT_NE(outcome.refusal.find("fuzz-input is not a state file"), std::string::npos) << outcome.refusal;
        EXPECT_TRUE(outcome.loadedAsFiled);
    }
}

// The exact board's state files: inputs the target found; records of one
// byte value throughout (refused as they come, taken once in range, and run
// on); a file of the format whose header names another version, a model
// that is none, or the records of a cartridge and a drive that aren't there.
TEST(FuzzRegressions, ExactStateFiles) {
    fuzz::ReplayRegressions("load_exact_state", fuzz::LoadExactStateInput);
    const std::size_t records = ExactStateRecordsSize(false, false) - kExactStateHeaderSize;
    for (const uint8_t fill : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(fill));
        const std::vector<uint8_t> input(records, fill);
        const fuzz::ExactStateOutcome outcome = fuzz::LoadExactStateInput(input.data(), input.size());
        EXPECT_NE(outcome.refusal.find("is not a state file"), std::string::npos) << outcome.refusal;
        EXPECT_TRUE(outcome.loadedAsFiled);
        EXPECT_TRUE(fuzz::RanOrSaidWhy(outcome.run, 2)) << outcome.run.stopped;
    }
    auto header = [](uint16_t version, uint8_t model, uint8_t flags) {
        std::vector<uint8_t> bytes(kExactStateTag, kExactStateTag + 8);
        bytes.push_back(static_cast<uint8_t>(version));
        bytes.push_back(static_cast<uint8_t>(version >> 8));
        bytes.push_back(model);
        bytes.push_back(flags);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(sizeof(ExactBoard) >> (8 * i)));
        return bytes;
    };
    for (std::vector<uint8_t> input : {header(2, kBoardC64, 0), header(1, 9, 0), header(1, kBoardC64C, 3)}) {
        input.resize(ExactStateRecordsSize(false, false), 0);
        const fuzz::ExactStateOutcome outcome = fuzz::LoadExactStateInput(input.data(), input.size());
        EXPECT_TRUE(outcome.loadedAsFiled);
    }
}

TEST(FuzzRegressions, ProgramFiles) {
    fuzz::ReplayRegressions("load_program", fuzz::LoadProgramInput);
    const struct {
        std::vector<uint8_t> input;
        const char* refusal;
    } refused[] = {{{}, "the file is empty"}, {{0x01}, "one byte is too short for a load address"}};
    for (const auto& c : refused) {
        const fuzz::ProgramOutcome outcome = fuzz::LoadProgramInput(c.input.data(), c.input.size());
        EXPECT_NE(outcome.refusal.find(c.refusal), std::string::npos) << outcome.refusal;
    }
    // Data running past $FFFF ends there: nothing wraps round to $0000.
    std::vector<uint8_t> pastTheEnd(2 + 300, 0xEA);
    pastTheEnd[0] = 0xF0;
    pastTheEnd[1] = 0xFF;
    fuzz::ProgramOutcome outcome = fuzz::LoadProgramInput(pastTheEnd.data(), pastTheEnd.size());
    EXPECT_EQ(outcome.refusal, "");
    EXPECT_EQ(std::count(outcome.ram.begin() + 0xFFF0, outcome.ram.end(), 0xEA), 16);
    EXPECT_LT(std::count(outcome.ram.begin(), outcome.ram.begin() + 284, 0xEA), 100);
    // More data than RAM holds: RAM from the load address up is the file's.
    std::vector<uint8_t> huge(2 + 70000, 0x02);
    huge[0] = 0x01;
    huge[1] = 0x08;
    outcome = fuzz::LoadProgramInput(huge.data(), huge.size());
    EXPECT_EQ(outcome.refusal, "");
    EXPECT_EQ(std::count(outcome.ram.begin() + 0x0801, outcome.ram.end(), 0x02), 0x10000 - 0x0801);
    EXPECT_LT(std::count(outcome.ram.begin(), outcome.ram.begin() + 0x0801, 0x02), 0x0400);
}

// Hostile settings files: a key given twice is read at its first place, a
// number too large saturates and one in another notation stops at its first
// non-digit, and whatever the file held, the failed write back is said.
TEST(FuzzRegressions, SettingsFiles) {
    fuzz::ReplayRegressions("settings", fuzz::SettingsInput);
    const struct {
        std::string text;
        const char* recent0;
        int64_t up;
        int64_t fire;
    } cases[] = {
        {"", "-", 200, 200},
        {"\xEF\xBB\xBF", "-", 200, 200},
        {"[", "-", 200, 200},
        {"]\r\n=\r\n[ ]\r\n = \r\n", "-", 200, 200},
        {"[Quickload]\nRecent0=\nRecent0 = a\nrecent0=b\n;comment\n[JoystickKeys]\nJoystickUp = 99999999999999999999\n",
         "", INT64_MAX, 200},
        {"[JoystickKeys]\r\nJoystickFire = -9223372036854775808\r\nJoystickUp=0x20\r\n\xFF\xFE[\xE9]", "-", 0,
         INT64_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<uint8_t> input(c.text.begin(), c.text.end());
        const fuzz::SettingsOutcome outcome = fuzz::SettingsInput(input.data(), input.size());
        EXPECT_EQ(outcome.recent0, c.recent0);
        EXPECT_EQ(outcome.joystick[0], c.up);
        EXPECT_EQ(outcome.joystick[4], c.fire);
        EXPECT_NE(outcome.writeFailure.find("No space left on device"), std::string::npos) << outcome.writeFailure;
    }
}

}  // namespace
