// libFuzzer target: see fuzz::DriveInput in image_fuzz_bodies.h.
#include "tests/fuzz/image_fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::DriveInput(data, size);
    return 0;
}
