// Drive 8 without a drive: the disk image in it, and the hook through which
// the KERNAL's LOAD is served from that image (files/drive_trap.h). While a
// disk is in, the JMP (indirect) entry of the opcode table is replaced by
// the trap, which looks at the jump's pointer and otherwise jumps as usual;
// with no disk the table is exactly as built, so the processor pays nothing.
// The image is host state: it stays in over a reset and a state load, and
// is not saved.
#pragma once

#include <memory>

#include "cpu/opcode_table.h"

struct D64Disk;
struct Machine;
struct C64Bus;

constexpr uint8_t kOpcodeJmpIndirect = 0x6C;

struct DriveSlot {
    std::shared_ptr<const D64Disk> disk;  // null: the drive is empty
    ExecuteFn<C64Bus> trap = nullptr;         // takes JMP (indirect)'s place while a disk is in
    ExecuteFn<C64Bus> jmpIndirect = nullptr;  // JMP (indirect) as the table has it, which the trap calls
};

// Puts the trap into the opcode table or takes it out, as the slot says.
// Called whenever the disk changes and after every build of the table.
void InstallDriveTrap(Machine& m);
