// The cycles of all 256 opcodes against the 6510's own timing table, written
// out here independently of the decode table: each opcode once with its
// index inside a page and once with an index that carries into the next
// page, plus the wraps of the pointer-reading modes.
#include <cstdint>
#include <cstring>

#include "tests/cpu/cpu_fixture.h"
#include "tests/cpu/timing_table.h"

namespace {

using namespace timing;

bool ChangesFlow(uint8_t opcode) {
    switch (opcode) {
    case 0x00: case 0x20: case 0x40: case 0x4C: case 0x60: case 0x6C: return true;
    default: return false;
    }
}

// Status that keeps each branch from being taken.
uint8_t NotTaken(uint8_t opcode) {
    switch (opcode) {
    case 0x10: return kN;  // BPL
    case 0x50: return kV;  // BVC
    case 0x90: return kC;  // BCC
    case 0xD0: return kZ;  // BNE
    default: return 0;     // BMI, BVS, BCS, BEQ and everything else: all clear
    }
}

class CycleTableTest : public CpuTest {
protected:
    // Runs `opcode` at $1000 with operand bytes $C0 $20 and X = Y = index.
    // Both zero-page pointers it may use ($C0, and $40 = $C0 + $80) hold
    // $20C0, so an index of $80 carries abs,X, abs,Y and (zp),Y into page
    // $21 and an index of 0 stays in page $20.
    int Run(uint8_t opcode, uint8_t index) {
        Poke(0x1000, {opcode, 0xC0, 0x20});
        Poke(0x0040, {0xC0, 0x20});
        Poke(0x00C0, {0xC0, 0x20});
        m.cpu.PC = 0x1000;
        m.cpu.A = 0;
        m.cpu.X = m.cpu.Y = index;
        m.cpu.SP = 0xF0;
        UnpackStatus(m.cpu, NotTaken(opcode));
        m.jams = 0;
        return CpuStep(m);
    }
};

TEST_F(CycleTableTest, EveryOpcodeTakesTheChipsCycles) {
    for (int opcode = 0; opcode < 256; ++opcode) {
        const Timing& timing = kTiming[opcode];
        SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << opcode << " " << timing.mnemonic);
        const uint8_t op = static_cast<uint8_t>(opcode);
        EXPECT_EQ(Run(op, 0x00), timing.cycles) << "index inside the page";
        if (!ChangesFlow(op)) {
            EXPECT_EQ(m.cpu.PC, 0x1000 + kLength[timing.mode]) << "instruction length";
        }
        EXPECT_EQ(m.jams != 0, timing.mode == jam);

        const int crossing = timing.cycles + (timing.pageCrossing ? 1 : 0);
        EXPECT_EQ(Run(op, 0x80), crossing) << "index carrying into the next page";
        EXPECT_STREQ(m.opcodeTable[opcode].mnemonic, timing.mnemonic);
    }
}

// A taken branch costs one cycle more, and one more again when its target
// lies in another page than the next instruction.
TEST_F(CycleTableTest, TakenBranchesCostOneCycleAndOneMoreAcrossAPage) {
    struct BranchCase {
        uint16_t at;
        uint8_t offset;
        int cycles;
    };
    const BranchCase cases[] = {{0x1000, 0x10, 3}, {0x10F0, 0x10, 4}, {0x1000, 0x80, 4}, {0x1000, 0xFE, 3}};
    for (const BranchCase& b : cases) {
        Poke(b.at, {0xD0, b.offset});  // BNE with Z clear: taken
        m.cpu.PC = b.at;
        UnpackStatus(m.cpu, 0);
        EXPECT_EQ(CpuStep(m), b.cycles) << std::hex << b.at << " offset " << int{b.offset};
    }
}

// Zero-page addressing never leaves page zero, pointers included; JMP
// indirect increments only the low byte of its pointer.
TEST_F(CycleTableTest, PointersWrapInsideTheirPage) {
    struct WrapCase {
        const char* what;
        std::initializer_list<uint8_t> code;
        uint8_t x, y;
        uint16_t expectedPc;
        uint8_t expectedA;
    };
    // Pointer bytes: $FF holds $34; $0000 holds $12 and $0100 holds $56, so a
    // pointer at $FF means $1234 when it wraps and $5634 when it does not.
    Poke(0x00FF, {0x34});
    m.ram[0x0000] = 0x12;
    Poke(0x0100, {0x56});
    Poke(0x1234, {0xA1});
    Poke(0x1235, {0xB2});
    Poke(0x5634, {0xEE});
    Poke(0x5635, {0xEE});
    // JMP ($30FF): low byte at $30FF, high byte at $3000 (not $3100).
    Poke(0x30FF, {0x78});
    Poke(0x3000, {0x45});
    Poke(0x3100, {0x99});
    const WrapCase cases[] = {
        {"LDA ($FF,X) with X = 0", {0xA1, 0xFF}, 0, 0, 0x1002, 0xA1},
        {"LDA ($80,X) with X = $7F", {0xA1, 0x80}, 0x7F, 0, 0x1002, 0xA1},
        {"LDA ($FF),Y with Y = 1", {0xB1, 0xFF}, 0, 1, 0x1002, 0xB2},
        {"LAX ($FF),Y with Y = 0", {0xB3, 0xFF}, 0, 0, 0x1002, 0xA1},
        {"JMP ($30FF)", {0x6C, 0xFF, 0x30}, 0, 0, 0x4578, 0},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        Poke(0x1000, c.code);
        m.cpu.PC = 0x1000;
        m.cpu.A = 0;
        m.cpu.X = c.x;
        m.cpu.Y = c.y;
        CpuStep(m);
        EXPECT_EQ(m.cpu.PC, c.expectedPc);
        EXPECT_EQ(m.cpu.A, c.expectedA);
    }
}

// A store through a wrapping pointer lands where the wrapped pointer says.
TEST_F(CycleTableTest, StoreThroughAWrappingPointer) {
    Poke(0x00FF, {0x00});
    m.ram[0x0000] = 0x14;  // the high byte comes from $0000
    Poke(0x0100, {0x15});
    Poke(0x1000, {0x91, 0xFF});  // STA ($FF),Y
    m.cpu.PC = 0x1000;
    m.cpu.A = 0x5A;
    m.cpu.Y = 0x03;
    EXPECT_EQ(CpuStep(m), 6);
    EXPECT_EQ(m.ram[0x1403], 0x5A);
    EXPECT_EQ(m.ram[0x1503], 0x00);
}

}  // namespace
