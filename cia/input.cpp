// Placeholder: keyboard and joystick input are being written.
#include "cia/input.h"

#include "core/machine.h"

void ResetInputState(InputState& input) { input = InputState{}; for (auto& c : input.matrix.keyColumns) c = 0xFF; }
void PressMatrixKey(InputState&, int) {}
void ReleaseMatrixKey(InputState&, int) {}
void HostKeyPressed(InputState&, int) {}
void HostKeyReleased(InputState&, int) {}
void SetJoystickBit(InputState&, int, uint8_t) {}
void ClearJoystickBit(InputState&, int, uint8_t) {}
void PollKeyboard(Machine&) {}
