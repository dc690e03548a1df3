/*
 * Turns INI bytes into groups of ordered entries, lets one selected group be read and changed in
 * memory, and turns the whole back into bytes. Parse builds the groups; SelectGroup sets the index
 * that Find and WriteString work on, so it comes before reading or writing keys. Writes only mark
 * the object dirty, and the host writes the file in Close, which then empties the object for
 * another Open or Create.
 */
#include "app/settings_file.h"

#include <cstddef>

#include "app/status_message.h"
#include "host/host_services.h"
#include "app/emulator.h"

namespace {

constexpr uint8_t kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Text of blanks alone gives an empty string: first runs up to last, and the second loop then has
// nothing to do.
std::string Trim(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Only A to Z are folded. The bytes of a UTF-8 character beyond ASCII stay as they are, so names
// that differ in the case of an accented letter are different names.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// A line break inside a name or value would split its line and could forge
// a group or key line: such characters are not stored.
std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

// Bytes of a file without the byte-order mark are Latin-1 characters.
std::string Latin1ToUtf8(const uint8_t* bytes, std::size_t size) {
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t b = bytes[i];
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            // Two UTF-8 bytes hold the eight bits: 0xE9 becomes 0xC3 (top two bits) and 0xA9 (low
            // six).
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

// Optional sign and decimal digits; anything else ends the number, and text
// that does not start with one reads as 0. Saturates instead of overflowing.
int64_t ParseInteger(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint64_t magnitude = 0;
    // The negative range reaches one further than the positive: 2^63 against 2^63 - 1.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tested before multiplying, so the product can't wrap. With 922337203685477580 read so
        // far, a next digit 7 just fits the positive limit, while 8 gives the limit itself.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<int64_t>(magnitude);
    // 2^63 has no positive int64_t to negate, so the lowest value is returned directly.
    return magnitude == (uint64_t{1} << 63) ? INT64_MIN : -static_cast<int64_t>(magnitude);
}

}  // namespace

void SettingsFile::Reset() {
    groups_.clear();
    preamble_.clear();
    path_.clear();
    selected_.clear();
    current_ = -1;
    dirty_ = false;
    open_ = false;
}

// The reset comes first, so after a failed read the object is empty and not open, and Close writes
// nothing even if keys were set meanwhile.
bool SettingsFile::Open(HostServices& host, const std::string& path) {
    Reset();
    const auto bytes = host.ReadFile(path, kMaxFileBytes);
    if (!bytes) return false;
    Parse(*bytes);
    path_ = path;
    open_ = true;
    return true;
}

void SettingsFile::Create(const std::string& path) {
    Reset();
    path_ = path;
    open_ = true;
    dirty_ = true;  // an empty file is written at Close
}

void SettingsFile::Parse(const std::vector<uint8_t>& bytes) {
    groups_.clear();
    preamble_.clear();
    selected_.clear();
    current_ = -1;
    std::string text;
    if (bytes.size() >= 3 && bytes[0] == kByteOrderMark[0] && bytes[1] == kByteOrderMark[1] &&
        bytes[2] == kByteOrderMark[2]) {
        text.assign(bytes.begin() + 3, bytes.end());
    } else {
        text = Latin1ToUtf8(bytes.data(), bytes.size());
    }

    std::size_t start = 0;
    while (start < text.size()) {
        // CR LF, LF and a lone CR all end a line.
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        const std::string line = Trim(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;

        // Blank lines are not stored, so a file written back has lost them.
        if (line.empty()) continue;
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            // For "[Video] x" the bracket is at 6 and the name takes 5 characters; text after it
            // is dropped. Without a closing bracket the rest of the line is the name.
            const std::size_t length = close == std::string::npos ? line.size() - 1 : close - 1;
            groups_.push_back({Trim(line.substr(1, length)), {}});
            continue;
        }
        Entry entry;
        const std::size_t equals = line.find('=');
        // The first equals sign splits the line, so "a=b=c" is key "a" with value "b=c". A line
        // that starts with the sign has no key and stays whole.
        if (line[0] != ';' && equals != std::string::npos && equals > 0) {
            entry.key = Trim(line.substr(0, equals));
            entry.value = Trim(line.substr(equals + 1));
        }
        if (entry.key.empty()) entry.value = line;  // kept verbatim
        // A key line up here is kept as plain text too, so Find does not see it.
        if (groups_.empty()) {
            // Before the first group only comments and stray text are kept.
            preamble_.push_back(line);
        } else {
            groups_.back().entries.push_back(std::move(entry));
        }
    }
}

std::vector<uint8_t> SettingsFile::Serialise() const {
    // The mark is written even if the file came without one, as the text is UTF-8 by now and must
    // not be converted again on the next read.
    std::string text(reinterpret_cast<const char*>(kByteOrderMark), 3);
    text += "\r\n";
    for (const std::string& line : preamble_) text += line + "\r\n";
    for (const Group& group : groups_) {
        text += "[" + group.name + "]\r\n";
        for (const Entry& entry : group.entries) {
            text += entry.key.empty() ? entry.value : entry.key + " = " + entry.value;
            text += "\r\n";
        }
    }
    return {text.begin(), text.end()};
}

// The name is kept even when no group matches, for WriteString to create it. Of two groups with
// the same name the first is used.
void SettingsFile::SelectGroup(const std::string& group) {
    selected_ = OneLine(Trim(group));
    current_ = -1;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (SameName(groups_[i].name, selected_)) {
            current_ = static_cast<int>(i);
            break;
        }
    }
}

// The pointer leads into the entry list, so it holds only until an entry or group is added or the
// file is reset.
const SettingsFile::Entry* SettingsFile::Find(const std::string& key) const {
    if (current_ < 0) return nullptr;
    const std::string name = Trim(key);
    for (const Entry& entry : groups_[static_cast<std::size_t>(current_)].entries) {
        if (!entry.key.empty() && SameName(entry.key, name)) return &entry;
    }
    return nullptr;
}

std::string SettingsFile::ReadString(const std::string& key, const std::string& defaultValue) const {
    const Entry* entry = Find(key);
    return entry ? entry->value : defaultValue;
}

// The default stands in for a missing key only: a value "on" reads as 0, and "12px" as 12.
int64_t SettingsFile::ReadInteger(const std::string& key, int64_t defaultValue) const {
    const Entry* entry = Find(key);
    return entry ? ParseInteger(entry->value) : defaultValue;
}

void SettingsFile::WriteString(const std::string& key, const std::string& value) {
    const std::string name = OneLine(Trim(key));
    // Leaves before a group is made or the file marked dirty; an entry with an empty key would
    // count as a verbatim line.
    if (name.empty()) return;
    if (current_ < 0) {
        groups_.push_back({selected_, {}});
        current_ = static_cast<int>(groups_.size() - 1);
    }
    // Spaces and tabs around a value are dropped on reading; store it so.
    const std::string text = Trim(OneLine(value));
    dirty_ = true;
    for (Entry& entry : groups_[static_cast<std::size_t>(current_)].entries) {
        if (!entry.key.empty() && SameName(entry.key, name)) {
            entry.value = text;
            return;
        }
    }
    groups_[static_cast<std::size_t>(current_)].entries.push_back({name, text});
}

void SettingsFile::WriteInteger(const std::string& key, int64_t value) {
    WriteString(key, std::to_string(value));
}

std::string SettingsFile::Close(HostServices& host) {
    std::string failure;
    if (open_ && dirty_) {
        const std::vector<uint8_t> bytes = Serialise();
        failure = host.WriteFile(path_, bytes.data(), bytes.size());
    }
    // Also done after a failed write: the changes are then gone from memory and only the reason is
    // left.
    Reset();
    return failure;
}

bool CloseSettings(Emulator& e, SettingsFile& file) {
    const std::string failure = file.Close(e.host);
    if (failure.empty()) return true;
    SetStatusMessage(e, "Settings could not be saved: " + failure);
    return false;
}
