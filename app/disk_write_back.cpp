/*
 * Saves what the machine wrote to the disk in drive 8 into its image file. AttachDisk saves before
 * it inserts, and the save goes to drivePath, which must still name the outgoing disk's file then.
 */
#include "app/disk_write_back.h"

#include "app/emulator.h"
#include "app/status_message.h"
#include "files/file_names.h"
#include "media/disk_write_back.h"
#include "media/drive_trap.h"

void WriteBackDisk(Emulator& e, bool evenWhileTurning) {
    const std::string& path = e.front.drivePath;
    const auto bytes = TakeDiskFileBytes(e.machine, !path.empty(), evenWhileTurning);
    // Nothing to write now, so the file stays untouched.
    if (!bytes) return;
    const std::string error = e.host.WriteFile(path, bytes->data(), bytes->size());
    if (!error.empty()) SetStatusMessage(e, FileNamePart(path) + " could not be written: " + error);
}

void AttachDisk(Emulator& e, std::shared_ptr<D64Disk> disk, bool writeProtected,
                std::shared_ptr<const GcrDisk> tracks) {
    WriteBackDisk(e, true);
    InsertDisk(e.machine, std::move(disk), writeProtected, std::move(tracks));
}
