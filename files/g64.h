// .g64 disk images: the GCR bytes of each half-track as the head would read
// them, the form in which disks with their own formats (copy protection, a
// demo's loader tracks) are kept. Little-endian throughout:
//
//   0   "GCR-1541"
//   8   version, 0
//   9   number of half-track entries (84 for a 1541's tracks 1-42.5)
//   10  largest track size (16 bits)
//   12  one 32-bit offset per half-track: its block (16-bit length, then the
//       bytes), 0 for none
//   ..  one 32-bit speed per half-track: the zone 0-3, or the offset of a
//       map of the zone for every byte (read as the track's usual zone)
//
// Every file is untrusted: a reader that refuses what it cannot take and
// never reads outside the bytes it is given.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "drive/gcr_disk.h"

// Without a result, error says why the file was refused.
std::unique_ptr<GcrDisk> ReadG64(std::span<const uint8_t> bytes, std::string& error);

// The disk as a .g64: 84 entries, blocks of the largest size (7,928 bytes)
// for every recorded half-track, zones 0-3.
std::vector<uint8_t> WriteG64(const GcrDisk& disk);
