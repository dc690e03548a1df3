// The status bar's message field, for the file commands and the application.
#pragma once

#include <string>

struct Machine;

// Status bar field 0 (messages), left-aligned.
void SetStatusMessage(Machine& m, const std::string& text);
