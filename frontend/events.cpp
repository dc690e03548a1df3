// Placeholder: the event handling is being written.
#include "core/machine.h"
#include "frontend/frontend.h"

void HandleEvents(Machine&) {}
void RunMenuCommand(Machine&, int) {}
void SetJoystickKey(Machine&, int, const std::string&) {}
