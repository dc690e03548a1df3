// The 1541 disk drive: a 6502 at 1,000,000 Hz on the processor core of cpu/,
// bound to the drive's own bus, with two 6522 VIAs (drive/via.h) and the head
// over a GCR disk (drive/disk_head.h).
//
// The drive's bus: the address's A15 selects the 16 KB DOS ROM ($8000-$FFFF,
// the ROM seen twice, at $8000 and $C000); below it A13-A14 are not decoded,
// so $0000-$1FFF repeats up to $7FFF. In that block 2 KB of RAM sits at
// $0000-$07FF and is seen three times up to $17FF, VIA 1 at $1800 and VIA 2
// at $1C00, each repeating its 16 registers through its 1 KB.
//
// The wiring: both VIAs' IRQ outputs on the processor's IRQ; VIA 2's port A
// is the byte latch (read) and the write latch (write); its port B drives the
// stepper (PB0-1), the motor (PB2), the LED (PB3) and the speed zone (PB5-6)
// and reads write protect (PB4) and SYNC (PB7); byte ready pulses its CA1
// and, while CA2 (SOE) is high, the processor's SO pin, so the DOS's BVC *
// loops see every byte; CB2 sets the head's read/write mode. VIA 1's port B
// is the serial bus: PB0 DATA IN, PB1 DATA OUT, PB2 CLOCK IN, PB3 CLOCK OUT,
// PB4 ATN acknowledge, PB5-6 the device number jumpers (both closed: device
// 8), PB7 ATN IN; ATN IN also drives CA1. The inputs read 1 while their line
// is pulled low; an output bit at 1 pulls its line low through the 7406
// inverters. DATA is also pulled low while ATN IN and ATN acknowledge differ
// (an XOR gate), so that a drive answers ATN in hardware before its DOS runs.
//
// Time: the drive runs whole instructions; after each the VIAs and the head
// are stepped by its cycles, so a byte-ready pulse and a VIA interrupt are
// seen at the next instruction boundary. The machine's cycles (1,014,000 a
// second) are turned into drive cycles (1,000,000 a second) by DriveCatchUp
// with the ratio 500/507 kept exactly: the remainder is carried in the record.
// On the exact board the same drive runs cycle by cycle instead
// (drive/drive_cycles.h): the bus below, the VIAs and the head are shared.
//
// A jam opcode hangs the drive's processor as it hangs a 6502: it goes no
// further and takes no interrupt until the drive is reset, while its clock,
// the VIAs, the head and the serial lines it holds run on as they are.
// The machine beside it goes on (DriveJammed lets the front end say so).
//
// Calling order: DriveBuild once (the decode table), DriveReset at power-on,
// DriveSetOutsidePulls whenever another device's serial outputs change,
// DriveCatchUp with the machine's cycle before anything looks at the drive.
#pragma once

#include <cstdint>
#include <memory>

#include "cpu/opcode_table.h"
#include "drive/drive_state.h"
#include "drive/gcr_disk.h"

struct DriveBus;

// The serial bus lines, one bit each in the masks of lines pulled low.
enum SerialLine : uint8_t {
    kSerialAtn = 1,
    kSerialClock = 2,
    kSerialData = 4,
};

// Where the processor stood when it last jumped back to an address: its
// registers, the drive's event count and its RAM write log's length then
// (DriveLoops).
struct DriveLoopMark {
    uint16_t pc = 0;
    uint8_t a = 0, x = 0, y = 0, sp = 0, status = 0;
    uint32_t events = 0;
    uint64_t writes = 0;
    int64_t cycle = 0;
};

// The idle loop finder. `events` counts what could make the processor's
// next pass through a loop differ from its last other than its RAM: a VIA
// register taking a new value, a read of a timer or of the interrupt flags,
// a pending interrupt, a byte from the head, a new level on the serial
// lines, a new disk. RAM writes that change a byte go to a log (address and
// old value). A jump back to a marked address with the same registers, no
// event and every logged byte back at its old value finds the drive's whole
// state as it was at the mark, but for the time and the timers' counts: the
// loop will repeat exactly, pass after pass, until an event. Whole passes
// are then skipped, the clock and the timers moved on arithmetically, up to
// the cycle a timer would raise its flag or the run's end. Not saved: a
// loaded state starts a new search.
struct DriveLoops {
    static constexpr int kMarks = 8;
    static constexpr int kLogSize = 256;    // a power of two
    static constexpr int kMostChecked = 64;  // longer logs are not compared
    DriveLoopMark marks[kMarks];
    uint32_t events = 0;
    uint8_t next = 0;
    uint64_t writes = 0;  // RAM writes logged since power-on
    uint16_t logAddress[kLogSize] = {};
    uint8_t logOld[kLogSize] = {};
    uint64_t skippedCycles = 0;  // drive cycles skipped so far, for measuring
    bool skipping = true;        // false: every instruction is run (for comparing)
};

// The drive with what is not saved: its ROM, its disk, its decode table, the
// idle loop finder.
struct Drive {
    DriveState state{};
    uint8_t rom[kDriveRomSize]{};
    std::unique_ptr<GcrDisk> disk;  // null: no disk in the drive
    OpcodeTable<DriveBus> opcodes{};
    DriveLoops loops;
    bool romLoaded = false;  // a DOS ROM image was read into rom
};

struct DriveBus {
    Drive* d;

    CpuState& Cpu() const { return d->state.cpu; }
    const OpcodeTable<DriveBus>& Opcodes() const { return d->opcodes; }
    uint8_t Read(uint16_t address) const;
    void Write(uint16_t address, uint8_t value) const;
    uint8_t ReadZeroPage(uint8_t address) const { return d->state.ram[address]; }
    uint8_t& LastNmiLines() const { return d->state.lastNmiLines; }
    // The processor hangs on the jam: it stays at the opcode, one cycle at a
    // time, whatever is pending (DriveRun holds its interrupts back).
    void Jam() const {
        d->state.jammed = 1;
        --d->state.cpu.PC;
    }
};

// Builds the decode table; once per Drive.
void DriveBuild(Drive& d);
// Power-on: RAM cleared, VIAs and head reset, the processor through the ROM's
// reset vector. The machine's clock starts counting from machineCycle.
void DriveReset(Drive& d, int64_t machineCycle);

// Runs the drive for `cycles` of its own cycles (whole instructions; what is
// run beyond them is owed back on the next call). Allocates nothing.
void DriveRun(Drive& d, int cycles);
// Brings the drive up to the machine's cycle machineCycle. A jump of more
// than a second forward (a state loaded, a counter set) runs one second; a
// jump back runs nothing.
void DriveCatchUp(Drive& d, int64_t machineCycle);
// The exact board's 985,248 Hz: 31,250 drive cycles per 30,789 machine
// cycles, the remainder carried exactly in `fraction`. The drive cycles due
// at machineCycle (-1: none, the clock did not move on), the record's clock
// moved there; for the per-cycle drive (drive/drive_cycles.h).
constexpr uint64_t kExactDriveRatioDrive = 31250;
constexpr uint64_t kExactDriveRatioMachine = 30789;
int DriveExactCyclesDue(DriveState& s, int64_t machineCycle);

// Shared with the per-cycle drive (drive/drive_cycles.h): the processor has
// just jumped back to its PC (the idle loop finder, which may skip passes out
// of s.owed); a byte came ready under the head (VIA 2's CA1 pulses, latching
// the byte), returning whether SOE lets it reach the SO pin.
void DriveJumpedBack(Drive& d);
bool DriveByteReady(Drive& d);

// Whether a record read from a file can be run: every field the drive uses
// as a count, a position or a switch within its range, and no more drive
// cycles owed than an instruction and an interrupt can leave.
bool DriveStateValid(const DriveState& s);

// A disk put in (null: taken out) while the drive may be running.
void DriveInsertDisk(Drive& d, std::unique_ptr<GcrDisk> disk);
// The record was replaced (a state loaded): the idle loop search starts anew.
void DriveStateReplaced(Drive& d);

// The lines the drive itself pulls low: CLOCK OUT, DATA OUT, and DATA by the
// ATN acknowledge gate. The other devices' pulls (outsidePulls) are not in it.
uint8_t DrivePulls(const DriveState& s);
// The other devices' pulls (SerialLine bits); ATN reaches VIA 1's CA1.
void DriveSetOutsidePulls(Drive& d, uint8_t pulls);

// The LED (VIA 2 PB3) and the motor.
inline bool DriveLed(const DriveState& s) { return (s.via2.orb & s.via2.ddrb & 0x08) != 0; }
inline bool DriveMotor(const DriveState& s) { return s.head.motor != 0; }
// The processor ran a jam opcode and hangs until a reset.
inline bool DriveJammed(const DriveState& s) { return s.jammed != 0; }
// The track under the head, in half-tracks from track 1 (0 = track 1).
inline int DriveHalfTrack(const DriveState& s) { return s.head.halfTrack; }
