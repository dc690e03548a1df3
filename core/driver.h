// The emulation driver: power-on, the machine step and the run loop.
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

// Start-up after the Machine exists: settings, program folder, main window,
// then the run loop. Returns the process exit status.
int StartUp(Machine& m);
int RunLoop(Machine& m);
bool MachineStep(Machine& m);
// Cold start. False when the audio output could not be opened; the message box
// has been shown and the quit bit set.
bool PowerOn(Machine& m);
// Input state, key maps, palette and frame buffer back to their start.
void ResetInput(Machine& m);
// Sets the error bit with a description.
void RaiseError(Machine& m, const std::string& text);
