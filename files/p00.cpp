/*
 * Splits a .p00 file into the program's name and its bytes, after checking size and signature.
 */
#include "files/p00.h"

#include <algorithm>
#include <cstring>

std::optional<P00File> ReadP00(std::span<const uint8_t> bytes, std::string& error) {
    // Covers each fixed offset used below, and leaves at least the load address in program.
    if (bytes.size() < kP00HeaderSize + 2) {
        error = "it has " + std::to_string(bytes.size()) +
                " bytes, too few for the 26-byte header and a load address";
        return std::nullopt;
    }
    static const uint8_t kSignature[8] = {'C', '6', '4', 'F', 'i', 'l', 'e', 0};
    if (std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        error = "it does not start with the \"C64File\" signature";
        return std::nullopt;
    }
    P00File file;
    const auto name = bytes.subspan(8, 16);
    // The name ends at its first zero, or fills all 16 bytes.
    file.name.assign(name.begin(), std::find(name.begin(), name.end(), uint8_t{0}));
    file.program.assign(bytes.begin() + kP00HeaderSize, bytes.end());
    return file;
}
