// Opening a file named on the command line or dropped on the window: a state
// file is loaded as "Load State" does, anything else (a .crt cartridge
// image too) as "Load..." does (autostart as checked, and into the recent
// list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct Emulator;

// Frames from power-on until the KERNAL is at its READY prompt (the free and
// the original KERNAL both, with room to spare); a program loaded earlier
// would be wiped by the start-up, and its RUN typed before anyone listens.
constexpr uint64_t kStartupFrames = 150;

// A state file is recognised by its size of exactly one state or by the
// extension ".bin" (any case); with its bytes, also by the media record
// that ends the longer formats.
bool IsStateFile(const std::string& path, std::size_t size);
bool IsStateFile(const std::string& path, std::span<const uint8_t> bytes);

// Opens the file now; a file that can't be opened is reported in the status
// bar. False when nothing was loaded.
bool OpenFile(Emulator& e, const std::string& path);
// Opens it from the event handling of a later frame: a state at the next
// one, a program once kStartupFrames more frames have ended.
void QueueOpen(Emulator& e, const std::string& path);
void OpenPendingFile(Emulator& e);
