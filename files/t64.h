// .t64 tape archives: a 64-byte header ("C64" signature, the directory's
// size and the tape's name), a directory of 32-byte entries, then the files'
// data. A pure reader over the archive's bytes.
//
// Header: $00 signature (32 bytes, "C64 tape image file" and variants, all
// starting "C64"), $20 version, $22 directory entries, $24 entries used,
// $28 tape name (24 bytes). Entry: $00 kind (1 a program, 0 free, others are
// no file), $01 file type, $02 start address, $04 end address (the address
// after the last byte), $08 offset of the data in the archive (32 bits),
// $10 name (16 bytes, padded with spaces or $A0).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct T64Entry {
    std::array<uint8_t, 16> name{};
    uint16_t start = 0;
    uint32_t length = 0;  // end address - start address, 65536 at most
    uint32_t offset = 0;  // of the data in the archive
};

struct T64Tape {
    std::vector<T64Entry> entries;  // the programs, in directory order
    std::string note;               // what was read differently from the directory; empty when nothing
};

// Archives as they are found: a directory claiming 0 entries has its entries
// found by scanning the slots that follow the header (as long as they hold
// programs and lie before the data), and an entry whose end address lies
// beyond the archive's data ends with the data; both leave a note. An end
// address short of the data loads what the entry says. Without a result,
// error says why: too short, no signature, a directory running past the end
// of the archive, an entry whose data starts past it or that ends before it
// starts.
std::optional<T64Tape> ReadT64(std::span<const uint8_t> bytes, std::string& error);

// The entry as a program file: load address, then the data.
std::vector<uint8_t> T64Program(std::span<const uint8_t> bytes, const T64Entry& entry);
// The name without its padding.
std::vector<uint8_t> T64Name(const T64Entry& entry);
