// The fixture images tools/make_test_images.py writes at build time, and
// beside them the bytes each file in them must load as.
#pragma once

#include <string>
#include <vector>

#include "tests/support/test_machine.h"

// TOVIK_IMAGE_DIR is a macro the build has to define, or nothing that includes this compiles.
inline std::string FixturePath(const std::string& name) { return std::string(TOVIK_IMAGE_DIR) + "/" + name; }
// Reads the file anew on each call, so the caller owns the bytes and may write them elsewhere
// under another name.
inline std::vector<uint8_t> ImageBytes(const std::string& name) { return ReadBinaryFile(FixturePath(name)); }

// The hostile fixtures: each refused with the message's start.
struct HostileImage {
    // The test's copy keeps this name, because the expected message repeats it.
    const char* file;
    // Compared with starts_with, so it may stop early: for truncated.d64 it ends after the byte
    // count and leaves the rest of the text open.
    const char* messageStart;
};
// The refusal test copies and loads the rows one by one, so a new row needs a fixture of exactly
// that name.
inline constexpr HostileImage kHostileImages[] = {
    {"truncated.d64", "Not a disk image: truncated.d64: it has 173,848 bytes"},
    {"empty.d64", "Not a disk image: empty.d64: it has 0 bytes"},
    {"dir_loop.d64", "Not a disk image: dir_loop.d64: the directory loops back to track 18, sector 1"},
    {"dir_outside.d64", "Not a disk image: dir_outside.d64: the directory leads to track 50, sector 3"},
    {"chain_loop.d64", "Not a disk image: chain_loop.d64: \"LOOP\": the file's sectors loop back to track 1, sector 0"},
    {"chain_outside.d64", "Not a disk image: chain_outside.d64: \"FAR\": the file leads to track 36, sector 0"},
    {"chain_bad_sector.d64", "Not a disk image: chain_bad_sector.d64: \"BAD\": the file leads to track 25, sector 18"},
    {"past_end.t64", "Not a tape image: past_end.t64: entry 1 starts past the end of the file"},
    {"backwards.t64", "Not a tape image: backwards.t64: entry 1 ends before it starts"},
    {"short_directory.t64", "Not a tape image: short_directory.t64: its directory of 1 entries runs past"},
    {"not_tape.t64", "Not a tape image: not_tape.t64: it does not start with the \"C64\" signature"},
    {"bad_signature.p00", "Not a P00 file: bad_signature.p00: it does not start with the \"C64File\" signature"},
    {"short.p00", "Not a P00 file: short.p00: it has 27 bytes"},
};
