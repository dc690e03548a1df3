/*
 * Reads and writes whole files as raw bytes; an empty path or a file that won't open gives nullopt
 * or false.
 */
#include <fstream>

#include "core/host_services.h"

std::optional<std::vector<uint8_t>> ReadFileFromDisk(const std::string& path,
                                                     std::size_t maxBytes) {
    if (path.empty()) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes;
    constexpr std::size_t kChunk = 65536;
    while (bytes.size() < maxBytes && file) {
        // The last chunk shrinks to the cap: with maxBytes 100000 the reads ask for 65536, then
        // 34464, and a longer file comes back cut there.
        const std::size_t want = std::min(kChunk, maxBytes - bytes.size());
        const std::size_t old = bytes.size();
        bytes.resize(old + want);
        file.read(reinterpret_cast<char*>(bytes.data() + old), static_cast<std::streamsize>(want));
        // Trims to what arrived; a short read also fails the stream, which ends the loop.
        bytes.resize(old + static_cast<std::size_t>(file.gcount()));
    }
    return bytes;
}

bool WriteFileToDisk(const std::string& path, const uint8_t* data, std::size_t size) {
    if (path.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}
