// The media record of a state file: the disk image that was in drive 8 and
// the cartridge that was in the port, each by its file's path and a SHA-256
// digest of the file's bytes, so that loading the state - also in a program
// started afresh - puts the same media back, or refuses, naming the file that
// is missing or has changed.
//
// It follows the state formats that already go beyond the six blocks (those
// with the cartridge's or the real drive's record); the plain 111,682-byte
// format never carries it. Little-endian, recognised from the end of the
// file:
//   tag "TVKMEDIA" (8)
//   entries, each: kind (1: drive 8's disk, 2: the cartridge), path length
//                  (2), the path (UTF-8, absolute), the digest (32)
//   the record's whole length, tag to tag (4), tag "TVKMEDIA" (8)
// A slot not named was empty. The record is left out when a medium in a
// slot has no file that can be read (the state then leaves the media alone
// when loaded, as one of the formats without it does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/sha256.h"

constexpr std::size_t kMediaPathMax = 4096;
constexpr std::size_t kMediaEntryFixed = 1 + 2 + 32;
constexpr std::size_t kMediaRecordFixed = 8 + 4 + 8;
constexpr std::size_t kMediaRecordMax = kMediaRecordFixed + 2 * (kMediaEntryFixed + kMediaPathMax);

enum MediumKind : uint8_t {
    kMediumDisk = 1,
    kMediumCartridge = 2,
};

struct StateMedium {
    std::string path;
    Sha256Digest digest{};
};

struct StateMedia {
    std::optional<StateMedium> disk;
    std::optional<StateMedium> cartridge;
};

// The record naming `media` (their paths as given, at most kMediaPathMax
// bytes each).
std::vector<uint8_t> MediaRecordBytes(const StateMedia& media);

// The record at the end of a file: its length (0 when the file ends in no
// media record), with the media in `media`. A record whose tags or lengths
// don't hold together gives std::nullopt.
std::optional<std::size_t> ReadMediaRecord(std::span<const uint8_t> file, StateMedia& media);
