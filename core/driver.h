// The emulation driver: power-on and the machine step. (The run loop with its
// error dialog belongs to the application.)
//
// One machine step, drawn once:
//
//   CpuStep ──> n cycles (interrupt entry + instruction + extra cycles)
//     the SID is owed the n cycles (it is clocked when a register is read or
//     written, and at the frame end while heard: core/sound.h)
//   VicRun(n)      the VIC-II's n cycles in a row, stopping after a line start;
//                  at the start of line 0 it calls EndFrame, which makes the
//                  frame's sound, presents, paces and handles the host's
//                  events and menu commands
//   CiaAdvanceTimers(CIA1, n)
//   CiaAdvanceTimers(CIA2, n)
#pragma once

#include <string>

struct Machine;

// False when the step raised an emulation error.
bool MachineStep(Machine& m);
// Cold start. False when there is no audio device: the machine runs without
// sound (core/sound.h).
bool PowerOn(Machine& m);
// Input state, key maps, palette and frame buffer back to their start.
void ResetInput(Machine& m);
// Status bar field 0 (messages), left-aligned.
void SetStatusMessage(Machine& m, const std::string& text);
// Sets the error bit with a description.
void RaiseError(Machine& m, const std::string& text);
