// The 6502 functional test: every documented instruction, addressing mode
// and flag, run on CpuStep behind the project's memory map to its success
// trap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/memory.h"
#include "cpu/cpu.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint16_t kStart = 0x0400;
constexpr uint16_t kSuccessTrap = 0x3469;

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", value);
    return text;
}

TEST(FunctionalTest, RunsToTheSuccessTrap) {
    const std::vector<uint8_t> image =
        ReadBinaryFile(TestMachine::SharedRomFolder() + "../testprogs/6502_functional_test.bin");
    ASSERT_EQ(image.size(), 65536u);
    // The image keeps its zero page from $0A on: the processor port bytes
    // $0000/$0001 are not part of the test.
    ASSERT_EQ(image[0], 0);
    ASSERT_EQ(image[1], 0);

    TestMachine t("");
    Machine& m = *t;
    PowerOnMemory(m);
    BuildOpcodeTable(m);
    std::memcpy(m.memory.ram, image.data(), image.size());
    WriteMemory(m, 0x0001, 0x00);  // port value 0: RAM everywhere, as the image's own byte says
    for (uint8_t code : m.memory.bankConfig) ASSERT_EQ(code, kRegionRam);
    m.cpu.PC = kStart;

    // A failed check loops on itself (JMP *), so a step that leaves PC
    // unchanged is a trap; the test takes about 30 million instructions.
    uint16_t previous = 0;
    long steps = 0;
    do {
        previous = m.cpu.PC;
        CpuStep(m);
    } while (m.cpu.PC != previous && ++steps < 100'000'000);

    EXPECT_EQ(m.cpu.PC, kSuccessTrap) << "trapped at " << Hex(m.cpu.PC) << " after " << steps
                                      << " instructions (see the listing for that address)";
    EXPECT_EQ(m.runFlags, 0u);
    EXPECT_EQ(m.memory.ram[1], 0x00) << "the test wrote the processor port";
    for (uint8_t code : m.memory.bankConfig) EXPECT_EQ(code, kRegionRam);
}

}  // namespace
