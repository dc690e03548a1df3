// State files as the user saves and loads them: the running board's state
// (files/save_state.h for the line machine, files/exact_save_state.h for the
// exact C64) written to or read from a file through the host, the state
// dialog's folder remembered. A load takes either board's state and makes
// the machine the state's board.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Emulator;

// Both return the bytes written or read, 0 on failure with a message for the
// status bar in `error` (the file's name and the system's reason). A failed
// save leaves an older file of that name whole; a failed load leaves the
// machine as it was.
std::size_t SaveState(Emulator& e, const std::string& path, std::string* error = nullptr);
std::size_t LoadState(Emulator& e, const std::string& path, std::string* error = nullptr);
// The same for a state file's bytes already read from `path`. `mediaRefused`,
// when given, tells a state refused for a medium it names (missing, changed,
// of another type) from bytes that are no state the machine can take.
std::size_t LoadStateFrom(Emulator& e, const std::string& path, const std::vector<uint8_t>& bytes,
                          std::string* error = nullptr, bool* mediaRefused = nullptr);
