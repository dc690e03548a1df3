// The key map as a text for the user: which host key types which C64 key.
#pragma once

#include <string>

// A table in plain text, one key a line, for a fixed-width font (UTF-8).
std::string KeyMapText();
