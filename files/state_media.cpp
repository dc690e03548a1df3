/*
 * Writes and reads the media record at the end of a state file. The writer puts the total length
 * just before the closing tag, so the reader can start at the file's end, step back to the opening
 * tag and then walk the entries forward. Both sides must keep the same entry layout.
 */
#include "files/state_media.h"

#include <algorithm>
#include <cstring>


namespace {

constexpr uint8_t kTag[8] = {'T', 'V', 'K', 'M', 'E', 'D', 'I', 'A'};

// The path length goes low byte first: 300 is stored as 44, 1. Two bytes are enough for
// kMediaPathMax.
void AddEntry(std::vector<uint8_t>& record, MediumKind kind, const std::string& path, const Sha256Digest& digest) {
    record.push_back(kind);
    record.push_back(static_cast<uint8_t>(path.size()));
    record.push_back(static_cast<uint8_t>(path.size() >> 8));
    record.insert(record.end(), path.begin(), path.end());
    record.insert(record.end(), digest.begin(), digest.end());
}

uint32_t ReadLittle32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

std::vector<uint8_t> MediaRecordBytes(const StateMedia& media) {
    std::vector<uint8_t> record(kTag, kTag + sizeof kTag);
    if (media.disk) AddEntry(record, kMediumDisk, media.disk->path, media.disk->digest);
    if (media.cartridge) AddEntry(record, kMediumCartridge, media.cartridge->path, media.cartridge->digest);
    // Counts itself and the closing tag: 20 with no entries, 65 with one entry whose path has 10
    // bytes.
    const auto length = static_cast<uint32_t>(record.size() + 4 + sizeof kTag);
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<uint8_t>(length >> (8 * i)));
    record.insert(record.end(), kTag, kTag + sizeof kTag);
    return record;
}

// After std::nullopt, media may still hold an entry read before the broken one.
std::optional<std::size_t> ReadMediaRecord(std::span<const uint8_t> file, StateMedia& media) {
    media = StateMedia{};
    if (file.size() < kMediaRecordFixed || !std::equal(kTag, kTag + sizeof kTag, file.end() - sizeof kTag)) {
        return 0;
    }
    const uint32_t length = ReadLittle32(file.data() + file.size() - sizeof kTag - 4);
    // Must come before last(), which needs a length no greater than the file.
    if (length < kMediaRecordFixed || length > kMediaRecordMax || length > file.size()) return std::nullopt;
    const std::span<const uint8_t> record = file.last(length);
    if (!std::equal(kTag, kTag + sizeof kTag, record.begin())) return std::nullopt;
    // The entries, every length checked against what is left of them.
    std::size_t at = sizeof kTag;
    // Where the entries stop: 53 for a record of 65 bytes, leaving 45 from offset 8, which is 35
    // fixed and 10 of path.
    const std::size_t end = length - 4 - sizeof kTag;
    while (at < end) {
        if (end - at < kMediaEntryFixed) return std::nullopt;
        const uint8_t kind = record[at];
        const std::size_t pathLength = record[at + 1] | std::size_t{record[at + 2]} << 8;
        // The check above ensures at least kMediaEntryFixed bytes remain, so this unsigned
        // subtraction can't wrap.
        if (pathLength == 0 || pathLength > kMediaPathMax || end - at - kMediaEntryFixed < pathLength) {
            return std::nullopt;
        }
        std::optional<StateMedium>* slot = kind == kMediumDisk        ? &media.disk
                                           : kind == kMediumCartridge ? &media.cartridge
                                                                      : nullptr;
        if (slot == nullptr || slot->has_value()) return std::nullopt;  // an unknown kind, or one named twice
        StateMedium medium;
        const auto* path = reinterpret_cast<const char*>(record.data() + at + 3);
        medium.path.assign(path, pathLength);
        if (medium.path.find('\0') != std::string::npos) return std::nullopt;
        std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(at + 3 + pathLength), medium.digest.size(),
                    medium.digest.begin());
        *slot = std::move(medium);
        // Never passes end, as the lengths were checked; leftover bytes too few for an entry fail
        // on the next round.
        at += kMediaEntryFixed + pathLength;
    }
    return length;
}
