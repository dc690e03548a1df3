/*
 * Turns the bytes of a tape archive into program files in two steps. ReadT64 checks the header,
 * settles how many directory slots to walk and makes each program slot an entry whose data lies
 * within the archive, failing on the first it can't use. T64Program and T64Name then work from
 * such an entry; T64Program needs the archive's bytes again, since an entry holds no data.
 */
#include "files/t64.h"

#include <algorithm>

namespace {

constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kEntrySize = 32;
constexpr uint8_t kEntryProgram = 1;

// Little-endian, put together byte by byte: 01 08 gives $0801.
unsigned Word(const uint8_t* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }
// Each byte is widened before its shift, as a top byte of $80 or more shifted by 24 would not fit
// an int.
uint32_t Long(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

std::optional<T64Tape> ReadT64(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() < kHeaderSize) {
        error = "it has " + std::to_string(bytes.size()) + " bytes, too few for the 64-byte header";
        return std::nullopt;
    }
    if (bytes[0] != 'C' || bytes[1] != '6' || bytes[2] != '4') {
        error = "it does not start with the \"C64\" signature";
        return std::nullopt;
    }
    T64Tape tape;
    // Some archivers leave the directory size at 0 or below the entries used.
    std::size_t slots = std::max(Word(&bytes[0x22]), Word(&bytes[0x24]));
    if (slots == 0) {
        // The entries that are there, up to the first that is none or
        // would overlap the data of one before it.
        std::size_t dataStart = bytes.size();
        // A slot counts only if it ends at or before the lowest data offset so far: with data at
        // 96 the first slot (64 to 95) fits, the second would end at 128 and stops the scan.
        while (kHeaderSize + (slots + 1) * kEntrySize <= dataStart) {
            const uint8_t* raw = bytes.data() + kHeaderSize + slots * kEntrySize;
            if (raw[0] != kEntryProgram) break;
            dataStart = std::min<std::size_t>(dataStart, Long(raw + 8));
            ++slots;
        }
        if (slots > 0) {
            tape.note = "the directory says it holds no entries; " + std::to_string(slots) + " found";
        }
    }
    if (kHeaderSize + slots * kEntrySize > bytes.size()) {
        error = "its directory of " + std::to_string(slots) + " entries runs past the end of the file";
        return std::nullopt;
    }
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const uint8_t* raw = bytes.data() + kHeaderSize + slot * kEntrySize;
        // Skipped slots still count, so messages give the slot's place in the directory.
        if (raw[0] != kEntryProgram) continue;
        const std::string which = "entry " + std::to_string(slot + 1);
        T64Entry entry;
        entry.start = static_cast<uint16_t>(Word(raw + 2));
        // An end address of 0 is the end of memory.
        const uint32_t end = Word(raw + 4) == 0 ? 0x10000 : Word(raw + 4);
        if (end <= entry.start) {
            error = which + " ends before it starts";
            return std::nullopt;
        }
        entry.length = end - entry.start;
        entry.offset = Long(raw + 8);
        // Past this check at least one byte of data is left, and the subtraction below can't wrap.
        if (entry.offset >= bytes.size()) {
            error = which + " starts past the end of the file";
            return std::nullopt;
        }
        if (entry.length > bytes.size() - entry.offset) {
            // Archivers that wrote the end address wrong: the data decides.
            entry.length = static_cast<uint32_t>(bytes.size() - entry.offset);
            if (!tape.note.empty()) tape.note += "; ";
            tape.note += which + "'s end address lies past the data; loaded to the end of the file";
        }
        std::copy_n(raw + 0x10, 16, entry.name.begin());
        tape.entries.push_back(entry);
    }
    return tape;
}

// The entry must come from ReadT64 over these same bytes: its bounds keep the copy inside them.
std::vector<uint8_t> T64Program(std::span<const uint8_t> bytes, const T64Entry& entry) {
    std::vector<uint8_t> program(2 + std::size_t{entry.length});
    program[0] = static_cast<uint8_t>(entry.start);
    program[1] = static_cast<uint8_t>(entry.start >> 8);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset), entry.length, program.begin() + 2);
    return program;
}

std::vector<uint8_t> T64Name(const T64Entry& entry) {
    std::size_t length = entry.name.size();
    // Only trailing padding goes; spaces inside stay, and a name of nothing but padding comes out
    // empty.
    while (length > 0 && (entry.name[length - 1] == ' ' || entry.name[length - 1] == 0xA0 || entry.name[length - 1] == 0)) {
        --length;
    }
    return {entry.name.begin(), entry.name.begin() + static_cast<std::ptrdiff_t>(length)};
}
