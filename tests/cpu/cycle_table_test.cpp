// The cycles of all 256 opcodes against the 6510's own timing table, written
// out here independently of the decode table: each opcode once with its
// index inside a page and once with an index that carries into the next
// page, plus the wraps of the pointer-reading modes.
#include <cstdint>
#include <cstring>

#include "tests/cpu/cpu_fixture.h"

namespace {

enum Mode : uint8_t { imp, imm, zp, zpx, zpy, abso, abx, aby, ind, rel, izx, izy, jam };

struct Timing {
    const char* mnemonic;
    Mode mode;
    uint8_t cycles;       // with the index inside a page and branches not taken
    bool pageCrossing;    // one more cycle when the index carries into the next page
};

// The NMOS 6510 timing table, undocumented opcodes included. Stores and
// read-modify-write instructions with indexed addressing always spend the
// index cycle (STA abs,X 5, STA (zp),Y 6); loads spend it only when the page
// is crossed. A jam opcode hangs the chip; here it takes 1 cycle and stops
// the machine with an error.
// clang-format off
constexpr Timing kTiming[256] = {
    // 0x
    {"BRK", imp, 7, false}, {"ORA", izx, 6, false}, {"KIL", jam, 1, false}, {"SLO", izx, 8, false},
    {"NOP", zp, 3, false},  {"ORA", zp, 3, false},  {"ASL", zp, 5, false},  {"SLO", zp, 5, false},
    {"PHP", imp, 3, false}, {"ORA", imm, 2, false}, {"ASL", imp, 2, false}, {"ANC", imm, 2, false},
    {"NOP", abso, 4, false}, {"ORA", abso, 4, false}, {"ASL", abso, 6, false}, {"SLO", abso, 6, false},
    // 1x
    {"BPL", rel, 2, false}, {"ORA", izy, 5, true},  {"KIL", jam, 1, false}, {"SLO", izy, 8, false},
    {"NOP", zpx, 4, false}, {"ORA", zpx, 4, false}, {"ASL", zpx, 6, false}, {"SLO", zpx, 6, false},
    {"CLC", imp, 2, false}, {"ORA", aby, 4, true},  {"NOP", imp, 2, false}, {"SLO", aby, 7, false},
    {"NOP", abx, 4, true},  {"ORA", abx, 4, true},  {"ASL", abx, 7, false}, {"SLO", abx, 7, false},
    // 2x
    {"JSR", abso, 6, false}, {"AND", izx, 6, false}, {"KIL", jam, 1, false}, {"RLA", izx, 8, false},
    {"BIT", zp, 3, false},  {"AND", zp, 3, false},  {"ROL", zp, 5, false},  {"RLA", zp, 5, false},
    {"PLP", imp, 4, false}, {"AND", imm, 2, false}, {"ROL", imp, 2, false}, {"ANC", imm, 2, false},
    {"BIT", abso, 4, false}, {"AND", abso, 4, false}, {"ROL", abso, 6, false}, {"RLA", abso, 6, false},
    // 3x
    {"BMI", rel, 2, false}, {"AND", izy, 5, true},  {"KIL", jam, 1, false}, {"RLA", izy, 8, false},
    {"NOP", zpx, 4, false}, {"AND", zpx, 4, false}, {"ROL", zpx, 6, false}, {"RLA", zpx, 6, false},
    {"SEC", imp, 2, false}, {"AND", aby, 4, true},  {"NOP", imp, 2, false}, {"RLA", aby, 7, false},
    {"NOP", abx, 4, true},  {"AND", abx, 4, true},  {"ROL", abx, 7, false}, {"RLA", abx, 7, false},
    // 4x
    {"RTI", imp, 6, false}, {"EOR", izx, 6, false}, {"KIL", jam, 1, false}, {"SRE", izx, 8, false},
    {"NOP", zp, 3, false},  {"EOR", zp, 3, false},  {"LSR", zp, 5, false},  {"SRE", zp, 5, false},
    {"PHA", imp, 3, false}, {"EOR", imm, 2, false}, {"LSR", imp, 2, false}, {"ALR", imm, 2, false},
    {"JMP", abso, 3, false}, {"EOR", abso, 4, false}, {"LSR", abso, 6, false}, {"SRE", abso, 6, false},
    // 5x
    {"BVC", rel, 2, false}, {"EOR", izy, 5, true},  {"KIL", jam, 1, false}, {"SRE", izy, 8, false},
    {"NOP", zpx, 4, false}, {"EOR", zpx, 4, false}, {"LSR", zpx, 6, false}, {"SRE", zpx, 6, false},
    {"CLI", imp, 2, false}, {"EOR", aby, 4, true},  {"NOP", imp, 2, false}, {"SRE", aby, 7, false},
    {"NOP", abx, 4, true},  {"EOR", abx, 4, true},  {"LSR", abx, 7, false}, {"SRE", abx, 7, false},
    // 6x
    {"RTS", imp, 6, false}, {"ADC", izx, 6, false}, {"KIL", jam, 1, false}, {"RRA", izx, 8, false},
    {"NOP", zp, 3, false},  {"ADC", zp, 3, false},  {"ROR", zp, 5, false},  {"RRA", zp, 5, false},
    {"PLA", imp, 4, false}, {"ADC", imm, 2, false}, {"ROR", imp, 2, false}, {"ARR", imm, 2, false},
    {"JMP", ind, 5, false}, {"ADC", abso, 4, false}, {"ROR", abso, 6, false}, {"RRA", abso, 6, false},
    // 7x
    {"BVS", rel, 2, false}, {"ADC", izy, 5, true},  {"KIL", jam, 1, false}, {"RRA", izy, 8, false},
    {"NOP", zpx, 4, false}, {"ADC", zpx, 4, false}, {"ROR", zpx, 6, false}, {"RRA", zpx, 6, false},
    {"SEI", imp, 2, false}, {"ADC", aby, 4, true},  {"NOP", imp, 2, false}, {"RRA", aby, 7, false},
    {"NOP", abx, 4, true},  {"ADC", abx, 4, true},  {"ROR", abx, 7, false}, {"RRA", abx, 7, false},
    // 8x
    {"NOP", imm, 2, false}, {"STA", izx, 6, false}, {"NOP", imm, 2, false}, {"SAX", izx, 6, false},
    {"STY", zp, 3, false},  {"STA", zp, 3, false},  {"STX", zp, 3, false},  {"SAX", zp, 3, false},
    {"DEY", imp, 2, false}, {"NOP", imm, 2, false}, {"TXA", imp, 2, false}, {"XAA", imm, 2, false},
    {"STY", abso, 4, false}, {"STA", abso, 4, false}, {"STX", abso, 4, false}, {"SAX", abso, 4, false},
    // 9x
    {"BCC", rel, 2, false}, {"STA", izy, 6, false}, {"KIL", jam, 1, false}, {"AXA", izy, 6, false},
    {"STY", zpx, 4, false}, {"STA", zpx, 4, false}, {"STX", zpy, 4, false}, {"SAX", zpy, 4, false},
    {"TYA", imp, 2, false}, {"STA", aby, 5, false}, {"TXS", imp, 2, false}, {"TAS", aby, 5, false},
    {"SHY", abx, 5, false}, {"STA", abx, 5, false}, {"SHX", aby, 5, false}, {"AXA", aby, 5, false},
    // Ax
    {"LDY", imm, 2, false}, {"LDA", izx, 6, false}, {"LDX", imm, 2, false}, {"LAX", izx, 6, false},
    {"LDY", zp, 3, false},  {"LDA", zp, 3, false},  {"LDX", zp, 3, false},  {"LAX", zp, 3, false},
    {"TAY", imp, 2, false}, {"LDA", imm, 2, false}, {"TAX", imp, 2, false}, {"LAX", imm, 2, false},
    {"LDY", abso, 4, false}, {"LDA", abso, 4, false}, {"LDX", abso, 4, false}, {"LAX", abso, 4, false},
    // Bx
    {"BCS", rel, 2, false}, {"LDA", izy, 5, true},  {"KIL", jam, 1, false}, {"LAX", izy, 5, true},
    {"LDY", zpx, 4, false}, {"LDA", zpx, 4, false}, {"LDX", zpy, 4, false}, {"LAX", zpy, 4, false},
    {"CLV", imp, 2, false}, {"LDA", aby, 4, true},  {"TSX", imp, 2, false}, {"LAS", aby, 4, true},
    {"LDY", abx, 4, true},  {"LDA", abx, 4, true},  {"LDX", aby, 4, true},  {"LAX", aby, 4, true},
    // Cx
    {"CPY", imm, 2, false}, {"CMP", izx, 6, false}, {"NOP", imm, 2, false}, {"DCP", izx, 8, false},
    {"CPY", zp, 3, false},  {"CMP", zp, 3, false},  {"DEC", zp, 5, false},  {"DCP", zp, 5, false},
    {"INY", imp, 2, false}, {"CMP", imm, 2, false}, {"DEX", imp, 2, false}, {"SBX", imm, 2, false},
    {"CPY", abso, 4, false}, {"CMP", abso, 4, false}, {"DEC", abso, 6, false}, {"DCP", abso, 6, false},
    // Dx
    {"BNE", rel, 2, false}, {"CMP", izy, 5, true},  {"KIL", jam, 1, false}, {"DCP", izy, 8, false},
    {"NOP", zpx, 4, false}, {"CMP", zpx, 4, false}, {"DEC", zpx, 6, false}, {"DCP", zpx, 6, false},
    {"CLD", imp, 2, false}, {"CMP", aby, 4, true},  {"NOP", imp, 2, false}, {"DCP", aby, 7, false},
    {"NOP", abx, 4, true},  {"CMP", abx, 4, true},  {"DEC", abx, 7, false}, {"DCP", abx, 7, false},
    // Ex
    {"CPX", imm, 2, false}, {"SBC", izx, 6, false}, {"NOP", imm, 2, false}, {"ISC", izx, 8, false},
    {"CPX", zp, 3, false},  {"SBC", zp, 3, false},  {"INC", zp, 5, false},  {"ISC", zp, 5, false},
    {"INX", imp, 2, false}, {"SBC", imm, 2, false}, {"NOP", imp, 2, false}, {"SBC", imm, 2, false},
    {"CPX", abso, 4, false}, {"SBC", abso, 4, false}, {"INC", abso, 6, false}, {"ISC", abso, 6, false},
    // Fx
    {"BEQ", rel, 2, false}, {"SBC", izy, 5, true},  {"KIL", jam, 1, false}, {"ISC", izy, 8, false},
    {"NOP", zpx, 4, false}, {"SBC", zpx, 4, false}, {"INC", zpx, 6, false}, {"ISC", zpx, 6, false},
    {"SED", imp, 2, false}, {"SBC", aby, 4, true},  {"NOP", imp, 2, false}, {"ISC", aby, 7, false},
    {"NOP", abx, 4, true},  {"SBC", abx, 4, true},  {"INC", abx, 7, false}, {"ISC", abx, 7, false},
};
// clang-format on

// Bytes an instruction of each mode occupies, opcode included.
constexpr int kLength[] = {1, 2, 2, 2, 2, 3, 3, 3, 3, 2, 2, 2, 1};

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
