// The serial bus between the machine and the real 1541 (drive/drive.h):
// ATN, CLOCK and DATA are open-collector lines, each low while any device
// pulls it (a wired AND of the outputs). The machine pulls through CIA2's
// port A, bit 3 ATN OUT, bit 4 CLOCK OUT, bit 5 DATA OUT (a 1 pulls the line
// low through the 7406 inverters), and reads CLOCK IN on bit 6 and DATA IN on
// bit 7 (1 while the line is high).
//
// The drive runs behind the machine and is caught up lazily: before every
// access to CIA2's port A it is brought up to the machine's cycle of that
// instruction, so it sees a write and answers a read as of that moment; in
// between, the machine step catches it up every couple of thousand cycles.
// Nothing else of the machine sees the drive, so the lag cannot be observed.
// That is the line board's drive, in whole instructions; the exact board
// catches its per-cycle drive up to the very cycle of each access itself
// (core/exact_bus.cpp, drive/drive_cycles.h).
#pragma once

#include <cstdint>

#include "cia/cia_state.h"

struct DriveState;
struct Machine;

// The lines the machine pulls low (SerialLine bits of drive/drive.h).
uint8_t MachineSerialPulls(const CiaState& cia2);

// SetRealDrive (core/board.h) puts the drive on the bus or takes it off.
void CatchUpRealDrive(Machine& m);
// Brings the drive up to the cycle of the access to CIA2's port A the
// processor is making within its instruction (its last cycle; for a
// read-modify-write the read two cycles before, the writes after it).
void CatchUpRealDriveForAccess(Machine& m, bool write);
// A state's drive record: the real drive on the bus, exactly as saved.
void LoadRealDrive(Machine& m, const DriveState& record);

// CIA2 port A as read: the chip's outputs with the serial lines on bits 6
// and 7, pulled by the machine itself and, while it is on the bus, the real
// drive (brought up to the access first).
uint8_t ReadSerialPort(Machine& m);
// After a write to CIA2's port A: the drive sees the machine's new outputs.
void SerialPortWritten(Machine& m);
