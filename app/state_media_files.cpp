#include "app/state_media_files.h"

#include <filesystem>
#include <system_error>

#include "app/cartridge_files.h"
#include "app/disk_write_back.h"
#include "app/emulator.h"
#include "media/cartridge_slot.h"
#include "media/drive_trap.h"
#include "files/crt.h"
#include "files/file_names.h"
#include "files/sha256.h"

namespace {

// The digest of a medium's file as it is now; nothing when it can't be
// named (no file, a path too long) or read.
std::optional<StateMedium> CurrentMedium(Emulator& e, const std::string& path, std::size_t maxBytes) {
    if (path.empty()) return std::nullopt;
    StateMedium medium{AbsolutePath(path), {}};
    if (medium.path.size() > kMediaPathMax) return std::nullopt;
    std::string reason;
    const auto bytes = e.host.ReadFile(path, maxBytes + 1, reason);
    if (!bytes || bytes->size() > maxBytes) return std::nullopt;
    medium.digest = Sha256(*bytes);
    return medium;
}

// A medium's file as the record names it, or (moved with the state) beside
// the state file under its own name, with the digest the record gives.
// Empty when found, else the reason: changed when a file of that name was
// found but none with that digest.
std::string FindMedium(Emulator& e, const StateMedium& medium, const std::string& statePath, const char* what,
                       std::size_t maxBytes, std::string& foundPath, std::vector<uint8_t>& bytes) {
    const std::string name = FileNamePart(medium.path);
    std::string candidates[2] = {medium.path, {}};
    const std::string stateFolder = statePath.substr(0, statePath.size() - FileNamePart(statePath).size());
    if (!name.empty()) candidates[1] = AbsolutePath(stateFolder.empty() ? name : stateFolder + name);
    std::string changed;
    for (const std::string& candidate : candidates) {
        if (candidate.empty() || candidate == changed) continue;
        std::string reason;
        auto read = e.host.ReadFile(candidate, maxBytes + 1, reason);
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

std::vector<uint8_t> MediaRecord(Emulator& e) {
    std::optional<StateMedium> disk;
    std::optional<StateMedium> cartridge;
    if (DiskInDrive(e.machine)) {
        disk = CurrentMedium(e, e.front.drivePath, kMaxImageBytes);
        if (!disk) return {};
    }
    if (CartridgeIn(e.machine)) {
        cartridge = CurrentMedium(e, CartridgePath(e.machine), kMaxCrtBytes);
        if (!cartridge) return {};
    }
    return MediaRecordBytes(StateMedia{disk, cartridge});
}

bool PlanMedia(Emulator& e, const StateMedia& media, const std::string& statePath, uint16_t cartridgeType,
               MediaPlan& plan, std::string& error) {
    plan = MediaPlan{};
    const std::string refused = NameInMessages(statePath) + " was not loaded: ";
    if (media.cartridge) {
        std::string path;
        std::vector<uint8_t> bytes;
        const std::string reason = FindMedium(e, *media.cartridge, statePath, "cartridge image", kMaxCrtBytes, path, bytes);
        if (!reason.empty()) {
            error = refused + reason;
            return false;
        }
        // The cartridge in the port stays in; its type must still be the
        // record's, as that of one read from its file.
        const bool inPort = CartridgeIn(e.machine) && path == media.cartridge->path &&
                            SameFile(CartridgePath(e.machine), *media.cartridge);
        std::string crtError;
        std::optional<CartImage> image;
        if (!inPort) image = ReadCrt(bytes, FileNamePart(path), crtError);
        if (!inPort && !image) {
            error = refused + crtError;
            return false;
        }
        if ((inPort ? CartridgeHardwareType(e.machine) : image->hardwareType) != cartridgeType) {
            error = refused + FileNamePart(path) + " is no " + CartTypeName(cartridgeType) + " cartridge";
            return false;
        }
        if (!inPort) {
            plan.cartridge = std::move(image);
            plan.cartridgePath = path;
        }
    }
    if (media.disk) {
        std::string path;
        std::vector<uint8_t> bytes;
        const std::string reason = FindMedium(e, *media.disk, statePath, "disk image", kMaxImageBytes, path, bytes);
        if (!reason.empty()) {
            error = refused + reason;
            return false;
        }
        const bool inDrive = DiskInDrive(e.machine) && path == media.disk->path && SameFile(e.front.drivePath, *media.disk);
        if (!inDrive) {
            std::string imageError;
            plan.disk = OpenImage(ImageKind::Disk, std::move(bytes), FileNamePart(path), imageError);
            if (!plan.disk || !plan.disk->disk) {
                error = refused + (imageError.empty() ? FileNamePart(path) + " is no disk image" : imageError);
                return false;
            }
            plan.diskPath = path;
            plan.diskWriteProtected = !e.host.FileWritable(path);
        }
    } else {
        plan.diskOut = DiskInDrive(e.machine);
    }
    return true;
}

void PutMediaBack(Emulator& e, MediaPlan& plan) {
    if (plan.cartridge) {
        // What the cartridge that was in wrote is saved first; a failure to
        // save it is not the state's to report.
        std::string unsaved;
        AttachCartridgeImage(e, std::move(*plan.cartridge), plan.cartridgePath, unsaved);
    }
    if (plan.disk) {
        AttachDisk(e, std::move(plan.disk->disk), plan.diskWriteProtected, std::move(plan.disk->tracks));
        e.front.drivePath = plan.diskPath;
    } else if (plan.diskOut) {
        AttachDisk(e, nullptr);
        e.front.drivePath.clear();
    }
}
