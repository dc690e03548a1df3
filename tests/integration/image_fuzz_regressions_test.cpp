// Replays what the image fuzz targets found (tests/fuzz/regressions/d64,
// t64, p00) and the hostile fixture images through the targets' own code,
// so that they run under the sanitizer build of the normal suite too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/files/image_fixtures.h"
#include "tests/fuzz/image_fuzz_bodies.h"
#include "tests/fuzz/replay_regressions.h"

namespace {

// A fixture as a disk input: mode byte 4 hands the rest over whole.
void ReplayWholeDisk(const std::string& fixture) {
    std::vector<uint8_t> input = ImageBytes(fixture);
    input.insert(input.begin(), 4);
    fuzz::D64Input(input.data(), input.size());
}

}  // namespace

TEST(ImageFuzzRegressions, DiskImages) {
    fuzz::ReplayRegressions("d64", fuzz::D64Input);
    for (const char* fixture : {"multi.d64", "forty_errors.d64", "chain_loop.d64", "chain_outside.d64",
                                "chain_bad_sector.d64", "dir_loop.d64", "dir_outside.d64", "truncated.d64"}) {
        SCOPED_TRACE(fixture);
        ReplayWholeDisk(fixture);
    }
    // Every byte of track 18 and track 1 at an extreme, in all four sizes.
    for (const uint8_t fill : {0x00, 0x01, 0x12, 0xA0, 0xFF}) {
        for (uint8_t mode = 0; mode < 4; ++mode) {
            std::vector<uint8_t> input(1 + 19 * 256 + 21 * 256, fill);
            input[0] = mode;
            fuzz::D64Input(input.data(), input.size());
        }
    }
}

TEST(ImageFuzzRegressions, DriveScripts) {
    fuzz::ReplayRegressions("drive", fuzz::DriveInput);
    // Op bytes: 0 a command, 8n+1 open channel n, 8n+2 write to it, 8n+3
    // read, 8n+4 close; each piece ends at a carriage return.
    using namespace std::string_literals;
    const std::string scripts[] = {
        "\0\0N:DISK,ID\r\x09SAVED,P,W\r\x0A"s + std::string(2000, 'X') +
            "\r\x0C\r\x09SAVED\r\x0B\r\0S:*\r\0V\r\0R:A=SAVED\r\0C:B=A\r"s,
        "\x02\0N:X\r\x09Y,W\r\x0C\r"s,  // write-protected
    };
    for (const std::string& script : scripts) {
        fuzz::DriveInput(reinterpret_cast<const uint8_t*>(script.data()), script.size());
    }
    // The main fixture's track 18 under the drive, then every command letter.
    std::vector<uint8_t> input = ImageBytes("multi.d64");
    input.erase(input.begin(), input.begin() + 357 * 256);
    input.resize(19 * 256);
    input.insert(input.begin(), 1);
    for (const char* command : {"S:*", "V", "N:A", "R:Q=FIRST", "C:Z=BIG", "I", "M-R", "UJ", "B-P 2 0"}) {
        input.push_back(0);
        input.insert(input.end(), command, command + std::strlen(command));
        input.push_back('\r');
    }
    fuzz::DriveInput(input.data(), input.size());
}

TEST(ImageFuzzRegressions, TapeArchivesAndP00Files) {
    fuzz::ReplayRegressions("t64", fuzz::T64Input);
    fuzz::ReplayRegressions("p00", fuzz::P00Input);
    for (const char* fixture : {"two.t64", "past_end.t64", "end_beyond.t64", "zero_entries.t64", "end_short.t64", "backwards.t64", "short_directory.t64", "not_tape.t64"}) {
        const std::vector<uint8_t> input = ImageBytes(fixture);
        fuzz::T64Input(input.data(), input.size());
    }
    for (const char* fixture : {"one.p00", "bad_signature.p00", "short.p00"}) {
        const std::vector<uint8_t> input = ImageBytes(fixture);
        fuzz::P00Input(input.data(), input.size());
    }
    // A tape whose entries all point at the last byte, with lengths that
    // reach exactly the end or one past it.
    std::vector<uint8_t> tape = ImageBytes("two.t64");
    for (int slot = 0; slot < 2; ++slot) {
        uint8_t* entry = tape.data() + 64 + 32 * slot;
        const uint32_t offset = static_cast<uint32_t>(tape.size() - 1);
        entry[2] = 0x00, entry[3] = 0xC0, entry[4] = static_cast<uint8_t>(1 + slot), entry[5] = 0xC0;
        entry[8] = static_cast<uint8_t>(offset), entry[9] = static_cast<uint8_t>(offset >> 8), entry[10] = 0, entry[11] = 0;
    }
    fuzz::T64Input(tape.data(), tape.size());
}
