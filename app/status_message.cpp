#include "app/status_message.h"

#include "app/emulator.h"

void SetStatusMessage(Emulator& e, const std::string& text) { e.host.SetStatusText(0, text, false); }
