// A .d64 image for the drive's tests: every sector filled with bytes of its
// own (a small generator seeded by its position), the BAM's disk ID "T7".
#pragma once

#include <cstdint>
#include <vector>

#include "drive/gcr_disk.h"

inline std::size_t D64Size(int tracks, bool errors) {
    int sectors = 0;
    for (int t = 1; t <= tracks; ++t) sectors += GcrSectorsOnTrack(t);
    return static_cast<std::size_t>(sectors) * (errors ? 257 : 256);
}

inline std::size_t SectorOffset(int track, int sector) {
    int sectors = 0;
    for (int t = 1; t < track; ++t) sectors += GcrSectorsOnTrack(t);
    return static_cast<std::size_t>(sectors + sector) * 256;
}

inline std::vector<uint8_t> MakeD64(int tracks, bool errors) {
    std::vector<uint8_t> image(D64Size(tracks, errors), 0);
    uint32_t seed = 0x1541;
    const std::size_t dataBytes = image.size() / (errors ? 257 : 256) * 256;
    for (std::size_t i = 0; i < dataBytes; ++i) {
        seed = seed * 1103515245u + 12345u;
        image[i] = static_cast<uint8_t>(seed >> 16);
    }
    // Error bytes of 1 mean "no error", as the drive reports them.
    for (std::size_t i = dataBytes; i < image.size(); ++i) image[i] = 1;
    image[SectorOffset(18, 0) + 0xA2] = 'T';
    image[SectorOffset(18, 0) + 0xA3] = '7';
    return image;
}
