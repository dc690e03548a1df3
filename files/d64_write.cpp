// The writer: BAM, directory and file chains changed in the image's bytes.
#include <algorithm>
#include <bitset>
#include <vector>

#include "files/cbm_name.h"
#include "files/d64.h"

namespace {

// Changes a disk image by editing disk.bytes in place and then letting ReadD64 rebuild the rest of
// the record from them. Small helpers find directory slots, follow chains and claim or release
// sectors in the BAM; the public operations combine them and finish a successful change with
// Reread. Slots are raw pointers into disk.bytes, so they are used up before Reread replaces the
// record. Free space is judged by the BAM's bits, which cover tracks 1-35, so new files stay off
// the tracks beyond.
constexpr int kDirectoryTrack = 18;
constexpr int kBamTracks = 35;
constexpr int kFileInterleave = 10;
constexpr int kDirectoryInterleave = 3;
constexpr std::size_t kDataPerSector = 254;
constexpr std::size_t kEntrySize = 32;

struct Place {
    int track = 0;
    int sector = 0;
};

int SectorIndex(const D64Disk& disk, int track, int sector) {
    if (track < 1 || track > disk.tracks || sector < 0 || sector >= SectorsOnTrack(track)) return -1;
    int index = 0;
    for (int t = 1; t < track; ++t) index += SectorsOnTrack(t);
    return index + sector;
}

// The place must lie on the disk, since the -1 of SectorIndex is not tested here. Callers pass
// fixed places, ones Chain has checked or ones found free in the BAM.
uint8_t* Sector(D64Disk& disk, Place place) {
    return disk.bytes.data() + static_cast<std::size_t>(SectorIndex(disk, place.track, place.sector)) * kSectorSize;
}

uint8_t* Bam(D64Disk& disk) { return Sector(disk, {kDirectoryTrack, 0}); }

// Each track has four BAM bytes: a count, then three bytes of bits where 1 means free. Track 17,
// sector 10 is byte 4 * 17 + 1 + 1 = 70, bit 2. Only tracks 1-35 may be asked for.
bool IsFree(D64Disk& disk, Place place) {
    return (Bam(disk)[4 * place.track + 1 + place.sector / 8] >> (place.sector % 8) & 1) != 0;
}

// Places the BAM does not cover are passed over, so chains running through tracks 36-40 can be
// handed in whole.
void MarkSector(D64Disk& disk, Place place, bool free) {
    if (place.track < 1 || place.track > kBamTracks || place.sector >= SectorsOnTrack(place.track)) return;
    uint8_t* entry = Bam(disk) + 4 * place.track;
    const auto bit = static_cast<uint8_t>(1 << (place.sector % 8));
    if (free) {
        entry[1 + place.sector / 8] |= bit;
    } else {
        entry[1 + place.sector / 8] &= static_cast<uint8_t>(~bit);
    }
    // The count is made anew from the bits rather than stepped up or down, so marking a sector
    // twice does no harm and a wrong count is put right.
    int count = 0;
    for (int s = 0; s < SectorsOnTrack(place.track); ++s) count += entry[1 + s / 8] >> (s % 8) & 1;
    entry[0] = static_cast<uint8_t>(count);
}

int FreeOnTrack(D64Disk& disk, int track) {
    int count = 0;
    for (int s = 0; s < SectorsOnTrack(track); ++s) count += IsFree(disk, {track, s}) ? 1 : 0;
    return count;
}

// The first free sector of the track from `from` on, wrapping round; -1 when full.
int FreeSectorFrom(D64Disk& disk, int track, int from) {
    const int count = SectorsOnTrack(track);
    for (int i = 0; i < count; ++i) {
        const int sector = (from + i) % count;
        if (IsFree(disk, {track, sector})) return sector;
    }
    return -1;
}

// Tracks as the drive tries them for a new file: nearest the directory first.
std::vector<int> TracksOutward() {
    std::vector<int> order;
    for (int distance = 1; distance < kBamTracks; ++distance) {
        if (kDirectoryTrack - distance >= 1) order.push_back(kDirectoryTrack - distance);
        if (kDirectoryTrack + distance <= kBamTracks) order.push_back(kDirectoryTrack + distance);
    }
    return order;
}

// The sector after `previous` (or the file's first when track is 0).
Place NextFree(D64Disk& disk, Place previous) {
    if (previous.track != 0) {
        const int sector = FreeSectorFrom(disk, previous.track, (previous.sector + kFileInterleave) % SectorsOnTrack(previous.track));
        if (sector >= 0) return {previous.track, sector};
        // On away from the directory, then the other side.
        const int step = previous.track < kDirectoryTrack ? -1 : 1;
        for (int track = previous.track + step; track >= 1 && track <= kBamTracks; track += step) {
            if (FreeOnTrack(disk, track) > 0) return {track, FreeSectorFrom(disk, track, 0)};
        }
    }
    for (const int track : TracksOutward()) {
        if (FreeOnTrack(disk, track) > 0) return {track, FreeSectorFrom(disk, track, 0)};
    }
    return {};
}

// The sectors of a chain, checked against the disk's bounds and loops;
// empty when the chain is broken.
std::vector<Place> Chain(D64Disk& disk, Place first) {
    std::vector<Place> chain;
    std::bitset<kD64Sectors40> visited;
    Place place = first;
    while (place.track != 0) {
        const int index = SectorIndex(disk, place.track, place.sector);
        if (index < 0 || visited[static_cast<std::size_t>(index)]) return {};
        visited[static_cast<std::size_t>(index)] = true;
        chain.push_back(place);
        const uint8_t* block = Sector(disk, place);
        place = {block[0], block[1]};
    }
    return chain;
}

// Every directory slot, in order.
std::vector<uint8_t*> DirectorySlots(D64Disk& disk, std::vector<Place>& sectors) {
    sectors = Chain(disk, {kDirectoryTrack, 1});
    std::vector<uint8_t*> slots;
    for (const Place place : sectors) {
        for (std::size_t slot = 0; slot < kSectorSize / kEntrySize; ++slot) slots.push_back(Sector(disk, place) + slot * kEntrySize);
    }
    return slots;
}

std::vector<uint8_t> SlotName(const uint8_t* slot) { return CbmNameBytes(std::span<const uint8_t>(slot + 5, kCbmNameLength)); }

uint8_t* FindSlot(D64Disk& disk, std::span<const uint8_t> pattern) {
    std::vector<Place> sectors;
    for (uint8_t* slot : DirectorySlots(disk, sectors)) {
        if (slot[2] != 0 && CbmNameMatches(pattern, SlotName(slot))) return slot;
    }
    return nullptr;
}

// The whole record is replaced, so references into disk.entries do not survive this call.
void Reread(D64Disk& disk) {
    std::string error;
    if (auto fresh = ReadD64(std::move(disk.bytes), error)) disk = std::move(*fresh);
}

void PutName(uint8_t* to, std::span<const uint8_t> name) {
    std::fill_n(to, kCbmNameLength, kShiftedSpace);
    std::copy_n(name.begin(), std::min(name.size(), kCbmNameLength), to);
}

// A broken chain comes back empty, so none of its sectors are released.
void FreeChain(D64Disk& disk, Place first) {
    for (const Place place : Chain(disk, first)) MarkSector(disk, place, true);
}

}  // namespace

DosError D64WriteFile(D64Disk& disk, std::span<const uint8_t> name, uint8_t type, std::span<const uint8_t> data,
                      bool replace) {
    if (FindSlot(disk, name)) {
        if (!replace) return kDosFileExists;
        D64Scratch(disk, name);
    }
    // Copied before the directory may grow, so that running out of blocks later also takes back a
    // new directory sector and the link to it.
    const std::vector<uint8_t> before = disk.bytes;
    std::vector<Place> sectors;
    std::vector<uint8_t*> slots = DirectorySlots(disk, sectors);
    if (sectors.empty()) return kDosDirError;
    auto slot = std::find_if(slots.begin(), slots.end(), [](const uint8_t* s) { return s[2] == 0; });
    uint8_t* entry = slot == slots.end() ? nullptr : *slot;
    if (!entry) {
        // A new directory sector along track 18, linked behind the last.
        const Place last = sectors.back();
        const int sector = FreeSectorFrom(disk, kDirectoryTrack, (last.sector + kDirectoryInterleave) % SectorsOnTrack(kDirectoryTrack));
        if (sector < 0) return kDosDiskFull;
        MarkSector(disk, {kDirectoryTrack, sector}, false);
        uint8_t* block = Sector(disk, {kDirectoryTrack, sector});
        std::fill_n(block, kSectorSize, 0);
        // With the track byte 0 this ends the directory chain, and $FF marks the sector as used to
        // its last byte. Its zeroed slots all read as unused, and the file takes the first.
        block[1] = 0xFF;
        uint8_t* previous = Sector(disk, last);
        previous[0] = kDirectoryTrack;
        previous[1] = static_cast<uint8_t>(sector);
        entry = block;
    }

    // Rounded up, with at least one block even for an empty file: 0 and 254 bytes take one, 255
    // bytes take two.
    const std::size_t blocks = std::max<std::size_t>(1, (data.size() + kDataPerSector - 1) / kDataPerSector);
    std::vector<Place> chain;
    Place place;
    for (std::size_t i = 0; i < blocks; ++i) {
        place = NextFree(disk, place);
        if (place.track == 0) {
            disk.bytes = before;
            return kDosDiskFull;
        }
        // Marked at once, or the next NextFree could hand out the same sector again. No data is
        // written until every block has been found.
        MarkSector(disk, place, false);
        chain.push_back(place);
    }
    for (std::size_t i = 0; i < blocks; ++i) {
        uint8_t* block = Sector(disk, chain[i]);
        std::fill_n(block, kSectorSize, 0);
        const std::size_t offset = i * kDataPerSector;
        const std::size_t count = std::min(kDataPerSector, data.size() - std::min(data.size(), offset));
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), offset)), count, block + 2);
        if (i + 1 < blocks) {
            block[0] = static_cast<uint8_t>(chain[i + 1].track);
            block[1] = static_cast<uint8_t>(chain[i + 1].sector);
        } else {
            // The index of the last byte used, counted from the sector's start: 100 bytes give
            // 101, a full 254 give 255. An empty file gives 1, which ReadD64File takes as no data.
            block[1] = static_cast<uint8_t>(count + 1);
        }
    }
    // The first two bytes are left alone, because in a sector's first slot they are the link to
    // the next directory sector.
    std::fill(entry + 2, entry + kEntrySize, 0);
    entry[2] = static_cast<uint8_t>(kFileClosed | (type & 7));
    entry[3] = static_cast<uint8_t>(chain[0].track);
    entry[4] = static_cast<uint8_t>(chain[0].sector);
    PutName(entry + 5, name);
    entry[0x1E] = static_cast<uint8_t>(blocks);
    entry[0x1F] = static_cast<uint8_t>(blocks >> 8);
    Reread(disk);
    return kDosOk;
}

int D64Scratch(D64Disk& disk, std::span<const uint8_t> pattern) {
    int scratched = 0;
    std::vector<Place> sectors;
    for (uint8_t* slot : DirectorySlots(disk, sectors)) {
        if (slot[2] == 0 || (slot[2] & kFileLocked) || !CbmNameMatches(pattern, SlotName(slot))) continue;
        FreeChain(disk, {slot[3], slot[4]});
        // Only the type byte is cleared, which makes the slot free for D64WriteFile; name and
        // first sector stay in the image. The slot pointers stay good through the loop, as
        // rereading waits until after it.
        slot[2] = 0;
        ++scratched;
    }
    Reread(disk);
    return scratched;
}

DosError D64Rename(D64Disk& disk, std::span<const uint8_t> newName, std::span<const uint8_t> oldName) {
    // The new name is looked up first, so a name already in use is reported even when the old one
    // does not exist.
    if (FindSlot(disk, newName)) return kDosFileExists;
    uint8_t* slot = FindSlot(disk, oldName);
    if (!slot) return kDosFileNotFound;
    PutName(slot + 5, newName);
    Reread(disk);
    return kDosOk;
}

void D64Format(D64Disk& disk, std::span<const uint8_t> name, std::span<const uint8_t> id) {
    uint8_t* bam = Bam(disk);
    // With an ID the whole image is zeroed, file data included. Without one, the old data sectors
    // keep their bytes but lose their directory entries.
    if (!id.empty()) {
        std::fill(disk.bytes.begin(), disk.bytes.end(), 0);
        bam[0xA2] = id[0];
        bam[0xA3] = id.size() > 1 ? id[1] : kShiftedSpace;
    }
    // These $90 bytes hold the link, the version and the 35 track entries, the last ending at 4 *
    // 35 + 3 = $8F. The ID at $A2 lies beyond and is kept.
    std::fill_n(bam, 0x90, 0);
    bam[0] = kDirectoryTrack;
    bam[1] = 1;
    bam[2] = 0x41;  // 'A', the DOS version
    for (int track = 1; track <= kBamTracks; ++track) {
        for (int sector = 0; sector < SectorsOnTrack(track); ++sector) MarkSector(disk, {track, sector}, true);
    }
    MarkSector(disk, {kDirectoryTrack, 0}, false);
    MarkSector(disk, {kDirectoryTrack, 1}, false);
    PutName(bam + 0x90, name);
    bam[0xA0] = bam[0xA1] = bam[0xA4] = kShiftedSpace;
    bam[0xA5] = '2';
    bam[0xA6] = 'A';
    std::fill(bam + 0xA7, bam + 0xAB, kShiftedSpace);
    uint8_t* directory = Sector(disk, {kDirectoryTrack, 1});
    std::fill_n(directory, kSectorSize, 0);
    directory[1] = 0xFF;
    Reread(disk);
}

DosError D64Validate(D64Disk& disk) {
    std::vector<Place> sectors;
    const std::vector<uint8_t*> slots = DirectorySlots(disk, sectors);
    if (sectors.empty()) return kDosDirError;
    const std::vector<uint8_t> before = disk.bytes;
    // Everything starts out free and only what the directory still reaches is claimed again, so
    // sectors that belong to no file are regained.
    for (int track = 1; track <= kBamTracks; ++track) {
        for (int sector = 0; sector < SectorsOnTrack(track); ++sector) MarkSector(disk, {track, sector}, true);
    }
    MarkSector(disk, {kDirectoryTrack, 0}, false);
    for (const Place place : sectors) MarkSector(disk, place, false);
    for (uint8_t* slot : slots) {
        if (slot[2] == 0) continue;
        if ((slot[2] & kFileClosed) == 0) {
            // Its chain is not followed, so sectors it alone used stay free from the pass above.
            slot[2] = 0;
            continue;
        }
        const std::vector<Place> chain = Chain(disk, {slot[3], slot[4]});
        if (chain.empty()) {
            // One broken chain undoes the whole run, including the unclosed files scratched so
            // far.
            disk.bytes = before;
            return kDosDirError;
        }
        for (const Place place : chain) MarkSector(disk, place, false);
    }
    Reread(disk);
    return kDosOk;
}
