// .d64 disk images: the 1541's 35 tracks (683 sectors of 256 bytes) or the
// 40-track variant (768 sectors), each optionally followed by one error byte
// per sector. A pure reader over the image's bytes: the directory as the
// drive keeps it, a file read by following its track/sector chain, and the
// directory listing the drive sends for LOAD"$",8.
//
// Tracks 1-17 have 21 sectors, 18-24 19, 25-30 18, 31-40 17. Track 18
// holds the BAM (sector 0: disk name, ID, free blocks per track) and the
// directory, which the drive always starts at sector 1 and follows from
// there: eight 32-byte entries per sector, the first two bytes of each
// sector linking to the next (track 0 ends the chain; the sector byte then
// gives the last byte used).
//
// Not read: the error bytes (no sector reads as damaged), the BAM of tracks
// 36-40 (the drive counts free blocks on tracks 1-35 only), relative files'
// side sectors.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr std::size_t kD64Size35 = 174848;
constexpr std::size_t kD64Size35Errors = 175531;
constexpr std::size_t kD64Size40 = 196608;
constexpr std::size_t kD64Size40Errors = 197376;
constexpr int kD64Sectors35 = 683;
constexpr int kD64Sectors40 = 768;
constexpr std::size_t kSectorSize = 256;

// The directory entry's file-type byte: type in bits 0-2, locked bit 6,
// closed bit 7. A zero byte is a scratched or unused slot.
enum CbmFileType : uint8_t { kFileDel = 0, kFileSeq = 1, kFilePrg = 2, kFileUsr = 3, kFileRel = 4 };
constexpr uint8_t kFileLocked = 0x40;
constexpr uint8_t kFileClosed = 0x80;

struct D64Entry {
    uint8_t type = 0;
    uint8_t track = 0, sector = 0;  // first sector of the file
    std::array<uint8_t, 16> name{};  // padded with $A0
    uint16_t blocks = 0;             // as the entry states it
    uint8_t directorySector = 0;     // the sector of the directory's chain holding the entry
};

struct D64Disk {
    std::vector<uint8_t> bytes;  // the whole image
    int tracks = 35;
    std::array<uint8_t, 16> diskName{};
    std::array<uint8_t, 5> idAndDos{};  // ID, $A0, DOS type ("2A")
    unsigned blocksFree = 0;
    std::vector<D64Entry> entries;  // directory order, unused slots left out
};

// Sectors on a track (1-40); 0 outside.
int SectorsOnTrack(int track);

// Takes the image apart. Without a result, error says why: a size that is no
// disk image's, a directory leaving the disk or looping.
std::optional<D64Disk> ReadD64(std::vector<uint8_t> bytes, std::string& error);

// The file's bytes along its chain. Without a result, error says why: a
// sector outside the disk, or a chain that comes back to a sector it passed.
std::optional<std::vector<uint8_t>> ReadD64File(const D64Disk& disk, const D64Entry& entry, std::string& error);

// A closed SEQ, PRG or USR file: what LOAD can open.
bool IsLoadable(const D64Entry& entry);
bool IsProgram(const D64Entry& entry);  // a closed PRG

// Writing, as the 1541's DOS does it (files/d64_write.cpp). The BAM (free
// blocks per track and a bit per free sector) is kept for tracks 1-35; a
// file's first block goes on the free track nearest the directory (17, 19,
// 16, 20, ...), its next ones 10 sectors on, moving away from track 18 when
// a track is full; new directory sectors go 3 sectors on along track 18.
// Each change is made to disk.bytes and the rest of the record read again.
// The results are the drive's error numbers; 0 is OK.
enum DosError : uint8_t {
    kDosOk = 0,
    kDosFileNotFound = 62,
    kDosFileExists = 63,
    kDosDirError = 71,
    kDosDiskFull = 72,
};
// A closed file of the given type (kFileSeq, kFilePrg, kFileUsr) holding
// data; `replace` scratches a file of that name first (the drive's "@:").
// A full disk or directory leaves the image as it was.
DosError D64WriteFile(D64Disk& disk, std::span<const uint8_t> name, uint8_t type, std::span<const uint8_t> data,
                      bool replace);
// Scratches the unlocked files matching the pattern and frees their blocks;
// the number scratched.
int D64Scratch(D64Disk& disk, std::span<const uint8_t> pattern);
DosError D64Rename(D64Disk& disk, std::span<const uint8_t> newName, std::span<const uint8_t> oldName);
// A new empty disk with that name and ID; without an ID (empty) the disk
// keeps its ID and only its BAM and directory are cleared.
void D64Format(D64Disk& disk, std::span<const uint8_t> name, std::span<const uint8_t> id);
// The BAM made again from the directory and the files' chains; files never
// closed are scratched, as the drive's validate does.
DosError D64Validate(D64Disk& disk);

// What the drive sends for LOAD"$",8 (or "$:PATTERN"): a BASIC program for
// $0401, load address first, whose lines are the disk's header (line 0),
// one line per directory entry matching the pattern (all with an empty one),
// numbered by its blocks, and the blocks free. The line links are
// placeholders; BASIC relinks the program after loading it.
std::vector<uint8_t> D64DirectoryProgram(const D64Disk& disk, std::span<const uint8_t> pattern);
// One entry's line as LIST shows it, e.g. 12   "GAME"            PRG, and the
// header line, e.g. 0 "TOVIK DISK      " TV 2A, in host text (CbmToHostText).
std::string D64ListingLine(const D64Entry& entry);
std::string D64HeaderLine(const D64Disk& disk);
