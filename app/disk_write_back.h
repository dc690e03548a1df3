// What the machine wrote to the disk in drive 8, written back to the image
// file it came from (media/disk_write_back.h carries the writes between the
// two drives and makes the file's bytes). A file that can't be written is
// told in the status bar.
//
// Called between frames, and with `evenWhileTurning` before the disk goes
// out (detach, another disk, quit), so nothing written is lost.
#pragma once

#include <memory>

struct D64Disk;
struct Emulator;
struct GcrDisk;

void WriteBackDisk(Emulator& e, bool evenWhileTurning = false);

// Puts a disk into drive 8 (media/drive_trap.h's InsertDisk), once what was
// written to the disk going out is saved; null takes it out.
void AttachDisk(Emulator& e, std::shared_ptr<D64Disk> disk, bool writeProtected = false,
                std::shared_ptr<const GcrDisk> tracks = nullptr);
