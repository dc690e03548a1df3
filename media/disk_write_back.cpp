#include "media/disk_write_back.h"

#include <string>
#include <utility>
#include <vector>

#include "core/machine.h"
#include "drive/gcr_disk.h"
#include "files/d64.h"
#include "files/g64.h"

namespace {

// The head's writes into the sectors, as the DOS would read them back.
void TakeHeadWrites(Machine& m, GcrDisk& gcr) {
    DriveSlot& slot = m.drive;
    gcr.modified = 0;
    std::vector<uint8_t> bytes = slot.disk->bytes;
    GcrDiskToD64(gcr, bytes);
    slot.sectors = bytes;
    std::string error;
    if (auto disk = ReadD64(bytes, error)) {
        *slot.disk = std::move(*disk);
    } else {
        // A directory the trap-served drive can't follow (a loader's own
        // layout): the sectors are kept all the same, with no files listed.
        slot.disk->bytes = std::move(bytes);
        slot.disk->entries.clear();
    }
    slot.imageChanged = true;
}

}  // namespace

std::optional<std::vector<uint8_t>> TakeDiskFileBytes(Machine& m, bool hasFile, bool evenWhileTurning) {
    DriveSlot& slot = m.drive;
    if (!slot.disk) return std::nullopt;
    GcrDisk* gcr = m.realDrive.disk.get();
    if (gcr != nullptr && gcr->modified != 0 && (evenWhileTurning || !DriveMotor(m.realDrive.state))) {
        TakeHeadWrites(m, *gcr);
    }
    if (!slot.imageChanged) return std::nullopt;
    if (gcr != nullptr && slot.disk->bytes != slot.sectors) {
        GcrDiskRewriteChangedTracks(*gcr, slot.sectors, slot.disk->bytes);
        slot.sectors = slot.disk->bytes;
    }
    // A disk that came from no file (put in by a test) keeps its change.
    if (!hasFile) return std::nullopt;
    if (slot.gcrImage && gcr == nullptr) return std::nullopt;
    slot.imageChanged = false;
    return slot.gcrImage ? WriteG64(*gcr) : slot.disk->bytes;
}
