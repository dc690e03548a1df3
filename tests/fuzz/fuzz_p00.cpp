// libFuzzer target: see fuzz::P00Input in image_fuzz_bodies.h.
#include "tests/fuzz/image_fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::P00Input(data, size);
    return 0;
}
