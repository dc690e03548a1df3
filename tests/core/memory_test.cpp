#include <gtest/gtest.h>

#include "core/memory.h"
#include "tests/support/test_machine.h"

TEST(MemoryMap, PlaceholderBuilds) {
    TestMachine t;
    PowerOnMemory(*t);
    EXPECT_EQ(t->memory.ram[1], 0x37);
}
