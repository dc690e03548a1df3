/*
 * Cuts names out of their padded form, matches them against wildcard patterns and carries them to
 * host text and back; the functions share no state, but the {XX} escape that CbmToHostText writes
 * must stay the one HostTextToCbm reads.
 */
#include "files/cbm_name.h"

#include <algorithm>

std::vector<uint8_t> CbmNameBytes(std::span<const uint8_t> padded) {
    const std::size_t limit = std::min(padded.size(), kCbmNameLength);
    const auto end = std::find(padded.begin(), padded.begin() + static_cast<std::ptrdiff_t>(limit), kShiftedSpace);
    return {padded.begin(), end};
}

bool CbmNameMatches(std::span<const uint8_t> pattern, std::span<const uint8_t> name) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Tested before the name's end, so that '*' can also stand for nothing: AB* takes AB
        // itself, while AB? needs a third byte.
        if (pattern[i] == '*') return true;
        if (i >= name.size()) return false;
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    }
    return pattern.size() == name.size();
}

std::string CbmToHostText(std::span<const uint8_t> bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t c : bytes) {
        // Both braces lie above $5D and are escaped too, so a brace in the text always belongs to
        // an escape; $A0 becomes {A0}.
        if (c >= 0x20 && c <= 0x5D && c != '/' && c != '\\') {
            text += static_cast<char>(c);
        } else {
            text += '{';
            text += kDigits[c >> 4];
            text += kDigits[c & 15];
            text += '}';
        }
    }
    return text;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::vector<uint8_t> HostTextToCbm(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The length is tested before text[i + 3] is read; an incomplete escape such as {4 stays
        // literal, brace included.
        if (c == '{' && i + 3 < text.size() && text[i + 3] == '}' && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            bytes.push_back(static_cast<uint8_t>(HexDigit(text[i + 1]) << 4 | HexDigit(text[i + 2])));
            i += 3;
        } else if (c >= 'a' && c <= 'z') {
            bytes.push_back(static_cast<uint8_t>(c - 'a' + 'A'));
        } else {
            bytes.push_back(static_cast<uint8_t>(c));
        }
    }
    return bytes;
}
