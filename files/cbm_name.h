// File names as the machine and its disk drive keep them: up to 16 PETSCII
// bytes, padded with shifted spaces ($A0). The drive's pattern matching, and
// the names' host form used on the command line and in the recent list
// ("game.d64:NAME").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr std::size_t kCbmNameLength = 16;
constexpr uint8_t kShiftedSpace = 0xA0;

// The name without its padding: everything before the first $A0, at most 16
// bytes.
std::vector<uint8_t> CbmNameBytes(std::span<const uint8_t> padded);

// The drive's rule: '?' stands for any one character, '*' for the rest of
// the name (whatever follows it in the pattern is ignored); otherwise the
// name must have the pattern's length and bytes.
bool CbmNameMatches(std::span<const uint8_t> pattern, std::span<const uint8_t> name);

// Host text of PETSCII bytes: space to ']' as the same ASCII characters,
// every other byte (and '/', which would split a path) as {XX} in
// hexadecimal, so that the text leads back to the same bytes.
std::string CbmToHostText(std::span<const uint8_t> bytes);
// The other way: {XX} gives the byte XX, lower-case letters the machine's
// letters ($41-$5A) as typed in its upper-case mode, anything else its own
// byte.
std::vector<uint8_t> HostTextToCbm(const std::string& text);
