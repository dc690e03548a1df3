// Game controllers play the joystick of the chosen port, beside the keyboard
// joystick: the port sees the lines either of them pulls.
#include "app/window_commands.h"
#include "core/board.h"
#include "app/status_message.h"
#include "app/emulator.h"
#include "input/input.h"

void PollGamepad(Emulator& e) {
    const GamepadState pad = e.host.PollGamepad();
    if (!pad.message.empty()) SetStatusMessage(e, pad.message);
    SetPadJoystick(e.machine.input, e.front.settings.joystickPort, pad.bits);
}
