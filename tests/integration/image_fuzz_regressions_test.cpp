// Replays what the image fuzz targets found (tests/fuzz/regressions/d64,
// t64, p00, g64) and the hostile fixture images through the targets' own code,
// so that they run under the sanitizer build of the normal suite too.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tests/files/image_fixtures.h"
#include "tests/fuzz/image_fuzz_bodies.h"
#include "tests/fuzz/replay_regressions.h"

namespace {

// A fixture as a disk input: mode byte 4 hands the rest over whole.
fuzz::ImageOutcome ReplayWholeDisk(const std::string& fixture) {
    std::vector<uint8_t> input = ImageBytes(fixture);
    input.insert(input.begin(), 4);
    return fuzz::D64Input(input.data(), input.size());
}

// What a hostile fixture must come to: refused with this reason (a part of
// it), or opened with its programs, of which so many can't be read.
struct Expected {
    const char* fixture;
    const char* refusal;  // empty: opened
    std::size_t programs;
    std::size_t unreadable;
};

void ExpectOutcome(const fuzz::ImageOutcome& outcome, const Expected& expected) {
    if (*expected.refusal == 0) {
        EXPECT_EQ(outcome.refusal, "");
    } else {
        EXPECT_NE(outcome.refusal.find(expected.refusal), std::string::npos) << outcome.refusal;
    }
    EXPECT_EQ(outcome.programs, expected.programs);
    EXPECT_EQ(outcome.unreadable, expected.unreadable);
}

}  // namespace

// A file whose chain loops, leaves the disk or names a sector its track
// lacks is listed but can't be read; a directory that does so, or a short
// image, is refused.
TEST(ImageFuzzRegressions, DiskImages) {
    fuzz::ReplayRegressions("d64", fuzz::D64Input);
    const Expected disks[] = {
        {"multi.d64", "", 7, 0},
        {"forty_errors.d64", "", 1, 0},
        {"chain_loop.d64", "", 1, 1},
        {"chain_outside.d64", "", 1, 1},
        {"chain_bad_sector.d64", "", 1, 1},
        {"dir_loop.d64", "the directory loops back to track 18, sector 1", 0, 0},
        {"dir_outside.d64", "the directory leads to track 50, sector 3, outside the disk", 0, 0},
        {"truncated.d64", "it has 173,848 bytes", 0, 0},
    };
    for (const Expected& disk : disks) {
        SCOPED_TRACE(disk.fixture);
        ExpectOutcome(ReplayWholeDisk(disk.fixture), disk);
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
    // What channel 15 says after each command: a file that was scratched
    // can't be renamed or copied, and a write-protected disk takes no format.
    const std::vector<std::string> replies[] = {
        {"00, OK,00,00", "01, FILES SCRATCHED,01,00", "00, OK,00,00", "62, FILE NOT FOUND,00,00",
         "62, FILE NOT FOUND,00,00"},
        {"26, WRITE PROTECT ON,18,00"},
    };
    for (std::size_t i = 0; i < std::size(scripts); ++i) {
        SCOPED_TRACE(i);
        const fuzz::DriveOutcome outcome =
            fuzz::DriveInput(reinterpret_cast<const uint8_t*>(scripts[i].data()), scripts[i].size());
        EXPECT_EQ(outcome.replies, replies[i]);
        EXPECT_EQ(outcome.files, 0u);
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
    const fuzz::DriveOutcome outcome = fuzz::DriveInput(input.data(), input.size());
    const std::vector<std::string> expected = {
        "01, FILES SCRATCHED,08,00",   // S:*
        "00, OK,00,00",                // V
        "00, OK,00,00",                // N:A
        "62, FILE NOT FOUND,00,00",     // R:Q=FIRST, after the scratch
        "62, FILE NOT FOUND,00,00",     // C:Z=BIG
        "00, OK,00,00",                // I
        std::string(1, '\0'),         // M-R: a byte of the drive's memory, not a message
        "73,CBM DOS V2.6 1541,00,00",  // UJ: the drive's reset message
        "00, OK,00,00",                // B-P
    };
    EXPECT_EQ(outcome.replies, expected);
    EXPECT_EQ(outcome.files, 0u) << "the eight files scratched";
}

// A .g64 of two short tracks, whole and cut at every length, and with each
// header and table byte at its extremes.
TEST(ImageFuzzRegressions, G64Files) {
    fuzz::ReplayRegressions("g64", fuzz::G64Input);
    std::vector<uint8_t> file(12 + 8 * 84, 0);
    std::memcpy(file.data(), "GCR-1541", 8);
    file[9] = 84;
    file[10] = 0xF8, file[11] = 0x1E;
    for (const int halfTrack : {0, 35}) {
        const std::size_t at = file.size();
        file[12 + 4 * halfTrack] = static_cast<uint8_t>(at), file[13 + 4 * halfTrack] = static_cast<uint8_t>(at >> 8);
        file[12 + 4 * (84 + halfTrack)] = 3;
        file.push_back(40), file.push_back(0);
        for (int i = 0; i < 40; ++i) file.push_back(static_cast<uint8_t>(i < 5 ? 0xFF : 0x52 + i));
    }
    // Whole, the file is taken; cut anywhere short of its end, refused.
    EXPECT_EQ(fuzz::G64Input(file.data(), file.size()), "");
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
        EXPECT_NE(fuzz::G64Input(file.data(), cut), "") << "cut at " << cut;
    }
    // The header, the two tracks' offsets and speeds, and their lengths.
    std::vector<std::size_t> bytes = {8, 9, 10, 11};
    for (const std::size_t entry : {12u, 12u + 4 * 35, 12u + 4 * 84, 12u + 4 * (84 + 35)}) {
        for (std::size_t i = 0; i < 4; ++i) bytes.push_back(entry + i);
    }
    for (const std::size_t length : {12u + 8 * 84, 12u + 8 * 84 + 42}) bytes.push_back(length), bytes.push_back(length + 1);
    for (const std::size_t i : bytes) {
        for (const uint8_t value : {0x00, 0x01, 0x7F, 0xFF}) {
            std::vector<uint8_t> spoilt = file;
            spoilt[i] = value;
            fuzz::G64Input(spoilt.data(), spoilt.size());
        }
    }
}

TEST(ImageFuzzRegressions, TapeArchivesAndP00Files) {
    fuzz::ReplayRegressions("t64", fuzz::T64Input);
    fuzz::ReplayRegressions("p00", fuzz::P00Input);
    // An entry whose end lies beyond the file or short of its data is taken
    // as far as the file goes; one that starts past the end or ends before
    // it starts refuses the tape.
    const Expected tapes[] = {
        {"two.t64", "", 2, 0},
        {"past_end.t64", "entry 1 starts past the end of the file", 0, 0},
        {"end_beyond.t64", "", 1, 0},
        {"zero_entries.t64", "", 2, 0},
        {"end_short.t64", "", 1, 0},
        {"backwards.t64", "entry 1 ends before it starts", 0, 0},
        {"short_directory.t64", "its directory of 1 entries runs past the end of the file", 0, 0},
        {"not_tape.t64", "it does not start with the \"C64\" signature", 0, 0},
    };
    for (const Expected& tape : tapes) {
        SCOPED_TRACE(tape.fixture);
        const std::vector<uint8_t> input = ImageBytes(tape.fixture);
        ExpectOutcome(fuzz::T64Input(input.data(), input.size()), tape);
    }
    const Expected p00s[] = {
        {"one.p00", "", 1, 0},
        {"bad_signature.p00", "it does not start with the \"C64File\" signature", 0, 0},
        {"short.p00", "too few for the 26-byte header and a load address", 0, 0},
    };
    for (const Expected& p00 : p00s) {
        SCOPED_TRACE(p00.fixture);
        const std::vector<uint8_t> input = ImageBytes(p00.fixture);
        ExpectOutcome(fuzz::P00Input(input.data(), input.size()), p00);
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
    ExpectOutcome(fuzz::T64Input(tape.data(), tape.size()), {"last byte", "", 2, 0});
}
