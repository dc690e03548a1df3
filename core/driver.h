// The emulation driver: power-on, the machine step and the frame.
//
// The machine is run a frame at a time and returns; everything outside the
// emulated machine (the frame's picture and sound, pacing, window events and
// menu commands, resets, state files, the paste queue) happens in the
// application between two frames:
//
//   host  <──>  app/ (RunLoop, EndFrame)  <──>  core/ RunFrame
//   events,     picture, sound to the          MachineStep until the VIC-II
//   picture,    device, pacing, commands,      ends line 311, an emulation
//   device      Reset, Load/Save State         error, or a cycle limit
//
// One machine step, drawn once:
//
//   CpuStep ──> n cycles (interrupt entry + instruction + extra cycles)
//     the SID is owed the n cycles (it is clocked when a register is read or
//     written, and at the frame end while heard: core/sound.h)
//   VicRun(n)      the VIC-II's n cycles in a row, stopping after a line start;
//                  the start of line 0 marks the frame as ended
//   CiaAdvanceTimers(CIA1, n)
//   CiaAdvanceTimers(CIA2, n)
//
// Between two steps every chip has run the same cycles, so a state saved
// there (between frames, or between instructions) holds everything the
// machine needs to go on: the rest is derived when it is loaded.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

struct Machine;

// False when the step raised an emulation error.
bool MachineStep(Machine& m);

// Why RunFrame returned.
enum class FrameResult {
    Ended,      // the frame is complete: the VIC-II has started line 0
    Error,      // an emulation error (Machine::errorText)
    DebugPort,  // a write to the exit-code port (Machine::debugPortOn)
    CycleLimit, // maxCycles ran out first
};

// Steps the machine until the frame ends, an error happens, the exit-code
// port is written, or at least maxCycles have run. It always returns after a
// whole instruction. The frame's end is taken in the instruction in which
// line 0 starts.
FrameResult RunFrame(Machine& m, int64_t maxCycles = std::numeric_limits<int64_t>::max());
// Why a frame stops, once a step saw its end, an error or the exit-code
// port: the error first, then the port (its flag cleared), else the frame's
// end (cleared). Both boards' frame loops end through it.
FrameResult TakeFrameStop(Machine& m);

// Cold start of the emulated machine from the ROM images in
// Machine::romImages: memory, processor, chips, input; the SID's audio output
// cleared of owed cycles. Calls no host (the application's PowerOn wraps it).
void ColdStart(Machine& m);
// The input matrix and its sources, the palette and the frame buffer back
// to their start (the owner returns its side of the keyboard beside it).
void ResetInput(Machine& m);
// Sets the error bit with a description.
void RaiseError(Machine& m, const std::string& text);
