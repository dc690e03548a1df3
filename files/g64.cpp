// .g64 images read into and written from the disk the head turns.
#include "files/g64.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kSignature[8] = {'G', 'C', 'R', '-', '1', '5', '4', '1'};
constexpr std::size_t kHeaderSize = 12;

// Low byte first. There is no bounds check here, so the caller must already know that at + 1 lies
// inside the span.
uint32_t Read16(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8);
}

// Read16 returns an unsigned 32-bit value, so the high half can be shifted by 16 without reaching
// a sign bit: the bytes 00 02 01 00 give $00010200.
uint32_t Read32(std::span<const uint8_t> bytes, std::size_t at) {
    return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

void Put16(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    Put16(out, at, value & 0xFFFF);
    Put16(out, at + 2, value >> 16);
}

// Even indexes are whole tracks and odd ones the half-steps after them: 34 gives "track 18", 35
// gives "track 18.5".
std::string HalfTrackName(int index) {
    return "track " + std::to_string(index / 2 + 1) + (index % 2 ? ".5" : "");
}

}  // namespace

std::unique_ptr<GcrDisk> ReadG64(std::span<const uint8_t> bytes, std::string& error) {
    // The size is tested first, so that memcmp and the reads of bytes 8 and 9 stay inside the
    // span.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        error = "it does not begin with GCR-1541";
        return nullptr;
    }
    if (bytes[8] != 0) {
        error = "it is version " + std::to_string(bytes[8]) + "; only version 0 is known";
        return nullptr;
    }
    const int count = bytes[9];
    if (count == 0 || count > kGcrHalfTracks) {
        error = "it names " + std::to_string(count) + " half-tracks; a 1541 has 1 to " + std::to_string(kGcrHalfTracks);
        return nullptr;
    }
    // The offset and speed tables take 4 bytes per entry each, so 84 entries end at 12 + 672 =
    // 684. An offset below this would point into the header or the tables and is refused.
    const std::size_t tables = kHeaderSize + 8 * static_cast<std::size_t>(count);
    if (bytes.size() < tables) {
        error = "it ends inside its track tables (" + std::to_string(bytes.size()) + " bytes)";
        return nullptr;
    }
    auto disk = NewGcrDisk();
    for (int i = 0; i < count; ++i) {
        const uint32_t offset = Read32(bytes, kHeaderSize + 4 * static_cast<std::size_t>(i));
        const uint32_t speed = Read32(bytes, kHeaderSize + 4 * static_cast<std::size_t>(count + i));
        // An absent half-track is skipped before the range checks, so its speed entry isn't
        // checked either.
        if (offset == 0) continue;
        // With a 64-bit size_t, widening before the addition keeps an offset near $FFFFFFFF from
        // wrapping round to a small number and passing.
        if (offset < tables || std::size_t{offset} + 2 > bytes.size()) {
            error = HalfTrackName(i) + " starts at " + std::to_string(offset) + ", outside the file's " +
                    std::to_string(bytes.size()) + " bytes of tracks";
            return nullptr;
        }
        const uint32_t length = Read16(bytes, offset);
        // This limit bounds the copy into track.bytes on the writing side; the check after it
        // bounds the same copy on the reading side.
        if (length > kGcrTrackCapacity) {
            error = HalfTrackName(i) + " holds " + std::to_string(length) + " bytes; a 1541 track holds at most " +
                    std::to_string(kGcrTrackCapacity);
            return nullptr;
        }
        if (std::size_t{offset} + 2 + length > bytes.size()) {
            error = HalfTrackName(i) + " runs past the end of the file";
            return nullptr;
        }
        // A per-byte speed map must lie inside the file; its track is read at
        // the track's usual zone.
        if (speed > 3 && (speed < tables || std::size_t{speed} + (length + 3) / 4 > bytes.size())) {
            error = HalfTrackName(i) + "'s speed map lies outside the file";
            return nullptr;
        }
        GcrTrack& track = disk->tracks[i];
        track.length = static_cast<uint16_t>(length);
        // A speed above 3 is a map's offset, so the zone comes from the track number instead. The
        // division drops the half: index 35 takes the zone of track 18.
        track.speedZone = static_cast<uint8_t>(speed <= 3 ? speed : static_cast<uint32_t>(GcrSpeedZone(i / 2 + 1)));
        std::copy_n(bytes.data() + offset + 2, length, track.bytes);
    }
    return disk;
}

std::vector<uint8_t> WriteG64(const GcrDisk& disk) {
    const std::size_t tables = kHeaderSize + 8 * kGcrHalfTracks;
    const std::size_t block = 2 + kGcrTrackCapacity;
    int recorded = 0;
    for (const GcrTrack& track : disk.tracks) recorded += track.length != 0 ? 1 : 0;
    // The zero fill matters: half-tracks without data keep offset 0, which ReadG64 takes as
    // absent, and the unused tail of a short track's block stays zero.
    std::vector<uint8_t> out(tables + block * static_cast<std::size_t>(recorded), 0);
    std::memcpy(out.data(), kSignature, sizeof kSignature);
    out[8] = 0;
    out[9] = kGcrHalfTracks;
    Put16(out, 10, kGcrTrackCapacity);
    std::size_t at = tables;
    for (int i = 0; i < kGcrHalfTracks; ++i) {
        const GcrTrack& track = disk.tracks[i];
        const uint16_t length = std::min<uint16_t>(track.length, kGcrTrackCapacity);
        // Written before the empty half-tracks are skipped, so they get a zone too. The mask keeps
        // the value within 0-3, as anything larger would read back as the offset of a speed map.
        Put32(out, kHeaderSize + 4 * static_cast<std::size_t>(kGcrHalfTracks + i), track.speedZone & 3u);
        if (length == 0) continue;
        Put32(out, kHeaderSize + 4 * static_cast<std::size_t>(i), static_cast<uint32_t>(at));
        Put16(out, at, length);
        std::copy_n(track.bytes, length, out.begin() + static_cast<std::ptrdiff_t>(at + 2));
        // Blocks have one size whatever the track's length: with 7,928-byte tracks the first
        // starts at 684 and the second at 684 + 7,930 = 8,614.
        at += block;
    }
    return out;
}
