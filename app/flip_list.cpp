/*
 * Finds the image files that belong together by their names, keeps them as a list with a current
 * place, and puts a neighbour of that place into the drive. FindPlace picks the part of a name
 * that varies, Rank measures the folder's names against what remains, and NumberedSet sorts the
 * matches. The list and its place live in e.front, where the menu commands, the status text and
 * the settings functions share them. Entries go in through Append in their FlipListPath form,
 * which the lookups by path rely on. FollowDriveIntoFlipList reads drivePath, so it has to run
 * after that has been set for the new disk.
 */
#include "app/flip_list.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/autostart.h"
#include "app/recent_files.h"
#include "app/settings_file.h"
#include "app/settings_location.h"
#include "host/host_services.h"
#include "app/emulator.h"
#include "media/drive_trap.h"
#include "files/image_loader.h"
#include "app/program_loader.h"
#include "app/status_message.h"
#include "app/machine_choice.h"

namespace {

constexpr const char* kFlipGroup = "FlipList";
// A folder with more files than this is not looked through for a set.
constexpr int kMostFolderEntries = 10000;
// Longer digit runs are no disk numbers (and would not fit).
constexpr std::size_t kMostDigits = 9;

// Changes only A to Z, so the result doesn't depend on the locale and other bytes of a name pass
// unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string Lower(std::string text) {
    for (char& c : text) c = Lower(c);
    return text;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSeparator(char c) { return c == ' ' || c == '_' || c == '-' || c == '.'; }

// A file name as its stem and its extension (from the last dot on, the dot
// included; none for a name that only starts with one), both lower-case.
struct SplitName {
    std::string stem;
    std::string extension;
};
SplitName Split(const std::string& name) {
    const std::string lower = Lower(name);
    const auto dot = lower.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return {lower, ""};
    return {lower.substr(0, dot), lower.substr(dot)};
}

// The one place in which the names of a set differ.
struct Place {
    // Offsets into the lower-case stem. What lies before and after them must be equal in all names
    // of a set; `digits` decides whether the part between is ranked as a number or as a letter.
    std::size_t start = 0;
    std::size_t length = 0;
    bool digits = false;
};

std::size_t DigitsFrom(const std::string& text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && IsDigit(text[end])) ++end;
    return end - at;
}

// The number or lone letter just after "disk" or "side" (one separator
// between them at most), looked for from the end of the stem.
std::optional<Place> PlaceAfterWord(const std::string& stem) {
    // The last such word wins: in "disk1 side b" the place is the "b" at 11, and "disk1 side "
    // becomes the fixed prefix, so the sides of disk 2 stay out of the set. Near the end of the
    // stem compare sees fewer than four characters and can't match.
    for (std::size_t at = stem.size(); at-- > 0;) {
        if (stem.compare(at, 4, "disk") != 0 && stem.compare(at, 4, "side") != 0) continue;
        std::size_t token = at + 4;
        if (token < stem.size() && (stem[token] == ' ' || stem[token] == '_' || stem[token] == '-')) ++token;
        if (token >= stem.size()) continue;
        const std::size_t digits = DigitsFrom(stem, token);
        if (digits > 0) return Place{token, digits, true};
        // The letter must stand alone, or "diskette" would count as disk "e".
        if (IsLetter(stem[token]) && (token + 1 == stem.size() || !IsLetter(stem[token + 1]))) {
            return Place{token, 1, false};
        }
    }
    return std::nullopt;
}

// The word is tried first because it is the surer sign: "disk1 v2" varies in the 1, not in the 2
// at its end. Without it, "quest-02" gives start 6 and length 2. A closing letter needs a
// separator before it, or names ending in an ordinary word would form sets.
std::optional<Place> FindPlace(const std::string& stem) {
    if (auto place = PlaceAfterWord(stem)) return place;
    std::size_t start = stem.size();
    while (start > 0 && IsDigit(stem[start - 1])) --start;
    if (start < stem.size()) return Place{start, stem.size() - start, true};
    if (stem.size() >= 2 && IsLetter(stem.back()) && IsSeparator(stem[stem.size() - 2])) {
        return Place{stem.size() - 1, 1, false};
    }
    return std::nullopt;
}

// Where a name stands in the set: its number or letter; nothing when it is
// not of the set.
std::optional<uint32_t> Rank(const std::string& name, const std::string& prefix, const std::string& suffix,
                             const std::string& extension, bool digits) {
    const SplitName split = Split(name);
    if (split.extension != extension) return std::nullopt;
    const std::string& stem = split.stem;
    // Leaves at least one character for the token, keeps prefix and suffix from overlapping, and
    // keeps the unsigned subtractions below from wrapping.
    if (stem.size() <= prefix.size() + suffix.size()) return std::nullopt;
    if (stem.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    if (stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) != 0) return std::nullopt;
    const std::string token = stem.substr(prefix.size(), stem.size() - prefix.size() - suffix.size());
    if (!digits) {
        if (token.size() != 1 || !IsLetter(token[0])) return std::nullopt;
        // The character code serves as the rank; the stem is lower-case, so "A" and "a" both give
        // 97 and "b" gives 98.
        return static_cast<uint32_t>(token[0]);
    }
    // At most nine digits, so the value fits 32 bits and stoul can't throw. Leading zeros don't
    // count: "02" and "2" both rank 2.
    if (token.size() > kMostDigits || DigitsFrom(token, 0) != token.size()) return std::nullopt;
    return static_cast<uint32_t>(std::stoul(token));
}

// The files of the set a path belongs to, in order; the path alone when it
// belongs to none.
std::vector<std::string> SetOf(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    std::vector<std::string> names;
    std::error_code error;
    // A bare file name has no parent path and is looked for in the current folder. A folder that
    // can't be opened sets `error`, the loop is skipped, and the path comes back alone.
    fs::directory_iterator entry(file.parent_path().empty() ? fs::path(".") : file.parent_path(), error);
    for (int seen = 0; !error && entry != fs::directory_iterator() && seen < kMostFolderEntries; ++seen) {
        // Kept apart from `error`, so that an entry whose kind can't be read is passed over
        // without ending the loop.
        std::error_code kindError;
        if (entry->is_regular_file(kindError)) names.push_back(entry->path().filename().string());
        entry.increment(error);
    }
    const std::vector<std::string> set = NumberedSet(file.filename().string(), names);
    if (set.empty()) return {path};
    std::vector<std::string> paths;
    for (const std::string& name : set) paths.push_back((file.parent_path() / name).string());
    return paths;
}

std::optional<std::size_t> PlaceInList(const Emulator& e, const std::string& path) {
    const auto& list = e.front.flipList;
    const auto found = std::find(list.begin(), list.end(), FlipListPath(path));
    if (found == list.end()) return std::nullopt;
    return static_cast<std::size_t>(found - list.begin());
}

// Appends a path unless the list holds it or is full.
void Append(std::vector<std::string>& list, const std::string& path) {
    const std::string normal = FlipListPath(path);
    if (list.size() >= kFlipListMost || std::find(list.begin(), list.end(), normal) != list.end()) return;
    list.push_back(normal);
}

void TurnCommand(Emulator& e, int step) {
    if (!TurnDisk(e, step)) return;
    // The title names the image last attached.
    ShowWindowName(e, FileNamePart(e.front.drivePath));
    SaveFlipList(e);
}

}  // namespace

std::vector<std::string> NumberedSet(const std::string& fileName, const std::vector<std::string>& folderNames) {
    const SplitName own = Split(fileName);
    const auto place = FindPlace(own.stem);
    if (!place) return {};
    const std::string prefix = own.stem.substr(0, place->start);
    const std::string suffix = own.stem.substr(place->start + place->length);

    struct Member {
        uint32_t rank;
        std::string name;
    };
    // Members keep the spelling found in the folder, since the lower-case form may not open where
    // file names are case-sensitive.
    std::vector<Member> members;
    bool ownListed = false;
    for (const std::string& name : folderNames) {
        const auto rank = Rank(name, prefix, suffix, own.extension, place->digits);
        if (!rank) continue;
        members.push_back({*rank, name});
        ownListed = ownListed || name == fileName;
    }
    // The listing can lack the file itself, for instance when it stopped at its entry limit; it
    // still belongs to its own set.
    if (!ownListed) {
        const auto rank = Rank(fileName, prefix, suffix, own.extension, place->digits);
        if (rank) members.push_back({*rank, fileName});
    }
    if (members.size() < 2) return {};
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
        // Equal ranks, as of "disk1" and "disk01", fall back to the name, so the order doesn't
        // depend on how the folder was listed.
        return a.rank != b.rank ? a.rank < b.rank : a.name < b.name;
    });
    std::vector<std::string> names;
    for (Member& member : members) names.push_back(std::move(member.name));
    return names;
}

std::string FlipListPath(const std::string& path) { return AbsolutePath(path); }

void SetFlipList(Emulator& e, const std::vector<std::string>& paths, std::size_t place) {
    std::vector<std::string> list;
    for (const std::string& path : paths) Append(list, path);
    e.front.flipList = std::move(list);
    // `place` counts in the finished list, after repeats are dropped: paths a, a, b with place 2
    // leave two entries, so the place becomes 0.
    e.front.flipPlace = place < e.front.flipList.size() ? place : 0;
}

void FollowDriveIntoFlipList(Emulator& e) {
    if (!DiskInDrive(e.machine) || e.front.drivePath.empty()) return;
    auto place = PlaceInList(e, e.front.drivePath);
    if (!place) {
        // The disk isn't in the list, so its set replaces the list. The place is looked up
        // afterwards, since the disk may stand anywhere in its set.
        SetFlipList(e, SetOf(FlipListPath(e.front.drivePath)), 0);
        place = PlaceInList(e, e.front.drivePath);
        // One past the most a list holds: the disk is a list of its own.
        if (!place) SetFlipList(e, {e.front.drivePath}, 0);
    }
    // After the fallback to a list of one, `place` is still empty and 0 is that disk's index.
    e.front.flipPlace = place.value_or(0);
    SaveFlipList(e);
    ShowDrive(e);
}

bool TurnDisk(Emulator& e, int step) {
    auto& list = e.front.flipList;
    if (list.empty()) {
        SetStatusMessage(e, "The flip list is empty");
        return false;
    }
    const auto count = static_cast<int64_t>(list.size());
    // Signed, so that stepping back works: of three disks, place 0 and step -1 give (0 - 1 + 3) %
    // 3 = 2, and place 2 and step 1 give 6 % 3 = 0. The empty list must be turned away first, or
    // this would divide by zero.
    const int64_t place = (static_cast<int64_t>(e.front.flipPlace) + step % count + count) % count;
    // Moved before the attach and not put back here when that fails, so the next turn goes on past
    // an image that can't be attached.
    e.front.flipPlace = static_cast<std::size_t>(place);
    if (!AttachImage(e, list[e.front.flipPlace])) return false;
    SetStatusMessage(e, DriveDiskText(e));
    return true;
}

std::string DriveDiskText(const Emulator& e) {
    if (!DiskInDrive(e.machine)) return "";
    const std::string name = FileNamePart(e.front.drivePath);
    // Looked up by the drive's path rather than taken from flipPlace, which may name another image
    // after a failed turn.
    const auto place = e.front.flipList.size() >= 2 ? PlaceInList(e, e.front.drivePath) : std::nullopt;
    if (!place) return name;
    return "disk " + std::to_string(*place + 1) + "/" + std::to_string(e.front.flipList.size()) + ": " + name;
}

void NextDiskCommand(Emulator& e) { TurnCommand(e, 1); }
void PreviousDiskCommand(Emulator& e) { TurnCommand(e, -1); }

void AddToFlipListCommand(Emulator& e) {
    const std::vector<std::string> chosen = e.host.OpenFilesDialog(
        "Add to flip list", RecentDialogFolder(e), "Disk images|*.d64 *.g64 *.D64 *.G64|All files|*");
    if (chosen.empty()) return;
    auto& list = e.front.flipList;
    if (list.empty() && DiskInDrive(e.machine) && !e.front.drivePath.empty()) Append(list, e.front.drivePath);
    // Taken after the drive's own disk went in, so it is the index of the first image newly added:
    // with two entries before, the new one is at 2.
    const std::size_t before = list.size();
    for (const std::string& path : chosen) Append(list, path);
    // The size check covers choices that were all repeats or found the list full; list[before]
    // wouldn't exist then.
    if (!DiskInDrive(e.machine) && list.size() > before) {
        e.front.flipPlace = before;
        if (AttachImage(e, list[before])) SetStatusMessage(e, DriveDiskText(e));
    } else {
        SetStatusMessage(e, "Flip list: " + std::to_string(list.size()) + " disks");
    }
    SaveFlipList(e);
    ShowDrive(e);
}

void ReadFlipList(Emulator& e, SettingsFile& file) {
    file.SelectGroup(kFlipGroup);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < kFlipListMost; ++i) {
        const std::string stored = file.ReadString("Disk" + std::to_string(i), "");
        if (stored.empty()) break;
        paths.push_back(RecentPathToOpen(e, stored));
    }
    // Fewer than two entries are no list, and the one in memory is left as it is.
    if (paths.size() < 2) return;
    const int64_t current = file.ReadInteger("Current", 0);
    // A negative number would turn into a huge unsigned one; a number past the end is set to 0 by
    // SetFlipList.
    SetFlipList(e, paths, current >= 0 ? static_cast<std::size_t>(current) : 0);
}

void SaveFlipList(Emulator& e) {
    const auto& list = e.front.flipList;
    SettingsFile file;
    // A short list uses the plain Open and leaves when that fails or no list is stored, so a
    // single disk causes no write.
    if (list.size() < 2) {
        // Only a list stored earlier is cleared.
        if (!file.Open(e.host, e.front.settingsPath)) return;
        file.SelectGroup(kFlipGroup);
        if (file.ReadString("Disk0", "").empty()) return;
    } else if (!OpenSettingsToWrite(e, file)) {
        return;
    }
    file.SelectGroup(kFlipGroup);
    // A single disk is stored as no entries at all, so the loop below empties the old ones from
    // Disk0 on.
    const std::size_t kept = list.size() < 2 ? 0 : list.size();
    for (std::size_t i = 0; i < kept; ++i) file.WriteString("Disk" + std::to_string(i), RecentStoredPath(e, list[i]));
    // The rest of a longer list stored before is emptied: the list ends at
    // its first empty entry.
    for (std::size_t i = kept; i < kFlipListMost; ++i) {
        const std::string key = "Disk" + std::to_string(i);
        if (file.ReadString(key, "").empty()) break;
        file.WriteString(key, "");
    }
    file.WriteInteger("Current", kept == 0 ? 0 : static_cast<int64_t>(e.front.flipPlace));
    CloseSettings(e, file);
}
