// A .d64 formatted into GCR tracks as a 1541 writes them, and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drive/gcr_disk.h"
#include "tests/drive/disk_fixture.h"

namespace {

// The nibble codes as the drive's documentation lists them.
const char* const kCodes[16] = {"01010", "01011", "10010", "10011", "01110", "01111", "10110", "10111",
                                "01001", "11001", "11010", "11011", "01101", "11101", "11110", "10101"};

// Spells the bytes out most significant bit first, so packed GCR can be compared as text with the
// 5-bit codes, which do not line up with byte boundaries.
std::string Bits(const uint8_t* bytes, int count) {
    std::string bits;
    for (int i = 0; i < count; ++i) {
        for (int b = 7; b >= 0; --b) bits += (bytes[i] >> b & 1) ? '1' : '0';
    }
    return bits;
}

TEST(Gcr, FourBytesBecomeFiveByTheNibbleCodes) {
    // The 64 rounds of four bytes cover every value from 0 to 255 once, so each code is tried both
    // as a high and as a low nibble.
    for (int first = 0; first < 256; first += 4) {
        const uint8_t in[4] = {static_cast<uint8_t>(first), static_cast<uint8_t>(first + 1),
                               static_cast<uint8_t>(first + 2), static_cast<uint8_t>(first + 3)};
        std::string expected;
        // The high nibble goes first: 0x08 gives 01010 for 0, then 01001 for 8. Four bytes make 8
        // codes of 5 bits, which fill 5 bytes exactly.
        for (const uint8_t byte : in) expected += std::string(kCodes[byte >> 4]) + kCodes[byte & 15];
        uint8_t out[5];
        GcrEncode4(in, out);
        ASSERT_EQ(Bits(out, 5), expected) << first;
        uint8_t back[4];
        ASSERT_TRUE(GcrDecode5(out, back));
        EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(in, in + 4));
    }
    // Five 1 bits are no nibble's code.
    const uint8_t bad[5] = {0xFF, 0x52, 0x94, 0xA5, 0x29};
    uint8_t out[4];
    // The bytes split into 11111, 11101 and six times 01001. The last two patterns are the codes
    // of 13 and 8, so the refusal can only come from the first group.
    EXPECT_FALSE(GcrDecode5(bad, out));
}

TEST(GcrDisk, D64ComesBackByteForByte) {
    for (const int tracks : {35, 40}) {
        for (const bool errors : {false, true}) {
            SCOPED_TRACE(std::to_string(tracks) + (errors ? " tracks with error bytes" : " tracks"));
            const std::vector<uint8_t> image = MakeD64(tracks, errors);
            std::string error;
            const auto disk = GcrDiskFromD64(image, error);
            ASSERT_TRUE(disk) << error;
            std::vector<uint8_t> back(image.size(), 0);
            // The error bytes after the sector data are copied over beforehand, so the comparison
            // of the whole images tests only what the tracks gave back.
            std::copy(image.begin() + static_cast<std::ptrdiff_t>(D64Size(tracks, false)), image.end(),
                      back.begin() + static_cast<std::ptrdiff_t>(D64Size(tracks, false)));
            EXPECT_EQ(GcrDiskToD64(*disk, back), 0);
            EXPECT_TRUE(back == image);
            // Nothing between the whole tracks.
            for (int i = 1; i < kGcrHalfTracks; i += 2) EXPECT_EQ(disk->tracks[i].length, 0) << i;
            for (int t = tracks + 1; t <= 42; ++t) EXPECT_EQ(disk->tracks[HalfTrackOf(t)].length, 0) << t;
        }
    }
}

TEST(GcrDisk, EveryTrackHasItsZoneAndLength) {
    std::string error;
    const auto disk = GcrDiskFromD64(MakeD64(40, false), error);
    ASSERT_TRUE(disk) << error;
    for (int track = 1; track <= 40; ++track) {
        const int zone = track <= 17 ? 3 : track <= 24 ? 2 : track <= 30 ? 1 : 0;
        // One turn at 300 rpm takes 200,000 µs, and a byte takes 26, 28, 30 or 32 µs from zone 3
        // down to zone 0. So 200,000 / 26 = 7692.3 is cut to 7692 whole bytes.
        const int length = zone == 3 ? 7692 : zone == 2 ? 7142 : zone == 1 ? 6666 : 6250;
        const GcrTrack& t = disk->tracks[HalfTrackOf(track)];
        EXPECT_EQ(t.speedZone, zone) << track;
        EXPECT_EQ(t.length, length) << track;
    }
}

// The first sector of a track as the DOS lays it out: the sync, the header
// with its checksum and the BAM's ID (second character first), the gap, the
// sync before the data.
TEST(GcrDisk, SectorLayoutFollowsTheDos) {
    std::string error;
    const auto disk = GcrDiskFromD64(MakeD64(35, false), error);
    ASSERT_TRUE(disk) << error;
    const uint8_t* track = disk->tracks[HalfTrackOf(20)].bytes;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(track[i], 0xFF);
    uint8_t header[8];
    ASSERT_TRUE(GcrDecode5(track + 5, header));
    ASSERT_TRUE(GcrDecode5(track + 10, header + 4));
    // The checksum is the XOR of sector, track and both ID characters: 0x00 ^ 0x14 ^ 0x37 ^ 0x54 =
    // 0x77.
    const uint8_t expected[8] = {0x08, static_cast<uint8_t>(0 ^ 20 ^ '7' ^ 'T'), 0, 20, '7', 'T', 0x0F, 0x0F};
    EXPECT_EQ(std::vector<uint8_t>(header, header + 8), std::vector<uint8_t>(expected, expected + 8));
    for (int i = 15; i < 24; ++i) EXPECT_EQ(track[i], 0x55) << i;
    for (int i = 24; i < 29; ++i) EXPECT_EQ(track[i], 0xFF) << i;
    uint8_t data[4];
    ASSERT_TRUE(GcrDecode5(track + 29, data));
    EXPECT_EQ(data[0], 0x07);
}

// Error bytes shape the sector the way the drive would fail to read it.
TEST(GcrDisk, ErrorBytesSpoilTheirSector) {
    struct ErrorCase {
        uint8_t code;
        int unread;
    };
    // Only the first entry names ErrorCase, and the list's element type is deduced from it. Code
    // 29 expects a readable sector, as 0 and 1 do.
    for (const ErrorCase c : {ErrorCase{20, 1}, {21, 1}, {22, 1}, {23, 1}, {27, 1}, {29, 0}, {0, 0}, {1, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.code));
        std::vector<uint8_t> image = MakeD64(35, true);
        // One error byte per 256-byte sector follows the data. With 21 sectors on each of tracks 1
        // to 6, track 7 sector 4 is number 6 * 21 + 4 = 130.
        const std::size_t errorAt = D64Size(35, false) + SectorOffset(7, 4) / 256;
        image[errorAt] = c.code;
        std::string error;
        const auto disk = GcrDiskFromD64(image, error);
        ASSERT_TRUE(disk) << error;
        EXPECT_EQ(disk->tracks[HalfTrackOf(7)].length, 7692);
        std::vector<uint8_t> back(image.size(), 0xEE);
        EXPECT_EQ(GcrDiskToD64(*disk, back), c.unread);
        // The sector that could not be read is left as it was.
        EXPECT_EQ(back[SectorOffset(7, 4)], c.unread ? 0xEE : image[SectorOffset(7, 4)]);
        EXPECT_EQ(back[SectorOffset(7, 5)], image[SectorOffset(7, 5)]);
    }
}

TEST(GcrDisk, RefusesAnImageOfAnotherSize) {
    std::string error;
    // One byte short of 683 * 256 = 174848, the size of a 35-track image without error bytes.
    EXPECT_FALSE(GcrDiskFromD64(std::vector<uint8_t>(174847), error));
    EXPECT_NE(error.find("174847 bytes"), std::string::npos) << error;
}

}  // namespace

// A .g64's sectors as the DOS finds them: 40 tracks only when the tracks
// beyond 35 hold any, unreadable sectors as zeros.
TEST(GcrDisk, SectorsOfTheTracksMakeAD64OfTheTracksInUse) {
    for (const int tracks : {35, 40}) {
        const std::vector<uint8_t> image = MakeD64(tracks, false);
        std::string error;
        auto disk = GcrDiskFromD64(image, error);
        ASSERT_TRUE(disk) << error;
        EXPECT_EQ(GcrDiskSectors(*disk), image) << tracks << " tracks";
    }
    std::string error;
    auto disk = GcrDiskFromD64(MakeD64(35, false), error);
    disk->tracks[HalfTrackOf(5)].length = 0;  // an unformatted track
    const std::vector<uint8_t> sectors = GcrDiskSectors(*disk);
    ASSERT_EQ(sectors.size(), D64Size(35, false));
    EXPECT_TRUE(std::all_of(sectors.begin() + static_cast<std::ptrdiff_t>(SectorOffset(5, 0)),
                            sectors.begin() + static_cast<std::ptrdiff_t>(SectorOffset(6, 0)),
                            [](uint8_t b) { return b == 0; }));
}

// Sectors written without the head go back onto the tracks they changed;
// the others keep their bits; a new disk ID rewrites every header.
TEST(GcrDisk, ChangedSectorsRewriteOnlyTheirTracks) {
    const std::vector<uint8_t> before = MakeD64(35, false);
    std::string error;
    auto disk = GcrDiskFromD64(before, error);
    GcrTrack& own = disk->tracks[HalfTrackOf(30)];
    std::fill_n(own.bytes, own.length, 0x5A);  // a track in a format of its own
    const GcrTrack kept = own;

    std::vector<uint8_t> after = before;
    after[SectorOffset(3, 7) + 9] ^= 0xFF;
    EXPECT_EQ(GcrDiskRewriteChangedTracks(*disk, before, after), 1);
    std::vector<uint8_t> back(before.size(), 0);
    GcrDiskToD64(*disk, back);
    EXPECT_EQ(back[SectorOffset(3, 7) + 9], after[SectorOffset(3, 7) + 9]);
    EXPECT_TRUE(std::equal(kept.bytes, kept.bytes + kept.length, disk->tracks[HalfTrackOf(30)].bytes));

    std::vector<uint8_t> newId = after;
    newId[SectorOffset(18, 0) + 0xA2] = 'X';
    EXPECT_EQ(GcrDiskRewriteChangedTracks(*disk, after, newId), 35);
    EXPECT_EQ(GcrDiskRewriteChangedTracks(*disk, after, MakeD64(40, false)), 0) << "another size";
}
