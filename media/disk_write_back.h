// What the machine wrote to the disk in drive 8, carried between the two
// drives and written back to the image file.
//
// The trap-served drive writes sectors (disk->bytes); the real drive's head
// writes GCR bits. The head's writes are decoded into the sectors once the
// motor has stopped (the DOS stops it a moment after its last job, so a
// track is never read half written); the tracks whose sectors the trap-
// served drive changed are formatted again under the head, so that either
// drive finds what the other wrote. A .d64 file is then written from the
// sectors; a .g64 from the tracks, which keep whatever format the others
// were in (a copy-protected disk's own tracks). The file itself is written
// by the application (app/disk_write_back.h), whole and atomically.
//
// Called between frames, and with `evenWhileTurning` before the disk goes
// out (detach, another disk, quit), so nothing written is lost: the bytes of
// the disk's file when the machine changed the disk since the last call,
// nothing while the real drive may still be writing (its motor turns) or,
// for a disk that came from no file (`hasFile` false), ever; that disk keeps
// its change.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct Machine;

std::optional<std::vector<uint8_t>> TakeDiskFileBytes(Machine& m, bool hasFile, bool evenWhileTurning = false);
