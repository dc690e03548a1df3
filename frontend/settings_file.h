// The INI settings file as the preference service reads and writes it: UTF-8
// with a byte-order mark, CR LF line ends, "key = value" lines under "[group]"
// lines, groups and keys kept in the order first written; names compared
// ignoring case; ";" comments; a file without the byte-order mark is read as
// Latin-1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class HostServices;

class SettingsFile {
public:
    // Opens an existing file; false when it can't be read.
    bool Open(HostServices& host, const std::string& path);
    // Starts an empty file at path (written at Close).
    void Create(const std::string& path);
    void SelectGroup(const std::string& group);
    std::string ReadString(const std::string& key, const std::string& defaultValue) const;
    int64_t ReadInteger(const std::string& key, int64_t defaultValue) const;
    void WriteString(const std::string& key, const std::string& value);
    void WriteInteger(const std::string& key, int64_t value);
    // Writes the file back if anything was written; returns false if that failed.
    bool Close(HostServices& host);

    // The file's bytes as Close would write them.
    std::vector<uint8_t> Serialise() const;
    // Parses bytes as Open does.
    void Parse(const std::vector<uint8_t>& bytes);

private:
    struct Entry {
        std::string key;
        std::string value;  // UTF-8
    };
    struct Group {
        std::string name;
        std::vector<Entry> entries;
    };
    std::vector<Group> groups_;
    std::vector<std::string> preamble_;  // lines before the first group, kept as read
    std::string path_;
    int current_ = -1;
    bool dirty_ = false;
    bool open_ = false;
};
