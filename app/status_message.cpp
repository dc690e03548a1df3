#include "app/status_message.h"

#include "core/machine.h"

void SetStatusMessage(Machine& m, const std::string& text) { m.host.SetStatusText(0, text, false); }
