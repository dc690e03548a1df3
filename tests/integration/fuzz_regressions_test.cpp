// Replays the inputs the fuzz targets found (tests/fuzz/regressions) and a
// few hand-made hostile ones through the targets' own code, so that they
// run under the sanitizer build of the normal suite too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fuzz/fuzz_bodies.h"
#include "tests/fuzz/replay_regressions.h"
#include "tests/support/test_machine.h"

namespace {

void Replay(fuzz::Body body, const std::vector<uint8_t>& input) { body(input.data(), input.size()); }

TEST(FuzzRegressions, StateFiles) {
    fuzz::ReplayRegressions("load_state", fuzz::LoadStateInput);
    // Every byte of every record at its extreme: each chip has to keep its
    // indices in bounds whatever its record holds.
    for (const uint8_t fill : {0x00, 0x7F, 0x80, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(fill));
        Replay(fuzz::LoadStateInput, std::vector<uint8_t>(kStateFileSize, fill));
    }
    Replay(fuzz::LoadStateInput, std::vector<uint8_t>(24, 0xFF));
    Replay(fuzz::LoadStateInput, {});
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
    Replay(fuzz::LoadStateInput, record(naming, static_cast<uint32_t>(kMediaRecordFixed + naming.size())));
    Replay(fuzz::LoadStateInput, record({}, 3000));
    Replay(fuzz::LoadStateInput, record({kMediumCartridge, 0xFF, 0x0F}, kMediaRecordFixed + 3));
}

TEST(FuzzRegressions, ProgramFiles) {
    fuzz::ReplayRegressions("load_program", fuzz::LoadProgramInput);
    Replay(fuzz::LoadProgramInput, {});
    Replay(fuzz::LoadProgramInput, {0x01});
    // Data running past $FFFF, and more data than RAM holds.
    std::vector<uint8_t> pastTheEnd(2 + 300, 0xEA);
    pastTheEnd[0] = 0xF0;
    pastTheEnd[1] = 0xFF;
    Replay(fuzz::LoadProgramInput, pastTheEnd);
    std::vector<uint8_t> huge(2 + 70000, 0x02);
    huge[0] = 0x01;
    huge[1] = 0x08;
    Replay(fuzz::LoadProgramInput, huge);
}

TEST(FuzzRegressions, SettingsFiles) {
    fuzz::ReplayRegressions("settings", fuzz::SettingsInput);
    const std::vector<std::string> inputs = {
        "",
        "\xEF\xBB\xBF",
        "[",
        "]\r\n=\r\n[ ]\r\n = \r\n",
        "[Quickload]\nRecent0=\nRecent0 = a\nrecent0=b\n;comment\n[JoystickKeys]\nJoystickUp = 99999999999999999999\n",
        "[JoystickKeys]\r\nJoystickFire = -9223372036854775808\r\nJoystickUp=0x20\r\n\xFF\xFE[\xE9]",
    };
    for (const std::string& text : inputs) {
        SCOPED_TRACE(text);
        Replay(fuzz::SettingsInput, std::vector<uint8_t>(text.begin(), text.end()));
    }
}

}  // namespace
