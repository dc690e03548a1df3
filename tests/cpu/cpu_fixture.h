// Machines for processor tests. CpuTest binds the processor to a flat 64 KB
// of RAM, where an instruction's effect is all there is to see. C64CpuTest
// binds it to the C64's memory map with no ROM images, RAM under the KERNAL
// (so the vectors at $FFFA-$FFFF can be set) and the I/O area visible, so
// that the chips' view of the processor's accesses can be watched.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "core/c64_bus.h"
#include "core/machine.h"
#include "core/memory.h"
#include "cpu/cpu.h"
#include "tests/cpu/flat_bus.h"
#include "tests/support/test_machine.h"

// Status bits as PackStatus lays them out.
enum StatusBit : uint8_t {
    kC = 0x01,
    kZ = 0x02,
    kI = 0x04,
    kD = 0x08,
    kBit4 = 0x10,
    kBit5 = 0x20,
    kV = 0x40,
    kN = 0x80,
};

class CpuTest : public ::testing::Test {
protected:
    FlatMachine m;

    void SetUp() override {
        BuildOpcodeTable(m);
        m.cpu.SP = 0xFF;
    }

    void Poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) m.ram[address++] = b;
    }

    void SetVector(uint16_t vector, uint16_t target) {
        Poke(vector, {static_cast<uint8_t>(target), static_cast<uint8_t>(target >> 8)});
    }

    // Status byte without bits 4 and 5, for comparisons.
    uint8_t Flags() const { return PackStatus(m.cpu) & 0xCF; }
};

class C64CpuTest : public ::testing::Test {
protected:
    TestMachine t{""};
    Machine& m = t->machine;

    void SetUp() override {
        PowerOnMemory(m);
        WriteMemory(m, 0x0000, 0x2F);
        WriteMemory(m, 0x0001, 0x35);  // RAM, I/O, RAM
        BuildOpcodeTable(m);
        m.cpu.SP = 0xFF;
    }

    void Poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) m.memory.ram[address++] = b;
    }

    void SetVector(uint16_t vector, uint16_t target) {
        Poke(vector, {static_cast<uint8_t>(target), static_cast<uint8_t>(target >> 8)});
    }

    uint8_t Flags() const { return PackStatus(m.cpu) & 0xCF; }
};
