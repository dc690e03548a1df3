// The 6502 functional test: every documented instruction, addressing mode
// and flag, run to its success trap on a flat 64 KB bus and behind the C64's
// memory map, and on a flat bus in per-cycle mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/c64_bus.h"
#include "core/machine.h"
#include "core/memory.h"
#include "cpu/cpu.h"
#include "tests/cpu/cycle_bus.h"
#include "tests/cpu/flat_bus.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint16_t kStart = 0x0400;
constexpr uint16_t kSuccessTrap = 0x3469;

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", value);
    return text;
}

std::vector<uint8_t> Image() {
    std::vector<uint8_t> image =
        ReadBinaryFile(TestMachine::SharedRomFolder() + "../testprogs/6502_functional_test.bin");
    // The image keeps its zero page from $0A on: the processor port bytes
    // $0000/$0001 are not part of the test.
    if (image.size() == 65536 && (image[0] != 0 || image[1] != 0)) image.clear();
    return image;
}

// A failed check loops on itself (JMP *), so a step that leaves PC
// unchanged is a trap; the test takes about 30 million instructions.
template <class M>
void RunToTrap(M& m) {
    m.cpu.PC = kStart;
    uint16_t previous = 0;
    long steps = 0;
    do {
        previous = m.cpu.PC;
        CpuStep(m);
    } while (m.cpu.PC != previous && ++steps < 100'000'000);
    EXPECT_EQ(m.cpu.PC, kSuccessTrap) << "trapped at " << Hex(m.cpu.PC) << " after " << steps
                                      << " instructions (see the listing for that address)";
}

TEST(FunctionalTest, RunsToTheSuccessTrapOnAFlatBus) {
    const std::vector<uint8_t> image = Image();
    if (image.empty()) GTEST_SKIP() << "no functional test image in " << TestMachine::SharedRomFolder() << "../testprogs/";
    ASSERT_EQ(image.size(), 65536u);
    auto m = std::make_unique<FlatMachine>();
    BuildOpcodeTable(*m);
    std::memcpy(m->ram, image.data(), image.size());
    RunToTrap(*m);
    EXPECT_EQ(m->jams, 0);
}

// The same behind the C64's memory map, all RAM: the binding passes every
// access through unchanged.
TEST(FunctionalTest, RunsToTheSuccessTrapOnTheC64Bus) {
    const std::vector<uint8_t> image = Image();
    if (image.empty()) GTEST_SKIP() << "no functional test image in " << TestMachine::SharedRomFolder() << "../testprogs/";
    ASSERT_EQ(image.size(), 65536u);
    TestMachine t("");
    Machine& m = t->machine;
    PowerOnMemory(m);
    BuildOpcodeTable(m);
    std::memcpy(m.memory.ram, image.data(), image.size());
    WriteMemory(m, 0x0000, 0x2F);  // LORAM, HIRAM, CHAREN outputs...
    WriteMemory(m, 0x0001, 0x00);  // ...all low: RAM everywhere
    for (uint8_t code : m.memory.bankConfig) ASSERT_EQ(code, kRegionRam);
    RunToTrap(m);
    EXPECT_EQ(m.runFlags, 0u);
    EXPECT_EQ(m.memory.lastPortValue, 0x00) << "the test wrote the processor port";
    for (uint8_t code : m.memory.bankConfig) EXPECT_EQ(code, kRegionRam);
}

// The per-cycle core: the same program, each access a cycle of its own; the
// bus counts every access, so the cycle count is the number of accesses.
TEST(FunctionalTest, RunsToTheSuccessTrapInPerCycleMode) {
    const std::vector<uint8_t> image = Image();
    if (image.empty()) GTEST_SKIP() << "no functional test image in " << TestMachine::SharedRomFolder() << "../testprogs/";
    ASSERT_EQ(image.size(), 65536u);
    auto m = std::make_unique<CycleMachine>();
    BuildOpcodeTable(*m);
    std::memcpy(m->ram, image.data(), image.size());
    RunToTrap(*m);
    EXPECT_EQ(m->jams, 0);
    EXPECT_EQ(m->cpu.cycleCounter, m->cycles);
}

}  // namespace
