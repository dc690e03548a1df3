// Placeholder: the main window is being written.
#include "core/machine.h"
#include "frontend/frontend.h"

bool OpenMainWindow(Machine&) { return true; }
void ReadStartupSettings(Machine&) {}
void SetStatusMessage(Machine& m, const std::string& text) { m.host.SetStatusText(0, text, false); }
