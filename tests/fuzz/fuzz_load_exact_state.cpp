// libFuzzer target: see fuzz::LoadExactStateInput in fuzz_bodies.h.
#include "tests/fuzz/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::LoadExactStateInput(data, size);
    return 0;
}
