// The reader: geometry, directory and file chains.
#include "files/d64.h"

#include <algorithm>
#include <bitset>

namespace {

constexpr int kDirectoryTrack = 18;
constexpr int kEntriesPerSector = 8;
constexpr std::size_t kEntrySize = 32;

// Sector index of track/sector from the start of the image; -1 when the
// pair lies outside a disk of that many tracks.
int SectorIndex(int tracks, int track, int sector) {
    if (track < 1 || track > tracks || sector < 0 || sector >= SectorsOnTrack(track)) return -1;
    int index = 0;
    for (int t = 1; t < track; ++t) index += SectorsOnTrack(t);
    return index + sector;
}

std::string Place(int track, int sector) {
    return "track " + std::to_string(track) + ", sector " + std::to_string(sector);
}

// 174848 as "174,848".
std::string Grouped(std::size_t value) {
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

// Every sector a chain passes, so that a chain coming back is caught before
// it can run on for ever (and none can pass more sectors than the disk has).
using Visited = std::bitset<kD64Sectors40>;

// The messages for a chain that leaves the disk or comes back.
struct ChainWords {
    const char* leads;  // "the directory leads to"
    const char* loops;  // "the directory loops back to"
};

// The next sector of a chain, or null with `error` set when it lies outside
// the disk or has been passed before.
const uint8_t* NextInChain(const D64Disk& disk, Visited& visited, int track, int sector, ChainWords words,
                           std::string& error) {
    const int index = SectorIndex(disk.tracks, track, sector);
    if (index < 0) {
        error = std::string(words.leads) + " " + Place(track, sector) + ", outside the disk";
        return nullptr;
    }
    if (visited[static_cast<std::size_t>(index)]) {
        error = std::string(words.loops) + " " + Place(track, sector);
        return nullptr;
    }
    visited[static_cast<std::size_t>(index)] = true;
    return disk.bytes.data() + static_cast<std::size_t>(index) * kSectorSize;
}

}  // namespace

int SectorsOnTrack(int track) {
    if (track < 1 || track > 40) return 0;
    if (track <= 17) return 21;
    if (track <= 24) return 19;
    if (track <= 30) return 18;
    return 17;
}

bool IsLoadable(const D64Entry& entry) {
    const int type = entry.type & 7;
    return (entry.type & kFileClosed) != 0 && (type == kFileSeq || type == kFilePrg || type == kFileUsr);
}

bool IsProgram(const D64Entry& entry) {
    return (entry.type & kFileClosed) != 0 && (entry.type & 7) == kFilePrg;
}

std::optional<D64Disk> ReadD64(std::vector<uint8_t> bytes, std::string& error) {
    D64Disk disk;
    switch (bytes.size()) {
        case kD64Size35: case kD64Size35Errors: disk.tracks = 35; break;
        case kD64Size40: case kD64Size40Errors: disk.tracks = 40; break;
        default:
            error = "it has " + Grouped(bytes.size()) + " bytes; a disk image has " + Grouped(kD64Size35) + ", " +
                    Grouped(kD64Size35Errors) + ", " + Grouped(kD64Size40) + " or " + Grouped(kD64Size40Errors);
            return std::nullopt;
    }
    disk.bytes = std::move(bytes);

    const uint8_t* bam = disk.bytes.data() + static_cast<std::size_t>(SectorIndex(disk.tracks, kDirectoryTrack, 0)) * kSectorSize;
    std::copy_n(bam + 0x90, 16, disk.diskName.begin());
    std::copy_n(bam + 0xA2, 5, disk.idAndDos.begin());
    // The drive counts the free blocks of tracks 1-35 but the directory's own.
    for (int track = 1; track <= 35; ++track) {
        if (track != kDirectoryTrack) disk.blocksFree += bam[4 * track];
    }

    Visited visited;
    int track = kDirectoryTrack;
    int sector = 1;
    while (track != 0) {
        const uint8_t* block = NextInChain(disk, visited, track, sector,
                                            {"the directory leads to", "the directory loops back to"}, error);
        if (!block) return std::nullopt;
        for (int slot = 0; slot < kEntriesPerSector; ++slot) {
            const uint8_t* raw = block + slot * kEntrySize;
            if (raw[2] == 0) continue;  // scratched or never used
            D64Entry entry;
            entry.type = raw[2];
            entry.track = raw[3];
            entry.sector = raw[4];
            std::copy_n(raw + 5, 16, entry.name.begin());
            entry.blocks = static_cast<uint16_t>(raw[0x1E] | raw[0x1F] << 8);
            entry.directorySector = static_cast<uint8_t>(sector);
            disk.entries.push_back(entry);
        }
        track = block[0];
        sector = block[1];
    }
    return disk;
}

std::optional<std::vector<uint8_t>> ReadD64File(const D64Disk& disk, const D64Entry& entry, std::string& error) {
    std::vector<uint8_t> data;
    Visited visited;
    int track = entry.track;
    int sector = entry.sector;
    for (;;) {
        const uint8_t* block = NextInChain(disk, visited, track, sector,
                                            {"the file leads to", "the file's sectors loop back to"}, error);
        if (!block) return std::nullopt;
        if (block[0] == 0) {
            // The last sector: its second byte is the index of the last byte used.
            const std::size_t last = block[1];
            if (last >= 2) data.insert(data.end(), block + 2, block + last + 1);
            return data;
        }
        data.insert(data.end(), block + 2, block + kSectorSize);
        track = block[0];
        sector = block[1];
    }
}
