// Drive 8 without a drive: the disk image in it, what the drive keeps
// between calls (open channels, its error channel: media/drive_dos.h), and
// the hook through which the KERNAL's device-8 routines are served from that
// image (media/drive_trap.h). While a disk is in, the JMP (indirect) entry of
// the opcode table is replaced by the trap, which looks at where the jump
// goes and otherwise jumps as usual; with no disk the table is exactly as
// built, so the processor pays nothing.
//
// The image is host state: it stays in over a reset and a state load, and
// is not saved. The drive itself resets with the machine (the serial bus
// carries the reset line), closing its channels.
//
// The same disk lies under the real drive's head as GCR tracks (Machine::
// realDrive): formatted from the sectors for a .d64, as the file has them
// for a .g64. `sectors` is disk->bytes as those tracks last held them, so
// that what either drive wrote can be carried over to the other.
//
// Between frames the front end reads three things here and clears them:
// `imageChanged`, set whenever the machine wrote to the disk (SAVE, a file
// closed after writing, scratch, rename, format, validate), after which the
// image file is written back (media/disk_write_back.h); and `activity`, a
// count of the KERNAL calls and bytes the drive served, nonzero while it is
// busy; and `message`, what the drive has to tell the user (a file whose
// sectors leave the disk), for the status bar.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cpu/opcode_table.h"

struct D64Disk;
struct DriveDos;
struct Machine;
struct C64Bus;

constexpr uint8_t kOpcodeJmpIndirect = 0x6C;

struct DriveSlot {
    std::shared_ptr<D64Disk> disk;  // null: the drive is empty
    bool writeProtected = false;    // the image file can't be written: "26,WRITE PROTECT ON"
    bool imageChanged = false;      // the machine wrote to disk->bytes since the front end last cleared this
    bool gcrImage = false;          // the image file is a .g64: it is written back from the tracks
    std::vector<uint8_t> sectors;   // disk->bytes as the real drive's tracks last held them
    uint32_t activity = 0;          // calls and bytes served since the front end last cleared this
    std::string message;            // for the status bar; the front end shows it after the frame and clears it
    bool resetPending = true;       // the drive resets (channels closed, message 73) at its next call
    bool printing = false;          // the trap runs the KERNAL's CHROUT for its LOAD or SAVE lines
    std::shared_ptr<DriveDos> dos;  // channels and error channel; made at the first call
    ExecuteFn<C64Bus> trap = nullptr;         // takes JMP (indirect)'s place while a disk is in
    ExecuteFn<C64Bus> jmpIndirect = nullptr;  // JMP (indirect) as the table has it, which the trap calls
};

// Puts the trap into the opcode table or takes it out, as the slot says, and
// resets the drive. Called whenever the disk changes and at every power-on.
void InstallDriveTrap(Machine& m);
