// The NMOS 6510's cycles for all 256 opcodes, written out independently of
// the decode table, for the tests of both processor modes.
#pragma once

#include <cstdint>

namespace timing {

// Addressing modes as the table's rows use them. An instruction that works on the accumulator is
// listed as imp, such as ASL at $0A, and JSR and JMP with a plain address are abso. The order is a
// rule: a mode's value is its index into kLength at the end of the header, so a mode added,
// removed or moved here needs the same change there. For example aby is 7, and kLength[7] is 3:
// the opcode and two address bytes. The enum is unscoped, so the rows can name a mode bare and a
// mode can serve as an array index without a cast.
enum Mode : uint8_t { imp, imm, zp, zpx, zpy, abso, abx, aby, ind, rel, izx, izy, jam };

// One row of kTiming. The row carries no opcode of its own: its position in the array is the
// opcode, so a row inserted or dropped would shift the meaning of those after it. The rows fill
// the fields by position, so the field order here must match theirs. For example kTiming[0xBD] is
// {"LDA", abx, 4, true}: three bytes, 4 cycles, or 5 when adding X leaves the page.
struct Timing {
    // Points to a string literal, so nothing has to be freed, and two names must be compared by
    // their text, not by pointer. A name does not identify an opcode: NOP stands at $EA as imp, at
    // $80 as imm and at $1C as abx, and SBC imm at both $E9 and $EB.
    const char* mnemonic;
    // Also gives the instruction's length through kLength. BRK is imp and so counts as 1 byte,
    // without the padding byte that the processor skips after its opcode.
    Mode mode;
    // The opcode fetch is included. For a branch the 2 is only the start: the processor spends one
    // more cycle when the branch is taken and another when the target lies in a different page, so
    // BNE takes 2, 3 or 4.
    uint8_t cycles;       // with the index inside a page and branches not taken
    // True only in rows of mode abx, aby or izy, where a 16-bit base gets an index added to its
    // low byte. With base $20F0, X = $0F gives $20FF and LDA abs,X stays at 4 cycles; X = $20
    // gives $2110 and it takes 5. False does not mean that no page can be crossed: STA abs,X has
    // the extra cycle in its 5 already, and the page cycle of a taken branch is not recorded here.
    // Zero page indexing wraps within the page, so zpx and zpy never need it.
    bool pageCrossing;    // one more cycle when the index carries into the next page
};

// The NMOS 6510 timing table, undocumented opcodes included. Stores and
// read-modify-write instructions with indexed addressing always spend the
// index cycle (STA abs,X 5, STA (zp),Y 6); loads spend it only when the page
// is crossed. A jam opcode hangs the chip; the whole-instruction machine
// counts it 1 cycle and stops with an error (the per-cycle core reads the
// opcode and the byte after it, then halts).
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

}  // namespace timing
