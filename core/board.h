// The machine as the application that owns it uses it, and nothing more:
// run a frame, start cold, read and write RAM as the KERNAL's routines
// leave it, send the processor to a program, hold RESTORE, take the
// picture, and see what the real drive shows. The application reaches the
// board only through these, the media services (media/) and the input
// matrix (input/), so that a second model of the machine can stand behind
// the same functions: each dispatches once per call, never per cycle.
//
// Flags the machine sets for its owner during a frame (Machine::runFlags,
// errorText, the drive slot's message and activity, the SID's sound store)
// are read after the frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/driver.h"

struct Machine;

// RAM as the processor sees it with the KERNAL banked in.
uint8_t PeekRam(const Machine& m, uint16_t address);
uint16_t PeekRamWord(const Machine& m, uint16_t address);
// Bytes into RAM from `address` on; those that would lie beyond $FFFF are
// dropped.
void PokeRamBytes(Machine& m, uint16_t address, const uint8_t* bytes, std::size_t count);

// The processor goes on at `address` with its next instruction.
void JumpTo(Machine& m, uint16_t address);

// The RESTORE key: held pulls the NMI line (the processor takes the edge).
void HoldRestore(Machine& m, bool held);

// The frame buffer's visible part as the host shows it (kVisibleWidth x
// kVisibleHeight pixels, rows kFrameWidth apart), and the whole buffer back
// to black for the next frame.
const uint32_t* VisiblePicture(const Machine& m);
void ClearPicture(Machine& m);

// Drive 8 as the real 1541's front shows it: on the bus, the LED, the
// motor, its processor jammed, the head's half-track.
struct DriveFront {
    bool on = false;
    bool led = false;
    bool motor = false;
    bool jammed = false;
    int halfTrack = 0;
};
DriveFront RealDriveFront(const Machine& m);
// The real drive's DOS ROM (kDriveRomSize bytes; false for another size).
bool InsertDosRom(Machine& m, const uint8_t* bytes, std::size_t size);
// Whether the real drive has a DOS ROM, a disk under its head.
bool RealDriveHasRom(const Machine& m);
bool RealDriveHasDisk(const Machine& m);
