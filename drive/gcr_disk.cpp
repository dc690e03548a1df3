// GCR coding, the 1541's track format, and reading a track's sectors back.
#include "drive/gcr_disk.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The 5-bit code of each nibble; every code has no more than two 0 bits in a
// row, and no code run with its neighbours gives more than eight 1 bits, so
// that data never looks like a sync mark.
constexpr std::array<uint8_t, 16> kGcrCodes = {0x0A, 0x0B, 0x12, 0x13, 0x0E, 0x0F, 0x16, 0x17,
                                               0x09, 0x19, 0x1A, 0x1B, 0x0D, 0x1D, 0x1E, 0x15};

// The nibble of each 5-bit code, 0xFF for the sixteen codes no nibble has.
constexpr std::array<uint8_t, 32> kGcrNibbles = [] {
    std::array<uint8_t, 32> table{};
    table.fill(0xFF);
    // Inverts kGcrCodes: nibble 0 has code 0x0A, so table[0x0A] becomes 0. The 0xFF filled in
    // beforehand can't be mistaken for a nibble, which is what GcrDecode5 tests for.
    for (uint8_t nibble = 0; nibble < 16; ++nibble) table[kGcrCodes[nibble]] = nibble;
    return table;
}();

constexpr int kSyncBytes = 5;
constexpr int kHeaderGapBytes = 9;
constexpr int kHeaderGcrBytes = 10;
constexpr int kDataGcrBytes = 325;
// 5 + 10 + 9 + 5 + 325 = 354 bytes. The gap between sectors is not counted, because its size
// depends on the zone.
constexpr int kSectorFixedBytes = kSyncBytes + kHeaderGcrBytes + kHeaderGapBytes + kSyncBytes + kDataGcrBytes;
constexpr uint8_t kGapByte = 0x55;
constexpr uint8_t kHeaderMark = 0x08;
constexpr uint8_t kDataMark = 0x07;
constexpr int kD64DirectoryTrack = 18;

// Sectors of the tracks before a track (1-based) on a .d64.
int SectorsBefore(int track) {
    int sectors = 0;
    // Passing the last track plus one gives the whole image's count: SectorsBefore(36) is 17 * 21
    // + 7 * 19 + 6 * 18 + 5 * 17 = 683. A track past 42 adds nothing.
    for (int t = 1; t < track; ++t) sectors += GcrSectorsOnTrack(t);
    return sectors;
}

int D64Tracks(std::size_t size) {
    switch (size) {
        // The larger size of each pair has one error byte per sector after the data: 683 * 256 =
        // 174848, plus 683 is 175531. With 40 tracks it is 768 * 256 = 196608, plus 768.
        case 174848: case 175531: return 35;
        case 196608: case 197376: return 40;
        default: return 0;
    }
}

// Bytes, a multiple of 4 long, into GCR.
uint8_t* EncodeBlock(const uint8_t* in, int bytes, uint8_t* out) {
    for (int i = 0; i < bytes; i += 4, out += 5) GcrEncode4(in + i, out);
    return out;
}

uint8_t* Fill(uint8_t* out, int count, uint8_t value) {
    // The count must not be negative, since the cast would turn it into a huge size.
    std::memset(out, value, static_cast<std::size_t>(count));
    return out + count;
}

// One sector as the DOS formats and writes it, without the gap after it.
struct SectorLayout {
    int track, sector;
    uint8_t id1, id2;
    uint8_t error;  // the .d64's error byte, 0 or 1 for none
};

uint8_t* WriteSector(uint8_t* out, const SectorLayout& s, const uint8_t* data) {
    // $55 bytes alternate 0 and 1 bits, so a reader never counts the ten 1 bits in a row that make
    // a sync mark.
    const uint8_t syncByte = s.error == 21 ? kGapByte : 0xFF;
    uint8_t id1 = s.id1, id2 = s.id2;
    // Changed before the checksum is computed, so the header stays consistent and differs only in
    // its ID.
    if (s.error == 29) id1 ^= 0xFF, id2 ^= 0xFF;
    uint8_t header[8] = {kHeaderMark, 0, static_cast<uint8_t>(s.sector), static_cast<uint8_t>(s.track), id2, id1, 0x0F, 0x0F};
    // Sector 1 of track 18 with ID1 $41 and ID2 $42 gives $01 ^ $12 ^ $42 ^ $41 = $10.
    header[1] = static_cast<uint8_t>(header[2] ^ header[3] ^ header[4] ^ header[5]);
    if (s.error == 20) header[0] = 0x00;
    // Has to come after the checksum is stored, or the damage would be overwritten.
    if (s.error == 27) header[1] ^= 0xFF;
    out = Fill(out, kSyncBytes, syncByte);
    out = EncodeBlock(header, 8, out);
    out = Fill(out, kHeaderGapBytes, kGapByte);

    // Mark, 256 data bytes, checksum and two zero bytes make 260, a multiple of 4 as EncodeBlock
    // needs; the zeros come from the initialiser.
    std::array<uint8_t, 260> block{};
    block[0] = s.error == 22 ? 0x00 : kDataMark;
    std::memcpy(block.data() + 1, data, 256);
    uint8_t sum = 0;
    for (int i = 0; i < 256; ++i) sum ^= data[i];
    block[257] = s.error == 23 ? static_cast<uint8_t>(sum ^ 0xFF) : sum;
    out = Fill(out, kSyncBytes, syncByte);
    return EncodeBlock(block.data(), 260, out);
}

// The track's bits, read around its end.
class TrackBits {
public:
    // Keeps a reference, so the track must outlive this object. The length must not be 0, because
    // At divides by the bit count; DecodeGcrTrack checks that first.
    explicit TrackBits(const GcrTrack& track) : track_(track), bits_(track.length * 8u) {}
    uint32_t size() const { return bits_; }
    unsigned At(uint32_t position) const {
        position %= bits_;
        // The highest bit of a byte comes first under the head: position 10 is byte 1, shifted
        // right by 5.
        return (track_.bytes[position >> 3] >> (7 - (position & 7))) & 1;
    }
    // count GCR bytes from a bit position, decoded into count * 4 / 5 bytes.
    bool Decode(uint32_t position, int count, uint8_t* out) const {
        uint8_t group[5];
        for (int i = 0; i < count; i += 5) {
            for (int b = 0; b < 5; ++b) {
                unsigned value = 0;
                for (int bit = 0; bit < 8; ++bit) value = value << 1 | At(position++);
                group[b] = static_cast<uint8_t>(value);
            }
            // Stops at the first bad group, so out may be partly written when the result is false.
            if (!GcrDecode5(group, out)) return false;
            out += 4;
        }
        return true;
    }

private:
    const GcrTrack& track_;
    uint32_t bits_;
};

}  // namespace

int GcrSectorsOnTrack(int track) {
    if (track < 1 || track > 42) return 0;
    if (track <= 17) return 21;
    if (track <= 24) return 19;
    if (track <= 30) return 18;
    return 17;
}

int GcrSpeedZone(int track) {
    if (track <= 17) return 3;
    if (track <= 24) return 2;
    if (track <= 30) return 1;
    return 0;
}

int GcrTrackLength(int zone) {
    // 200 ms per turn at the zone's byte time: 26, 28, 30 or 32 cycles.
    static constexpr int kLengths[4] = {6250, 6666, 7142, 7692};
    return kLengths[zone & 3];
}

std::unique_ptr<GcrDisk> NewGcrDisk() {
    auto disk = std::make_unique<GcrDisk>();  // value-initialised: all zero
    // A half-track takes the zone of the whole track below it: index 33 is track 17.5 and gets
    // zone 3 from track 17.
    for (int i = 0; i < kGcrHalfTracks; ++i) disk->tracks[i].speedZone = static_cast<uint8_t>(GcrSpeedZone(i / 2 + 1));
    return disk;
}

void GcrEncode4(const uint8_t* in, uint8_t* out) {
    uint64_t bits = 0;
    // Each byte adds 10 bits, 40 in all. $08 splits into nibbles 0 and 8, codes 01010 and 01001,
    // so a header's first GCR byte is 01010010, or $52.
    for (int i = 0; i < 4; ++i) bits = bits << 10 | kGcrCodes[in[i] >> 4] << 5 | kGcrCodes[in[i] & 0x0F];
    // The lowest 8 bits are the last byte, so the output is filled from the back.
    for (int i = 4; i >= 0; --i, bits >>= 8) out[i] = static_cast<uint8_t>(bits);
}

bool GcrDecode5(const uint8_t* in, uint8_t* out) {
    uint64_t bits = 0;
    for (int i = 0; i < 5; ++i) bits = bits << 8 | in[i];
    bool valid = true;
    for (int i = 3; i >= 0; --i, bits >>= 10) {
        const uint8_t low = kGcrNibbles[bits & 0x1F];
        const uint8_t high = kGcrNibbles[(bits >> 5) & 0x1F];
        // Real nibbles OR to at most $0F, so the result is $FF exactly when at least one code was
        // invalid. The loop goes on regardless, and out gets all four bytes either way.
        valid &= (low | high) != 0xFF;
        out[i] = static_cast<uint8_t>(high << 4 | (low & 0x0F));
    }
    return valid;
}

std::unique_ptr<GcrDisk> GcrDiskFromD64(std::span<const uint8_t> image, std::string& error) {
    const int tracks = D64Tracks(image.size());
    if (tracks == 0) {
        error = "it has " + std::to_string(image.size()) +
                " bytes; a disk image has 174848, 175531, 196608 or 197376";
        return nullptr;
    }
    const int totalSectors = SectorsBefore(tracks + 1);
    const bool hasErrors = image.size() > static_cast<std::size_t>(totalSectors) * 256;
    // Track 18, sector 0 follows 17 * 21 = 357 sectors, at offset 91392. The size check above
    // guarantees that the image reaches that far.
    const uint8_t* bam = image.data() + static_cast<std::size_t>(SectorsBefore(kD64DirectoryTrack)) * 256;
    auto disk = NewGcrDisk();
    for (int track = 1; track <= tracks; ++track) {
        GcrTrack& out = disk->tracks[HalfTrackOf(track)];
        const int zone = GcrSpeedZone(track);
        const int sectors = GcrSectorsOnTrack(track);
        const int length = GcrTrackLength(zone);
        // Track 1 has 7692 - 21 * 354 = 258 bytes to share: 12 after each sector, and 18 after the
        // last. The difference is positive in all four zones, so the gaps never run negative.
        const int gapTotal = length - sectors * kSectorFixedBytes;
        const int gap = gapTotal / sectors;
        out.length = static_cast<uint16_t>(length);
        out.speedZone = static_cast<uint8_t>(zone);
        uint8_t* p = out.bytes;
        for (int sector = 0; sector < sectors; ++sector) {
            const int index = SectorsBefore(track) + sector;
            // Error bytes stand in the same order as the sectors, so one index serves both.
            const uint8_t errorByte = hasErrors ? image[static_cast<std::size_t>(totalSectors) * 256 + index] : 0;
            const SectorLayout layout{track, sector, bam[0xA2], bam[0xA3], errorByte};
            p = WriteSector(p, layout, image.data() + static_cast<std::size_t>(index) * 256);
            // The last gap takes the remainder, so that the track is whole.
            p = Fill(p, sector + 1 < sectors ? gap : static_cast<int>(out.bytes + length - p), kGapByte);
        }
    }
    return disk;
}

uint32_t DecodeGcrTrack(const GcrTrack& track, int trackNumber, std::span<uint8_t> sectors) {
    // A longer length would read past the track's byte array, and a zero one would divide by zero
    // in TrackBits.
    if (track.length == 0 || track.length > kGcrTrackCapacity) return 0;
    const TrackBits bits(track);
    // Also bounded by the caller's buffer, so the copy below can't run past its end.
    const int sectorCount = std::min<int>(GcrSectorsOnTrack(trackNumber), static_cast<int>(sectors.size() / 256));
    uint32_t found = 0;
    int lastHeader = -1;  // the sector named by the header just read
    int ones = 0;
    // Twice round, so that a block across the track's end is seen whole.
    const uint32_t end = 2 * bits.size();
    for (uint32_t p = 0; p < end; ++p) {
        if (bits.At(p)) {
            ++ones;
            continue;
        }
        // Encoded data has at most eight 1 bits in a row, so ten mean a sync mark. Both block
        // marks have a high nibble of 0, whose code 01010 begins with a 0 bit; the first 0 after
        // the sync is therefore the block's first bit and sets the alignment.
        const bool afterSync = ones >= 10;
        ones = 0;
        if (!afterSync) continue;
        // A sync mark ended here: the block starts with this bit.
        uint8_t header[8];
        // Five bytes decode to four, enough to see the mark before choosing how much more to read.
        if (!bits.Decode(p, 5, header)) {
            lastHeader = -1;
            continue;
        }
        if (header[0] == kHeaderMark) {
            lastHeader = -1;
            if (!bits.Decode(p, kHeaderGcrBytes, header)) continue;
            // XORing the stored checksum with the bytes it covers leaves 0 when they agree. The
            // disk ID is covered too but is not compared with anything.
            const bool sumOk = (header[1] ^ header[2] ^ header[3] ^ header[4] ^ header[5]) == 0;
            if (sumOk && header[3] == trackNumber && header[2] < sectorCount) lastHeader = header[2];
        } else if (header[0] == kDataMark && lastHeader >= 0) {
            std::array<uint8_t, 260> block;
            const int sector = lastHeader;
            // One header serves one data block; a second block without a header of its own is
            // ignored.
            lastHeader = -1;
            if (!bits.Decode(p, kDataGcrBytes, block.data())) continue;
            uint8_t sum = 0;
            for (int i = 1; i <= 256; ++i) sum ^= block[i];
            // Checked before the copy, so a damaged block leaves the caller's bytes alone. Meeting
            // the same sector again on the second turn just copies it again and sets the same bit.
            if (sum != block[257]) continue;
            std::memcpy(sectors.data() + sector * 256, block.data() + 1, 256);
            found |= 1u << sector;
        } else {
            lastHeader = -1;
        }
    }
    return found;
}

int GcrDiskToD64(const GcrDisk& disk, std::vector<uint8_t>& image) {
    // An unknown image size gives 0 tracks: the loop is skipped, the image stays as it is and the
    // result is 0.
    const int tracks = D64Tracks(image.size());
    int unread = 0;
    for (int track = 1; track <= tracks; ++track) {
        const int sectors = GcrSectorsOnTrack(track);
        const std::span<uint8_t> out(image.data() + static_cast<std::size_t>(SectorsBefore(track)) * 256,
                                     static_cast<std::size_t>(sectors) * 256);
        const uint32_t found = DecodeGcrTrack(disk.tracks[HalfTrackOf(track)], track, out);
        for (int s = 0; s < sectors; ++s) unread += (found >> s & 1) ? 0 : 1;
    }
    return unread;
}

std::vector<uint8_t> GcrDiskSectors(const GcrDisk& disk) {
    constexpr int kMostTracks = 40;
    constexpr int kUsualTracks = 35;
    // Starts at the 40-track size, 196608 bytes of zeros, and is cut to 174848 at the end if
    // nothing beyond track 35 was read.
    std::vector<uint8_t> image(static_cast<std::size_t>(SectorsBefore(kMostTracks + 1)) * 256, 0);
    bool beyondUsual = false;
    for (int track = 1; track <= kMostTracks; ++track) {
        const std::span<uint8_t> out(image.data() + static_cast<std::size_t>(SectorsBefore(track)) * 256,
                                     static_cast<std::size_t>(GcrSectorsOnTrack(track)) * 256);
        const uint32_t found = DecodeGcrTrack(disk.tracks[HalfTrackOf(track)], track, out);
        if (track > kUsualTracks && found != 0) beyondUsual = true;
    }
    if (!beyondUsual) image.resize(static_cast<std::size_t>(SectorsBefore(kUsualTracks + 1)) * 256);
    return image;
}

int GcrDiskRewriteChangedTracks(GcrDisk& disk, std::span<const uint8_t> before, std::span<const uint8_t> after) {
    const int tracks = D64Tracks(after.size());
    // Equal sizes let the same offsets serve both images, and a known size ensures that the BAM
    // bytes read below exist.
    if (tracks == 0 || before.size() != after.size()) return 0;
    std::string error;
    const auto formatted = GcrDiskFromD64(after, error);
    if (!formatted) return 0;
    const std::size_t bam = static_cast<std::size_t>(SectorsBefore(kD64DirectoryTrack)) * 256;
    const bool newId = before[bam + 0xA2] != after[bam + 0xA2] || before[bam + 0xA3] != after[bam + 0xA3];
    const std::size_t errorBytes = static_cast<std::size_t>(SectorsBefore(tracks + 1)) * 256;
    const bool hasErrors = after.size() > errorBytes;
    const auto differs = [&](std::size_t start, std::size_t count) {
        return !std::ranges::equal(before.subspan(start, count), after.subspan(start, count));
    };
    int written = 0;
    for (int track = 1; track <= tracks; ++track) {
        const auto sectors = static_cast<std::size_t>(GcrSectorsOnTrack(track));
        const auto first = static_cast<std::size_t>(SectorsBefore(track));
        // Data and error bytes lie in separate areas, so each track compares two ranges: track 2
        // has sectors 21 to 41, data from offset 5376, and error bytes from errorBytes + 21.
        const bool changed = newId || differs(first * 256, sectors * 256) ||
                             (hasErrors && differs(errorBytes + first, sectors));
        if (!changed) continue;
        // Replaces the whole track, including its length and speed zone, so anything recorded
        // there in another format is lost.
        disk.tracks[HalfTrackOf(track)] = formatted->tracks[HalfTrackOf(track)];
        ++written;
    }
    return written;
}
