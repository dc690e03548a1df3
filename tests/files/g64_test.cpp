// .g64 images: a round trip through the file, and files that must be refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "files/g64.h"
#include "tests/drive/disk_fixture.h"

namespace {

// Converts a generated disk to .g64 bytes and back, then checks that the reader turns down damaged
// copies. FormattedDisk supplies the start for both tests: a 35-track disk in GCR form plus one
// odd half-track. The round trip compares the half-tracks and also goes back to .d64 sectors,
// while the refusal test spoils a fresh copy of a good file for each case and looks for part of
// the error text.
std::unique_ptr<GcrDisk> FormattedDisk() {
    std::string error;
    auto disk = GcrDiskFromD64(MakeD64(35, false), error);
    EXPECT_TRUE(disk) << error;
    // A half-track of its own, as a copy-protected disk has.
    GcrTrack& odd = disk->tracks[HalfTrackOf(36) + 1];
    // The half-track lies beyond track 35, so the .d64 comparison does not meet it. Zone 1 is not
    // the usual one there and has to come back from the file itself.
    odd.length = 100;
    odd.speedZone = 1;
    for (int i = 0; i < 100; ++i) odd.bytes[i] = static_cast<uint8_t>(i * 7);
    return disk;
}

// Stores the low byte first, as the file does: 684 becomes AC 02 00 00.
void Put32(std::vector<uint8_t>& file, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(G64, RoundTripKeepsEveryHalfTrack) {
    const auto disk = FormattedDisk();
    const std::vector<uint8_t> file = WriteG64(*disk);
    // memcmp is used because the version byte is zero and would end a string; $54 is 84
    // half-tracks.
    ASSERT_EQ(std::memcmp(file.data(), "GCR-1541\0\x54", 10), 0);
    EXPECT_EQ(file[10] | file[11] << 8, kGcrTrackCapacity);
    std::string error;
    const auto back = ReadG64(file, error);
    ASSERT_TRUE(back) << error;
    for (int i = 0; i < kGcrHalfTracks; ++i) {
        const GcrTrack& a = disk->tracks[i];
        const GcrTrack& b = back->tracks[i];
        ASSERT_EQ(a.length, b.length) << i;
        if (a.length == 0) continue;
        EXPECT_EQ(a.speedZone, b.speedZone) << i;
        EXPECT_EQ(std::memcmp(a.bytes, b.bytes, a.length), 0) << i;
    }
    std::vector<uint8_t> image(D64Size(35, false), 0);
    EXPECT_EQ(GcrDiskToD64(*back, image), 0);
    EXPECT_TRUE(image == MakeD64(35, false));
}

TEST(G64, RefusesMalformedFiles) {
    const std::vector<uint8_t> good = WriteG64(*FormattedDisk());
    const std::size_t track1 = good[12] | good[13] << 8 | good[14] << 16;  // track 1's block
    struct Hostile {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* message;
    };
    // Track offsets start at 12 and speed entries at 12 + 4 * 84 = 348; the tables end at 684. So
    // 300 cuts the first table, 20 points into it, and size - 1 leaves one byte for a two-byte
    // length. At 2^32 - 1 a 32-bit sum would wrap to a small offset.
    const std::vector<Hostile> cases = {
        {"empty", [](auto& f) { f.clear(); }, "GCR-1541"},
        {"another signature", [](auto& f) { f[3] = '+'; }, "GCR-1541"},
        {"version 1", [](auto& f) { f[8] = 1; }, "version 1"},
        {"no half-tracks", [](auto& f) { f[9] = 0; }, "0 half-tracks"},
        {"more half-tracks than a 1541 has", [](auto& f) { f[9] = 85; }, "85 half-tracks"},
        {"cut inside the tables", [](auto& f) { f.resize(300); }, "ends inside its track tables"},
        {"a track beyond the end", [](auto& f) { Put32(f, 12, static_cast<uint32_t>(f.size() - 1)); }, "outside"},
        {"a track inside the tables", [](auto& f) { Put32(f, 12, 20); }, "outside"},
        {"a track at 2^32 - 1", [](auto& f) { Put32(f, 12, 0xFFFFFFFF); }, "outside"},
        {"a track longer than a track can be", [=](auto& f) { f[track1] = 0xFF, f[track1 + 1] = 0xFF; },
         "at most 7928"},
        {"a track running past the end", [=](auto& f) { f.resize(track1 + 1000); }, "past the end"},
        {"a speed map outside the file", [](auto& f) { Put32(f, 12 + 4 * 84, 0xFFFFFFF0); }, "speed map"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = good;
        c.spoil(file);
        std::string error;
        EXPECT_FALSE(ReadG64(file, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A speed map inside the file is taken, its track read at its usual zone.
    std::vector<uint8_t> file = good;
    // A speed entry above 3 is an offset to a map; 684 is the first byte after the tables.
    Put32(file, 12 + 4 * 84, 12 + 8 * 84);
    std::string error;
    const auto disk = ReadG64(file, error);
    ASSERT_TRUE(disk) << error;
    EXPECT_EQ(disk->tracks[0].speedZone, 3);
}

}  // namespace
