// Replaying what a fuzz target found: every file of
// tests/fuzz/regressions/TARGET through the target's own code, so that the
// normal suite (and its sanitizer build) runs them too.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/support/test_machine.h"

namespace fuzz {

template <class Body>
void ReplayRegressions(const char* target, Body body) {
    const std::filesystem::path folder = std::filesystem::path(TOVIK_SOURCE_DIR) / "tests/fuzz/regressions" / target;
    if (!std::filesystem::is_directory(folder)) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        const std::vector<uint8_t> input = ReadBinaryFile(entry.path().string());
        body(input.data(), input.size());
    }
}

}  // namespace fuzz
