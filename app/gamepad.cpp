// Game controllers play the joystick of the chosen port, beside the keyboard
// joystick: the port sees the lines either of them pulls.
#include "app/window_commands.h"
#include "core/driver.h"
#include "app/status_message.h"
#include "core/machine.h"
#include "input/input.h"

void PollGamepad(Machine& m) {
    const GamepadState pad = m.host.PollGamepad();
    if (!pad.message.empty()) SetStatusMessage(m, pad.message);
    SetPadJoystick(m.input, m.front.settings.joystickPort, pad.bits);
}
