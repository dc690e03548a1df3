// The INI settings file as the preference service reads and writes it: UTF-8
// with a byte-order mark, CR LF line ends, "key = value" lines under "[group]"
// lines, groups and keys kept in the order first written; names compared
// ignoring case; ";" comments; a file without the byte-order mark is read as
// Latin-1.
//
// The bytes go through HostServices::ReadFile/WriteFile, so every host shares
// this one implementation. A file is held in memory between Open (or Create)
// and Close; Close writes it back only when something was written to it.
// Comment lines and lines that are neither groups nor keys are kept where they
// were, so a hand-edited file keeps its notes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class HostServices;
struct Emulator;

class SettingsFile {
public:
    // Opens an existing file; false when it can't be read.
    bool Open(HostServices& host, const std::string& path);
    // Starts an empty file at path (written at Close).
    void Create(const std::string& path);
    // Selects a group for reading and writing; a group that does not exist yet
    // is added (at the end of the file) only when a key is written to it.
    void SelectGroup(const std::string& group);
    std::string ReadString(const std::string& key, const std::string& defaultValue) const;
    int64_t ReadInteger(const std::string& key, int64_t defaultValue) const;
    void WriteString(const std::string& key, const std::string& value);
    void WriteInteger(const std::string& key, int64_t value);
    // Writes the file back if anything was written. Returns "" when that
    // worked or was not needed, else the system's reason; the file on disk is
    // then the one it was before.
    std::string Close(HostServices& host);

    // The file's bytes as Close would write them.
    std::vector<uint8_t> Serialise() const;
    // Parses bytes as Open does.
    void Parse(const std::vector<uint8_t>& bytes);

    // The largest settings file read; anything beyond is ignored.
    static constexpr std::size_t kMaxFileBytes = 1 << 24;

private:
    struct Entry {
        std::string key;    // empty for a line kept verbatim (comment, stray text)
        std::string value;  // UTF-8; the whole line when key is empty
    };
    struct Group {
        std::string name;
        std::vector<Entry> entries;
    };
    const Entry* Find(const std::string& key) const;
    void Reset();

    std::vector<Group> groups_;
    std::vector<std::string> preamble_;  // lines before the first group, kept as read
    std::string path_;
    std::string selected_;  // name of the selected group
    int current_ = -1;      // its index in groups_, -1 while it does not exist
    bool dirty_ = false;
    bool open_ = false;
};

// Closes a settings file the front end worked on; when writing it back
// failed, the status bar says that the settings could not be saved and why.
// False in that case.
bool CloseSettings(Emulator& e, SettingsFile& file);
