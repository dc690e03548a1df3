// Drive 8 served from a disk image, without emulating the 1541: the
// KERNAL's device routines (OPEN, CLOSE, CHKIN, CHKOUT, CLRCHN, CHRIN,
// CHROUT, GETIN, CLALL, LOAD, SAVE) are caught where a JMP (indirect) leads
// to their own code - the default targets of the vectors $031A-$0332 in the
// KERNAL's table at $FD30 - so the KERNAL's jumps through unhooked vectors
// and a hook's jump on through a vector's old value are caught alike, and a
// hook that never jumps on keeps the device. When the call is for device 8
// it is served from the image (the drive's side: media/drive_dos.h) as the
// KERNAL's serial routine would leave things, and the routine returns to its
// caller; otherwise the jump goes on as usual.
//
// LOAD as the KERNAL's serial load: the verify flag ($93) from A, the status
// ($90) cleared; the name from $BB/$BC, $B7 bytes long ("0:" and anything
// from a ',' on are the drive's and left out); secondary address ($B9) 0
// loads to the address in X/Y ($C3/$C4), any other to the file's own; bytes
// are stored (or compared, for VERIFY, setting status bit 4 on a difference)
// through the memory map as the KERNAL's STA ($AE),Y does; then status $40
// (end of file), $AE/$AF and X/Y the address after the last byte, carry
// clear. "$" (or "$:PATTERN") loads the directory listing the drive makes.
// A missing name returns error 8, no such file error 4 with status $42, both
// with carry set and the error number in A. Bytes that would lie beyond
// $FFFF are dropped. A file whose sectors leave the disk or loop loads
// nothing and returns error 4, with the reason left in the slot's message
// for the status bar.
//
// In direct mode (bit 7 of the message flag $9D) LOAD prints the KERNAL's
// "SEARCHING FOR NAME" and, once the file is found, "LOADING" or
// "VERIFYING", and SAVE "SAVING NAME", each on a line of its own, through
// the KERNAL's CHROUT run there and then, so the screen is the one the
// KERNAL leaves with a drive on the bus.
//
// SAVE sends the load address and the bytes from the pointer A names up to
// X/Y to channel 1. OPEN keeps the KERNAL's file table ($0259/$0263/$026D,
// count $98) and its errors 1, 2 and 6; the others look the file up there.
// The status ($90) is left as the KERNAL's serial routines leave it with a
// 1541: OPEN, CHKIN and CHKOUT clear it (so a file read to its end, status
// 64, doesn't leave a later read of channel 15 with nothing), CLOSE keeps
// it, a read adds 64 with a channel's last byte and 66 when it has nothing
// to send; a byte sent to a channel that isn't writing sets 128 (the drive
// doesn't take it). Which channel talks is kept per CHKIN: after CHKIN of
// the file on secondary address 15 the reads are the command channel's.
// Not done: the STOP key; nothing takes time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct D64Disk;
struct GcrDisk;
struct Machine;
struct C64Bus;

// Puts a disk into drive 8 without loading anything, or takes it out
// (null); what was written to the disk going out is the caller's to save
// first (app/disk_write_back.h). A write-
// protected disk refuses every write with "26,WRITE PROTECT ON" (give it for
// an image file that can't be written), in either drive. `tracks` is a .g64's
// disk as the file has it, for the real drive's head; without it the head
// gets the sectors formatted as the DOS writes them.
void InsertDisk(Machine& m, std::shared_ptr<D64Disk> disk, bool writeProtected = false,
                std::shared_ptr<const GcrDisk> tracks = nullptr);

// Drive 8's slot as the application looks at it between frames: a disk in,
// whether it refuses writes, the count of calls and bytes the drive served
// (it changes while the drive is busy), and the drive's message for the
// status bar, taken out of the slot (empty for none).
bool DiskInDrive(const Machine& m);
bool DiskWriteProtected(const Machine& m);
uint32_t DriveActivity(const Machine& m);
std::string TakeDriveMessage(Machine& m);

// The trap itself, in the opcode table while a disk is in: JMP (indirect).
void DriveTrapJmpIndirect(C64Bus bus);
