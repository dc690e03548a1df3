// .p00 files: one program behind a 26-byte header, "C64File", a zero byte,
// the program's name on the machine (16 bytes, padded with zeros), a zero
// byte and the record size of relative files (0 here). The program itself
// follows as in a .prg: load address, then the data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr std::size_t kP00HeaderSize = 26;

struct P00File {
    std::vector<uint8_t> name;     // without its padding
    std::vector<uint8_t> program;  // load address and data
};

// Without a result, error says why: too short to hold the header and a load
// address, or no "C64File" signature.
std::optional<P00File> ReadP00(std::span<const uint8_t> bytes, std::string& error);
