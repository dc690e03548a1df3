// The emulation driver: power-on and the machine step. (The run loop with its
// error dialog belongs to the application.)
//
// One machine step, drawn once:
//
//   CpuStep ──> n cycles (interrupt entry + instruction + extra cycles)
//     for each of the n cycles:
//       SidStep      (false on an audio failure: the step ends at once)
//       VicStep      (at the start of line 0 it calls EndFrame, which presents,
//                     paces and handles the host's events and menu commands)
//     (while sound or pacing is off SidStep does nothing, and VicRun takes
//      the cycles in a row, stopping after a line start)
//   CiaAdvanceTimers(CIA1, n)
//   CiaAdvanceTimers(CIA2, n)
#pragma once

#include <string>

struct Machine;

bool MachineStep(Machine& m);
// Cold start. False when the audio output could not be opened; the message box
// has been shown and the quit bit set.
bool PowerOn(Machine& m);
// Input state, key maps, palette and frame buffer back to their start.
void ResetInput(Machine& m);
// Status bar field 0 (messages), left-aligned.
void SetStatusMessage(Machine& m, const std::string& text);
// Sets the error bit with a description.
void RaiseError(Machine& m, const std::string& text);
