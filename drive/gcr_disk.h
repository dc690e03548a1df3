// The disk as the 1541's head sees it: up to 84 half-tracks of GCR bytes,
// each with its length and speed zone. Built from a .d64 image as the DOS
// formats and writes a disk, read back into .d64 sectors by scanning each
// track's bits for blocks, as the DOS does; a .g64 image holds the same
// thing as it is (files/g64.h).
//
// A 1541 track, as formatted: for each sector a sync mark (five $FF bytes),
// the header block ($08, checksum, sector, track, ID2, ID1, $0F, $0F in GCR:
// 10 bytes), a gap of nine $55 bytes, a sync mark, the data block ($07, the
// 256 bytes, their checksum, $00, $00 in GCR: 325 bytes), then an
// inter-sector gap of $55 bytes; the gaps share what is left of the track.
// The checksums are XORs (of sector, track, ID2, ID1 for the header; of the
// 256 bytes for the data). ID1/ID2 are the BAM's bytes $A2/$A3.
//
// Speed zones and track lengths at 300 rpm (a bit every 3.25, 3.5, 3.75 or
// 4 drive cycles): zone 3 tracks 1-17, 7,692 bytes; zone 2 tracks 18-24,
// 7,142; zone 1 tracks 25-30, 6,666; zone 0 from track 31 on, 6,250.
//
// Half-track numbering: index 0 is track 1, index 1 track 1.5, index
// 2 * (track - 1) the whole track; index 83 is track 42.5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

constexpr int kGcrHalfTracks = 84;
constexpr int kGcrTrackCapacity = 7928;  // the largest track a .g64 commonly carries

#pragma pack(push, 1)
struct GcrTrack {
    uint16_t length;     // bytes; 0 = nothing recorded (an unformatted half-track)
    uint8_t speedZone;   // 0-3
    uint8_t reserved;
    uint8_t bytes[kGcrTrackCapacity];
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<GcrTrack>);
static_assert(sizeof(GcrTrack) == 4 + kGcrTrackCapacity);
static_assert(offsetof(GcrTrack, length) == 0);
static_assert(offsetof(GcrTrack, speedZone) == 2);
static_assert(offsetof(GcrTrack, bytes) == 4);

struct GcrDisk {
    GcrTrack tracks[kGcrHalfTracks];
    uint8_t writeProtected;
    uint8_t modified;   // set by the head when it writes
};

// Half-track index of a whole track (1-42).
constexpr int HalfTrackOf(int track) { return 2 * (track - 1); }

// The 1541's speed zone and formatted length for a whole track.
int GcrSpeedZone(int track);
int GcrTrackLength(int zone);
int GcrSectorsOnTrack(int track);  // 21/19/18/17 by zone; 0 outside 1-42

// A blank disk: every half-track empty.
std::unique_ptr<GcrDisk> NewGcrDisk();

// GCR: 4 bytes into 5. in holds 4 bytes, out receives 5.
void GcrEncode4(const uint8_t* in, uint8_t* out);
// 5 GCR bytes into 4; false when one of the eight 5-bit codes is no nibble's.
bool GcrDecode5(const uint8_t* in, uint8_t* out);

// A .d64 image (35 or 40 tracks, with or without error bytes) formatted as
// a 1541 writes it. Without a result, error says why (the image's size).
// Error bytes shape the sectors they name as the drive would find them:
// 20 no header, 21 no sync marks, 22 no data block, 23 a bad data checksum,
// 27 a bad header checksum, 29 a different disk ID.
std::unique_ptr<GcrDisk> GcrDiskFromD64(std::span<const uint8_t> image, std::string& error);

// One whole track's sectors as the DOS reads them: the track's bits scanned
// (around the end, from any bit alignment) for sync marks followed by a
// header block naming this track and a sector, then by a data block whose
// checksum holds. Each found sector's 256 bytes go to sectors[256 * n] and
// set bit n of the result; others are left as they were.
uint32_t DecodeGcrTrack(const GcrTrack& track, int trackNumber, std::span<uint8_t> sectors);

// The disk's sectors written over a .d64 image of the same number of tracks
// (174,848 or 196,608 bytes, any error bytes after them kept). Returns the
// number of sectors that could not be read and were left as they were.
int GcrDiskToD64(const GcrDisk& disk, std::vector<uint8_t>& image);

// The sectors a disk holds for the DOS, as a .d64 image (how a .g64 is read
// by everything but the head): 40 tracks when a sector of tracks 36-40 can
// be read, else 35; sectors that can't be read are zeros.
std::vector<uint8_t> GcrDiskSectors(const GcrDisk& disk);

// The tracks of the disk whose sectors differ between two .d64 images of
// the same size, formatted again from `after` as the DOS writes them; every
// track when the disk ID (the BAM's $A2/$A3) changed, since each header
// carries it. The other tracks keep their bits, whatever format they are in.
// The number of tracks written; 0 when the images are no .d64 or differ in
// size.
int GcrDiskRewriteChangedTracks(GcrDisk& disk, std::span<const uint8_t> before, std::span<const uint8_t> after);
