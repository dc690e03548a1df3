#include "files/state_media.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/machine.h"
#include "files/crt.h"
#include "files/drive_trap.h"
#include "files/program_loader.h"

namespace {

constexpr uint8_t kTag[8] = {'T', 'V', 'K', 'M', 'E', 'D', 'I', 'A'};

// The path a medium is named by: absolute, so that a program started from
// another folder finds it again.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

void AddEntry(std::vector<uint8_t>& record, MediumKind kind, const std::string& path, const Sha256Digest& digest) {
    record.push_back(kind);
    record.push_back(static_cast<uint8_t>(path.size()));
    record.push_back(static_cast<uint8_t>(path.size() >> 8));
    record.insert(record.end(), path.begin(), path.end());
    record.insert(record.end(), digest.begin(), digest.end());
}

// The digest of a medium's file as it is now; nothing when it can't be
// named (no file, a path too long) or read.
std::optional<StateMedium> CurrentMedium(Machine& m, const std::string& path, std::size_t maxBytes) {
    if (path.empty()) return std::nullopt;
    StateMedium medium{AbsolutePath(path), {}};
    if (medium.path.size() > kMediaPathMax) return std::nullopt;
    std::string reason;
    const auto bytes = m.host.ReadFile(path, maxBytes + 1, reason);
    if (!bytes || bytes->size() > maxBytes) return std::nullopt;
    medium.digest = Sha256(*bytes);
    return medium;
}

uint32_t ReadLittle32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// A medium's file as the record names it, or (moved with the state) beside
// the state file under its own name, with the digest the record gives.
// Empty when found, else the reason: changed when a file of that name was
// found but none with that digest.
std::string FindMedium(Machine& m, const StateMedium& medium, const std::string& statePath, const char* what,
                       std::size_t maxBytes, std::string& foundPath, std::vector<uint8_t>& bytes) {
    const std::string name = FileNamePart(medium.path);
    std::string candidates[2] = {medium.path, {}};
    const std::string stateFolder = statePath.substr(0, statePath.size() - FileNamePart(statePath).size());
    if (!name.empty()) candidates[1] = AbsolutePath(stateFolder.empty() ? name : stateFolder + name);
    std::string changed;
    for (const std::string& candidate : candidates) {
        if (candidate.empty() || candidate == changed) continue;
        std::string reason;
        auto read = m.host.ReadFile(candidate, maxBytes + 1, reason);
        if (!read) continue;
        if (read->size() > maxBytes || Sha256(*read) != medium.digest) {
            if (changed.empty()) changed = candidate;
            continue;
        }
        foundPath = candidate;
        bytes = std::move(*read);
        return {};
    }
    if (!changed.empty()) {
        return std::string("the ") + what + " " + name + " has changed since the state was saved (" + changed + ")";
    }
    return std::string("the ") + what + " " + name + " is missing (" + medium.path + ")";
}

// Whether the slot holds the medium's file; when FindMedium found it at its
// path, unchanged, the slot keeps what it holds.
bool SameFile(const std::string& inSlot, const StateMedium& medium) {
    return !inSlot.empty() && AbsolutePath(inSlot) == medium.path;
}

}  // namespace

std::vector<uint8_t> MediaRecord(Machine& m) {
    std::optional<StateMedium> disk;
    std::optional<StateMedium> cartridge;
    if (m.drive.disk) {
        disk = CurrentMedium(m, m.front.drivePath, kMaxImageBytes);
        if (!disk) return {};
    }
    if (!m.cartImage.roml.empty()) {
        cartridge = CurrentMedium(m, m.cartImage.path, kMaxCrtBytes);
        if (!cartridge) return {};
    }
    std::vector<uint8_t> record(kTag, kTag + sizeof kTag);
    if (disk) AddEntry(record, kMediumDisk, disk->path, disk->digest);
    if (cartridge) AddEntry(record, kMediumCartridge, cartridge->path, cartridge->digest);
    const auto length = static_cast<uint32_t>(record.size() + 4 + sizeof kTag);
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<uint8_t>(length >> (8 * i)));
    record.insert(record.end(), kTag, kTag + sizeof kTag);
    return record;
}

std::optional<std::size_t> ReadMediaRecord(std::span<const uint8_t> file, StateMedia& media) {
    media = StateMedia{};
    if (file.size() < kMediaRecordFixed || !std::equal(kTag, kTag + sizeof kTag, file.end() - sizeof kTag)) {
        return 0;
    }
    const uint32_t length = ReadLittle32(file.data() + file.size() - sizeof kTag - 4);
    if (length < kMediaRecordFixed || length > kMediaRecordMax || length > file.size()) return std::nullopt;
    const std::span<const uint8_t> record = file.last(length);
    if (!std::equal(kTag, kTag + sizeof kTag, record.begin())) return std::nullopt;
    // The entries, every length checked against what is left of them.
    std::size_t at = sizeof kTag;
    const std::size_t end = length - 4 - sizeof kTag;
    while (at < end) {
        if (end - at < kMediaEntryFixed) return std::nullopt;
        const uint8_t kind = record[at];
        const std::size_t pathLength = record[at + 1] | std::size_t{record[at + 2]} << 8;
        if (pathLength == 0 || pathLength > kMediaPathMax || end - at - kMediaEntryFixed < pathLength) {
            return std::nullopt;
        }
        std::optional<StateMedium>* slot = kind == kMediumDisk        ? &media.disk
                                           : kind == kMediumCartridge ? &media.cartridge
                                                                      : nullptr;
        if (slot == nullptr || slot->has_value()) return std::nullopt;  // an unknown kind, or one named twice
        StateMedium medium;
        const auto* path = reinterpret_cast<const char*>(record.data() + at + 3);
        medium.path.assign(path, pathLength);
        if (medium.path.find('\0') != std::string::npos) return std::nullopt;
        std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(at + 3 + pathLength), medium.digest.size(),
                    medium.digest.begin());
        *slot = std::move(medium);
        at += kMediaEntryFixed + pathLength;
    }
    return length;
}

bool PlanMedia(Machine& m, const StateMedia& media, const std::string& statePath, uint16_t cartridgeType,
               MediaPlan& plan, std::string& error) {
    plan = MediaPlan{};
    const std::string refused = NameInMessages(statePath) + " was not loaded: ";
    if (media.cartridge) {
        std::string path;
        std::vector<uint8_t> bytes;
        const std::string reason = FindMedium(m, *media.cartridge, statePath, "cartridge image", kMaxCrtBytes, path, bytes);
        if (!reason.empty()) {
            error = refused + reason;
            return false;
        }
        const bool inPort = !m.cartImage.roml.empty() && path == media.cartridge->path &&
                            SameFile(m.cartImage.path, *media.cartridge);
        if (!inPort) {
            std::string crtError;
            const auto image = ReadCrt(bytes, FileNamePart(path), crtError);
            if (!image || image->hardwareType != cartridgeType) {
                error = refused + (image ? FileNamePart(path) + " is no " + CartTypeName(cartridgeType) + " cartridge"
                                         : crtError);
                return false;
            }
            plan.cartridgePath = path;
        }
    }
    if (media.disk) {
        std::string path;
        std::vector<uint8_t> bytes;
        const std::string reason = FindMedium(m, *media.disk, statePath, "disk image", kMaxImageBytes, path, bytes);
        if (!reason.empty()) {
            error = refused + reason;
            return false;
        }
        const bool inDrive = m.drive.disk && path == media.disk->path && SameFile(m.front.drivePath, *media.disk);
        if (!inDrive) {
            std::string imageError;
            plan.disk = OpenImage(ImageKind::Disk, std::move(bytes), FileNamePart(path), imageError);
            if (!plan.disk || !plan.disk->disk) {
                error = refused + (imageError.empty() ? FileNamePart(path) + " is no disk image" : imageError);
                return false;
            }
            plan.diskPath = path;
            plan.diskWriteProtected = !m.host.FileWritable(path);
        }
    } else {
        plan.diskOut = m.drive.disk != nullptr;
    }
    return true;
}

bool PutMediaBack(Machine& m, MediaPlan& plan, std::string& error) {
    if (!plan.cartridgePath.empty()) {
        std::string failure;
        if (!AttachCartridge(m, plan.cartridgePath, failure)) {
            error = failure;
            return false;
        }
    }
    if (plan.disk) {
        AttachDisk(m, std::move(plan.disk->disk), plan.diskWriteProtected, std::move(plan.disk->tracks));
        m.front.drivePath = plan.diskPath;
    } else if (plan.diskOut) {
        AttachDisk(m, nullptr);
        m.front.drivePath.clear();
    }
    return true;
}
