/*
 * Hands message text straight to the host's status bar, keeping no copy here.
 */
#include "app/status_message.h"

#include "app/app.h"
#include "app/emulator.h"

void SetStatusMessage(Emulator& e, const std::string& text) { e.host.SetStatusText(kStatusMessages, text, false); }
