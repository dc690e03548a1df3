// Drive 8 served from a disk image, without emulating the 1541: the
// KERNAL's LOAD is caught where it jumps through its vector at $0330, and
// when the device asked for ($BA) is 8 the load is done here, as the
// KERNAL's serial load would leave things, and the routine returns to
// LOAD's caller.
//
// What the KERNAL's load does and this does too: the verify flag ($93) from
// A, the status ($90) cleared; the name from $BB/$BC, $B7 bytes long ("0:"
// and anything from a ',' on are the drive's and left out); secondary
// address ($B9) 0 loads to the address in X/Y ($C3/$C4), any other to the
// file's own; bytes are stored (or compared, for VERIFY, setting status bit
// 4 on a difference) through the memory map as the KERNAL's STA ($AE),Y
// does; then status $40 (end of file), $AE/$AF and X/Y the address after the
// last byte, carry clear. "$" (or "$:PATTERN") loads the directory listing
// the drive makes; '*' and '?' match as on the drive, "*" alone the first
// file. A missing name returns error 8, no such file error 4 with status
// $42, both with carry set and the error number in A.
//
// Not done: the "SEARCHING FOR" and "LOADING" lines, the drive's own error
// channel, saving, the STOP key; a load never takes time. Bytes that would
// lie beyond $FFFF are dropped. A file whose sectors leave the disk or loop
// loads nothing and returns error 4, with the reason in the status bar.
#pragma once

#include <memory>

struct D64Disk;
struct Machine;
struct C64Bus;

// Puts a disk into drive 8, or takes it out (null).
void AttachDisk(Machine& m, std::shared_ptr<const D64Disk> disk);

// The trap itself, in the opcode table while a disk is in: JMP (indirect).
void DriveTrapJmpIndirect(C64Bus bus);
