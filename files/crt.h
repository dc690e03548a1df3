// Cartridge images (.crt): a 64-byte header, then CHIP packets back to back.
// All numbers in the file are big-endian.
//
//   header  $00 "C64 CARTRIDGE   "  $10 header length (4)  $14 version (2)
//           $16 hardware type (2)   $18 EXROM (0 = low)    $19 GAME (0 = low)
//           $20 name (32, zero padded)
//   packet  "CHIP"  length (4, its 16-byte header included)  chip type (2)
//           bank (2)  load address (2)  image size (2)  image bytes
//
// Every packet must lie within the file and put its bytes in ROML
// ($8000-$9FFF, running on into ROMH for a 16 KB chip), ROMH at $A000 or at
// $E000; the type's own check then decides on banks and sizes. Anything else
// is refused as a whole with a message starting "Not a cartridge image: ",
// and nothing is attached.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cart/cart.h"


// The largest .crt file read: 128 banks of 16 KB with their packet headers.
constexpr std::size_t kMaxCrtBytes = 4u << 20;

// By the extension, ignoring case.
bool IsCrtPath(const std::string& path);

// The image in a file's bytes; without one, error is the whole message,
// fileName included.
std::optional<CartImage> ReadCrt(const std::vector<uint8_t>& bytes, const std::string& fileName, std::string& error);

// The file an image makes: its header as read, then one packet for every
// bank of each chip the file held or that is no longer erased (flash
// written since).
std::vector<uint8_t> CrtFileBytes(const CartImage& image);

// A GMod2's EEPROM lives beside its .crt file, in a file of its own named
// after it (NAME.crt.eeprom): the 2 KB of the chip as it holds them, word
// 0's low byte first. The .crt format has no place for it.
constexpr const char* kEepromFileSuffix = ".eeprom";
constexpr std::size_t kEepromFileSize = sizeof(CartEeprom::words);
