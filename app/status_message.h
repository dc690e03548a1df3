// The status bar's message field, for the file commands and the application.
#pragma once

#include <string>

struct Emulator;

// Status bar field 0 (messages), left-aligned.
void SetStatusMessage(Emulator& e, const std::string& text);
