// SHA-256 (FIPS 180-4), for naming the contents of a medium in a state file:
// a disk image or cartridge that was changed since the state was saved gives
// another digest.
#pragma once

#include <array>
#include <cstdint>
#include <span>

using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest Sha256(std::span<const uint8_t> bytes);
