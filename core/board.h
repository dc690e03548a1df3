// The machine as the application that owns it uses it, and nothing more:
// run a frame, start cold (core/driver.h), put in the ROM images, read and
// write RAM as the KERNAL's routines leave it, send the processor to a
// program, hold RESTORE, take the picture, hand the sound store to the
// device and bring the SID up to date for it (core/sound.h), put the real
// drive on the bus and see what it shows. The application reaches the
// board only through these, the media services (media/) and the input
// matrix (input/), so that a second model of the machine can stand behind
// the same functions: each dispatches once per call, never per cycle.
//
// Flags the machine sets for its owner during a frame (an emulation error
// and its text, the exit-code port's value, the drive slot's message and
// activity, the SID's sound store) are read after the frame, through the
// functions here and in media/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/driver.h"
#include "core/sound.h"

struct AudioOutput;
struct Machine;

// The board a cold start builds: the line machine, or the exact PAL C64
// with the original 6526 CIAs or with the 6526A (core/exact_bus.h).
enum BoardModel : uint8_t {
    kBoardLine = 0,
    kBoardC64 = 1,
    kBoardC64C = 2,
};
// The board the next cold start builds; a machine switch takes effect with
// a reset, as on hardware. The board running now.
void SetBoardModel(Machine& m, uint8_t model);
uint8_t NextBoardModel(const Machine& m);
uint8_t RunningBoardModel(const Machine& m);
// The SID the exact board's next cold start builds: the board's own (the
// 6581 on the C64, the 8580 on the C64C) or either chip on either board.
// The line board keeps its own SID whatever the choice.
enum SidChoice : uint8_t {
    kSidOfBoard = 0,
    kSidChoice6581 = 1,
    kSidChoice8580 = 2,
};
void SetSidChoice(Machine& m, uint8_t choice);
uint8_t NextSidChoice(const Machine& m);

// An emulation error stopped the machine (RunFrame returned Error), and
// what it was. A cold start clears it.
bool EmulationFailed(const Machine& m);
const std::string& EmulationErrorText(const Machine& m);
// The owner's request to end the program, kept with the machine's run
// flags until the run loop sees it; a cold start clears it too.
void RequestQuit(Machine& m);
bool QuitRequested(const Machine& m);

// The exit-code port: while on, a program's write to $D7FF ends the frame
// and is kept for the owner (-1 until one); while off, $D7FF is only the
// SID mirror it is on the real machine.
void UseExitCodePort(Machine& m, bool on);
int ExitCodePortValue(const Machine& m);

// The processor's cycle counter: the clock a paste's events are spaced by.
// A state load can set it to any value.
int64_t CycleCount(const Machine& m);

// The ROM images the next cold start copies into memory (a short image
// fills the start of its ROM, the rest stays zero), and the character
// generator as it is in the machine, for drawing its characters on the host.
void SetRomImages(Machine& m, std::vector<uint8_t> basic, std::vector<uint8_t> characters,
                  std::vector<uint8_t> kernal);
std::span<const uint8_t> CharacterRom(const Machine& m);

// RAM as the processor sees it with the KERNAL banked in.
uint8_t PeekRam(const Machine& m, uint16_t address);
uint16_t PeekRamWord(const Machine& m, uint16_t address);
void PokeRam(Machine& m, uint16_t address, uint8_t value);
void PokeRamWord(Machine& m, uint16_t address, uint16_t value);  // low byte first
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

// The SID's output store (sid/audio_output.h), which the application opens
// and closes the audio device on and feeds the frame's samples from; and
// the mark the SID's record keeps of an open device.
AudioOutput& SoundOutput(Machine& m);
void SoundDeviceOpened(Machine& m);
// The rate the running board's sound asks of the device: 22,500 Hz on the
// line board (its box filter is made for it), the device's own on the exact
// board (its resampler takes the rate the device opened with) as 0.
int WantedSoundRate(const Machine& m);

// The running board's frame: `cycles` of a clock of `cyclesPerSecond`.
// The line board's 20,280 of 1,014,000 (20 ms), the exact board's 19,656
// of 985,248 (50.125 frames a second). The application paces by it.
struct FrameLength {
    int64_t cycles;
    int64_t cyclesPerSecond;
};
FrameLength BoardFrameLength(const Machine& m);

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
// Drive 8 becomes the real drive (reset, in step from this cycle) or leaves
// the bus. While it is on the bus the drive trap stays out.
void SetRealDrive(Machine& m, bool on);
// Whether the real drive has a DOS ROM, a disk under its head.
bool RealDriveHasRom(const Machine& m);
bool RealDriveHasDisk(const Machine& m);
