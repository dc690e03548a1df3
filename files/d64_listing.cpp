// The directory listing the drive makes for LOAD"$",8: a BASIC program the
// machine LISTs. Each entry line is 32 bytes: link, blocks as the line
// number, spaces that line the names up under each other, the name in quotes
// padded to 16 characters, '*' for a file never closed, the type, '<' for a
// locked file, and spaces to the line's end.
#include <string>

#include "files/cbm_name.h"
#include "files/d64.h"

namespace {

constexpr uint16_t kListingAddress = 0x0401;
constexpr uint8_t kReverseOn = 0x12;
constexpr std::size_t kEntryContent = 27;  // bytes between line number and end of line

const char* TypeName(uint8_t type) {
    static const char* const kNames[8] = {"DEL", "SEQ", "PRG", "USR", "REL", "???", "???", "???"};
    return kNames[type & 7];
}

// The name in quotes: the closing quote takes the place of the first $A0 and
// whatever follows it stays visible behind the quote, as on the drive.
void AppendQuotedName(std::vector<uint8_t>& line, const std::array<uint8_t, 16>& name) {
    line.push_back('"');
    bool closed = false;
    for (const uint8_t c : name) {
        if (c == kShiftedSpace) {
            line.push_back(closed ? ' ' : '"');
            closed = true;
        } else {
            line.push_back(c);
        }
    }
    line.push_back(closed ? ' ' : '"');
}

std::vector<uint8_t> EntryContent(const D64Entry& entry) {
    std::vector<uint8_t> content;
    const int spaces = entry.blocks < 10 ? 3 : entry.blocks < 100 ? 2 : entry.blocks < 1000 ? 1 : 0;
    content.insert(content.end(), static_cast<std::size_t>(spaces), ' ');
    AppendQuotedName(content, entry.name);
    content.push_back((entry.type & kFileClosed) ? ' ' : '*');
    const char* type = TypeName(entry.type);
    content.insert(content.end(), type, type + 3);
    content.push_back((entry.type & kFileLocked) ? '<' : ' ');
    if (content.size() < kEntryContent) content.resize(kEntryContent, ' ');
    return content;
}

std::vector<uint8_t> HeaderContent(const D64Disk& disk) {
    std::vector<uint8_t> content{kReverseOn, '"'};
    for (const uint8_t c : disk.diskName) content.push_back(c == kShiftedSpace ? ' ' : c);
    content.insert(content.end(), {'"', ' '});
    for (const uint8_t c : disk.idAndDos) content.push_back(c == kShiftedSpace ? ' ' : c);
    return content;
}

void AppendLine(std::vector<uint8_t>& program, unsigned number, const std::vector<uint8_t>& content) {
    program.insert(program.end(), {0x01, 0x01, static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)});
    program.insert(program.end(), content.begin(), content.end());
    program.push_back(0);
}

std::string TrimmedHostText(const std::vector<uint8_t>& content) {
    std::size_t end = content.size();
    while (end > 0 && content[end - 1] == ' ') --end;
    return CbmToHostText(std::span<const uint8_t>(content.data(), end));
}

}  // namespace

std::vector<uint8_t> D64DirectoryProgram(const D64Disk& disk, std::span<const uint8_t> pattern) {
    std::vector<uint8_t> program{static_cast<uint8_t>(kListingAddress), static_cast<uint8_t>(kListingAddress >> 8)};
    AppendLine(program, 0, HeaderContent(disk));
    for (const D64Entry& entry : disk.entries) {
        if (!pattern.empty() && !CbmNameMatches(pattern, CbmNameBytes(entry.name))) continue;
        AppendLine(program, entry.blocks, EntryContent(entry));
    }
    static const char kBlocksFree[] = "BLOCKS FREE.             ";
    AppendLine(program, disk.blocksFree, std::vector<uint8_t>(kBlocksFree, kBlocksFree + sizeof kBlocksFree - 1));
    program.insert(program.end(), {0, 0});  // the end of the program
    return program;
}

std::string D64ListingLine(const D64Entry& entry) {
    return std::to_string(entry.blocks) + " " + TrimmedHostText(EntryContent(entry));
}

std::string D64HeaderLine(const D64Disk& disk) {
    std::vector<uint8_t> content = HeaderContent(disk);
    content.erase(content.begin());  // the reverse-on control code shows nothing itself
    return "0 " + TrimmedHostText(content);
}
