// The decode table: 256 entries, one per opcode value, each holding the
// instruction's execute routine (operand fetch and operation inlined
// together, addressing.h), its addressing mode, base cycles and
// page-crossing flag. Built afresh at every power-on.
#include <algorithm>
#include <cstring>

#include "core/machine.h"
#include "cpu/addressing.h"
#include "cpu/cpu.h"
#include "cpu/operations.h"

namespace {

// Fills the machine's decode table with one hand-written row per opcode value. BuildOpcodeTable
// resets the processor and then makes a Set call for each row. The two Set templates turn an
// operation, and an addressing mode where there is one, into a routine made at compile time, and
// pass its address to SetOpcodeEntry, which does the writing into the table. Rows don't depend on
// each other, and nothing is worked out from the opcode's bits, so a row's mode, cycles and page
// flag have to be right by themselves.
constexpr uint8_t kPageCross = 1;

// Form for operations without an operand. It also serves the accumulator shifts such as AslA,
// which have no operand byte to fetch. A call that names no mode can only match this overload,
// because kMode in the other one has no default.
template <void (*Operation)(Machine&)>
void Set(OpcodeTable& t, uint8_t opcode, const char* mnemonic, uint8_t baseCycles) {
    SetOpcodeEntry(t, opcode, mnemonic, &ExecuteImplied<Operation>, kImplied, baseCycles, 0);
}

// Form for operations that take one 16-bit argument. The page flag defaults to 0, so a row that
// needs the extra cycle must name kPageCross itself.
template <void (*Operation)(Machine&, uint16_t), uint8_t kMode, uint8_t kPageCrossing = 0>
void Set(OpcodeTable& t, uint8_t opcode, const char* mnemonic, uint8_t baseCycles) {
    // Mode and page flag go in twice, compiled into the routine and stored as data in the entry.
    // Taking both from the same template arguments keeps the two copies equal.
    SetOpcodeEntry(t, opcode, mnemonic, &ExecuteWithOperand<Operation, kMode, kPageCrossing>, kMode,
                   baseCycles, kPageCrossing);
}

}  // namespace

// Writes every field of one entry, so a second call for the same opcode replaces the first
// completely. The mnemonic must be a zero-terminated string, since its length is measured.
void SetOpcodeEntry(OpcodeTable& table, uint8_t opcode, const char* mnemonic, ExecuteFn operation,
                    uint8_t mode, uint8_t baseCycles, uint8_t pageCrossing) {
    // A uint8_t index can't go beyond the 256 entries, so no range check is needed.
    OpcodeEntry& entry = table[opcode];
    // Three letters and a terminating zero; a shorter name is zero-padded.
    std::memset(entry.mnemonic, 0, sizeof entry.mnemonic);
    // At most three characters are copied, so a longer name is cut and the fourth byte keeps the
    // zero from the memset.
    std::memcpy(entry.mnemonic, mnemonic, std::min(std::strlen(mnemonic), sizeof entry.mnemonic - 1));
    entry.mode = mode;
    entry.baseCycles = baseCycles;
    entry.pageCrossing = pageCrossing;
    // Derived from the mode rather than passed in, so a caller can't store a flag that disagrees
    // with it.
    entry.valueFlag = IsValueMode(mode) ? 1 : 0;
    entry.execute = operation;
}

// The cycle counts are the 6510's. Loads with indexed addressing take one
// more cycle only when the index carries into the next page (the "+" flag);
// stores and read-modify-write instructions always spend that cycle, so it is
// part of their base count (STA abs,X 5, STA (zp),Y 6, ASL abs,X 7) and they
// make no page-crossing read. The undocumented NOPs with absolute,X
// addressing read like loads and take the page-crossing cycle too; every
// one-byte NOP takes 2 cycles and every zero-page NOP 3.
void BuildOpcodeTable(Machine& m) {
    using namespace op;
    // Replaces the whole processor state, registers, flags and program counter included. Calling
    // this on a running machine therefore loses its place in the program.
    m.cpu = CpuState{};
    OpcodeTable& t = m.opcodeTable;
    // BRK counts as implied although a byte follows it: Brk itself skips that byte by pushing PC +
    // 1.
    Set<Brk>(t, 0x00, "BRK", 7);
    // Ora expects the byte, not its address, hence the value mode. Both kinds of operation have
    // the same signature, so the compiler can't catch a wrong pairing: with plain kZeroPage, ORA
    // $44 would OR the number $44 into A instead of the contents of $0044.
    Set<Ora, kIndexedIndirectValue>(t, 0x01, "ORA", 6);
    Set<Kil>(t, 0x02, "KIL", 1);
    // Read-modify-write operations need the address, because they write back to it. Their counts
    // are those of the plain read plus two writes: ORA (zp,X) takes 6, so SLO (zp,X) takes 8.
    Set<Slo, kIndexedIndirect>(t, 0x03, "SLO", 8);
    Set<NopOperand, kZeroPage>(t, 0x04, "NOP", 3);
    Set<Ora, kZeroPageValue>(t, 0x05, "ORA", 3);
    Set<Asl, kZeroPage>(t, 0x06, "ASL", 5);
    Set<Slo, kZeroPage>(t, 0x07, "SLO", 5);
    Set<Php>(t, 0x08, "PHP", 3);
    // Immediate mode has no value twin: the operand byte is already the value.
    Set<Ora, kImmediate>(t, 0x09, "ORA", 2);
    Set<AslA>(t, 0x0A, "ASL", 2);
    Set<Anc, kImmediate>(t, 0x0B, "ANC", 2);
    // The plain mode steps over the operand bytes without touching the address. A value mode would
    // read it, and a read can have side effects: NOP $DC0D would then acknowledge a CIA interrupt.
    Set<NopOperand, kAbsolute>(t, 0x0C, "NOP", 4);
    Set<Ora, kAbsoluteValue>(t, 0x0D, "ORA", 4);
    Set<Asl, kAbsolute>(t, 0x0E, "ASL", 6);
    Set<Slo, kAbsolute>(t, 0x0F, "SLO", 6);
    // The template arguments are the flag tested and the state in which the branch is taken, here
    // N clear. The base of 2 is the cost when not taken. Branch adds the rest itself, so these
    // rows carry no page flag: with PC at $10FF after the operand and a target of $1101, it adds
    // 2, giving 4.
    Set<Branch<&CpuState::N, 0>, kRelative>(t, 0x10, "BPL", 2);
    // With a pointer of $10F0, Y = $05 gives $10F5 and 5 cycles, while Y = $20 gives $1110, in the
    // next page, and 6.
    Set<Ora, kIndirectIndexedValue, kPageCross>(t, 0x11, "ORA", 5);
    Set<Kil>(t, 0x12, "KIL", 1);
    // 8 is the 5 of ORA (zp),Y, plus the indexing cycle that is always spent, plus two writes.
    Set<Slo, kIndirectIndexed>(t, 0x13, "SLO", 8);
    Set<NopOperand, kZeroPageX>(t, 0x14, "NOP", 4);
    Set<Ora, kZeroPageXValue>(t, 0x15, "ORA", 4);
    Set<Asl, kZeroPageX>(t, 0x16, "ASL", 6);
    Set<Slo, kZeroPageX>(t, 0x17, "SLO", 6);
    Set<Clc>(t, 0x18, "CLC", 2);
    Set<Ora, kAbsoluteYValue, kPageCross>(t, 0x19, "ORA", 4);
    Set<Nop>(t, 0x1A, "NOP", 2);
    Set<Slo, kAbsoluteY>(t, 0x1B, "SLO", 7);
    Set<NopOperand, kAbsoluteX, kPageCross>(t, 0x1C, "NOP", 4);
    Set<Ora, kAbsoluteXValue, kPageCross>(t, 0x1D, "ORA", 4);
    Set<Asl, kAbsoluteX>(t, 0x1E, "ASL", 7);
    Set<Slo, kAbsoluteX>(t, 0x1F, "SLO", 7);
    // Jsr relies on the operand having been fetched already: for a JSR at $1000, PC is then $1003,
    // $1002 is pushed, and RTS adds the 1 back.
    Set<Jsr, kAbsolute>(t, 0x20, "JSR", 6);
    Set<And, kIndexedIndirectValue>(t, 0x21, "AND", 6);
    Set<Kil>(t, 0x22, "KIL", 1);
    Set<Rla, kIndexedIndirect>(t, 0x23, "RLA", 8);
    // Bit reads memory itself, so it gets the plain mode. A value mode would make it use the byte
    // read as a second address.
    Set<Bit, kZeroPage>(t, 0x24, "BIT", 3);
    Set<And, kZeroPageValue>(t, 0x25, "AND", 3);
    Set<Rol, kZeroPage>(t, 0x26, "ROL", 5);
    Set<Rla, kZeroPage>(t, 0x27, "RLA", 5);
    Set<Plp>(t, 0x28, "PLP", 4);
    Set<And, kImmediate>(t, 0x29, "AND", 2);
    Set<RolA>(t, 0x2A, "ROL", 2);
    Set<Anc, kImmediate>(t, 0x2B, "ANC", 2);
    Set<Bit, kAbsolute>(t, 0x2C, "BIT", 4);
    Set<And, kAbsoluteValue>(t, 0x2D, "AND", 4);
    Set<Rol, kAbsolute>(t, 0x2E, "ROL", 6);
    Set<Rla, kAbsolute>(t, 0x2F, "RLA", 6);
    Set<Branch<&CpuState::N, 1>, kRelative>(t, 0x30, "BMI", 2);
    Set<And, kIndirectIndexedValue, kPageCross>(t, 0x31, "AND", 5);
    Set<Kil>(t, 0x32, "KIL", 1);
    Set<Rla, kIndirectIndexed>(t, 0x33, "RLA", 8);
    Set<NopOperand, kZeroPageX>(t, 0x34, "NOP", 4);
    Set<And, kZeroPageXValue>(t, 0x35, "AND", 4);
    Set<Rol, kZeroPageX>(t, 0x36, "ROL", 6);
    Set<Rla, kZeroPageX>(t, 0x37, "RLA", 6);
    Set<Sec>(t, 0x38, "SEC", 2);
    Set<And, kAbsoluteYValue, kPageCross>(t, 0x39, "AND", 4);
    Set<Nop>(t, 0x3A, "NOP", 2);
    Set<Rla, kAbsoluteY>(t, 0x3B, "RLA", 7);
    Set<NopOperand, kAbsoluteX, kPageCross>(t, 0x3C, "NOP", 4);
    Set<And, kAbsoluteXValue, kPageCross>(t, 0x3D, "AND", 4);
    Set<Rol, kAbsoluteX>(t, 0x3E, "ROL", 7);
    Set<Rla, kAbsoluteX>(t, 0x3F, "RLA", 7);
    Set<Rti>(t, 0x40, "RTI", 6);
    Set<Eor, kIndexedIndirectValue>(t, 0x41, "EOR", 6);
    Set<Kil>(t, 0x42, "KIL", 1);
    Set<Sre, kIndexedIndirect>(t, 0x43, "SRE", 8);
    Set<NopOperand, kZeroPage>(t, 0x44, "NOP", 3);
    Set<Eor, kZeroPageValue>(t, 0x45, "EOR", 3);
    Set<Lsr, kZeroPage>(t, 0x46, "LSR", 5);
    Set<Sre, kZeroPage>(t, 0x47, "SRE", 5);
    Set<Pha>(t, 0x48, "PHA", 3);
    Set<Eor, kImmediate>(t, 0x49, "EOR", 2);
    Set<LsrA>(t, 0x4A, "LSR", 2);
    // Two steps in one: with A = $0F, ALR #$03 first leaves $03, then shifts it to $01 and sets C.
    Set<Alr, kImmediate>(t, 0x4B, "ALR", 2);
    Set<Jmp, kAbsolute>(t, 0x4C, "JMP", 3);
    Set<Eor, kAbsoluteValue>(t, 0x4D, "EOR", 4);
    Set<Lsr, kAbsolute>(t, 0x4E, "LSR", 6);
    Set<Sre, kAbsolute>(t, 0x4F, "SRE", 6);
    Set<Branch<&CpuState::V, 0>, kRelative>(t, 0x50, "BVC", 2);
    Set<Eor, kIndirectIndexedValue, kPageCross>(t, 0x51, "EOR", 5);
    Set<Kil>(t, 0x52, "KIL", 1);
    Set<Sre, kIndirectIndexed>(t, 0x53, "SRE", 8);
    Set<NopOperand, kZeroPageX>(t, 0x54, "NOP", 4);
    Set<Eor, kZeroPageXValue>(t, 0x55, "EOR", 4);
    Set<Lsr, kZeroPageX>(t, 0x56, "LSR", 6);
    Set<Sre, kZeroPageX>(t, 0x57, "SRE", 6);
    Set<Cli>(t, 0x58, "CLI", 2);
    Set<Eor, kAbsoluteYValue, kPageCross>(t, 0x59, "EOR", 4);
    Set<Nop>(t, 0x5A, "NOP", 2);
    Set<Sre, kAbsoluteY>(t, 0x5B, "SRE", 7);
    Set<NopOperand, kAbsoluteX, kPageCross>(t, 0x5C, "NOP", 4);
    Set<Eor, kAbsoluteXValue, kPageCross>(t, 0x5D, "EOR", 4);
    Set<Lsr, kAbsoluteX>(t, 0x5E, "LSR", 7);
    Set<Sre, kAbsoluteX>(t, 0x5F, "SRE", 7);
    Set<Rts>(t, 0x60, "RTS", 6);
    Set<Adc, kIndexedIndirectValue>(t, 0x61, "ADC", 6);
    Set<Kil>(t, 0x62, "KIL", 1);
    // The bit rotated out becomes the carry of the addition. With C = 0, A = $10 and $03 in
    // memory, the byte becomes $01, C becomes 1, and A ends as $12 in binary mode.
    Set<Rra, kIndexedIndirect>(t, 0x63, "RRA", 8);
    Set<NopOperand, kZeroPage>(t, 0x64, "NOP", 3);
    Set<Adc, kZeroPageValue>(t, 0x65, "ADC", 3);
    Set<Ror, kZeroPage>(t, 0x66, "ROR", 5);
    Set<Rra, kZeroPage>(t, 0x67, "RRA", 5);
    Set<Pla>(t, 0x68, "PLA", 4);
    Set<Adc, kImmediate>(t, 0x69, "ADC", 2);
    Set<RorA>(t, 0x6A, "ROR", 2);
    Set<Arr, kImmediate>(t, 0x6B, "ARR", 2);
    // Jmp puts its argument straight into PC, so here the step must follow the pointer first and
    // hand over the final target. The same operation then serves both JMP forms.
    Set<Jmp, kIndirect>(t, 0x6C, "JMP", 5);
    Set<Adc, kAbsoluteValue>(t, 0x6D, "ADC", 4);
    Set<Ror, kAbsolute>(t, 0x6E, "ROR", 6);
    Set<Rra, kAbsolute>(t, 0x6F, "RRA", 6);
    Set<Branch<&CpuState::V, 1>, kRelative>(t, 0x70, "BVS", 2);
    Set<Adc, kIndirectIndexedValue, kPageCross>(t, 0x71, "ADC", 5);
    Set<Kil>(t, 0x72, "KIL", 1);
    Set<Rra, kIndirectIndexed>(t, 0x73, "RRA", 8);
    Set<NopOperand, kZeroPageX>(t, 0x74, "NOP", 4);
    Set<Adc, kZeroPageXValue>(t, 0x75, "ADC", 4);
    Set<Ror, kZeroPageX>(t, 0x76, "ROR", 6);
    Set<Rra, kZeroPageX>(t, 0x77, "RRA", 6);
    Set<Sei>(t, 0x78, "SEI", 2);
    Set<Adc, kAbsoluteYValue, kPageCross>(t, 0x79, "ADC", 4);
    Set<Nop>(t, 0x7A, "NOP", 2);
    Set<Rra, kAbsoluteY>(t, 0x7B, "RRA", 7);
    Set<NopOperand, kAbsoluteX, kPageCross>(t, 0x7C, "NOP", 4);
    Set<Adc, kAbsoluteXValue, kPageCross>(t, 0x7D, "ADC", 4);
    Set<Ror, kAbsoluteX>(t, 0x7E, "ROR", 7);
    Set<Rra, kAbsoluteX>(t, 0x7F, "RRA", 7);
    // NopOperand, not Nop, so that the second byte is consumed. Otherwise it would be run as the
    // next opcode.
    Set<NopOperand, kImmediate>(t, 0x80, "NOP", 2);
    Set<Sta, kIndexedIndirect>(t, 0x81, "STA", 6);
    Set<NopOperand, kImmediate>(t, 0x82, "NOP", 2);
    Set<Sax, kIndexedIndirect>(t, 0x83, "SAX", 6);
    Set<Sty, kZeroPage>(t, 0x84, "STY", 3);
    Set<Sta, kZeroPage>(t, 0x85, "STA", 3);
    Set<Stx, kZeroPage>(t, 0x86, "STX", 3);
    Set<Sax, kZeroPage>(t, 0x87, "SAX", 3);
    Set<Dey>(t, 0x88, "DEY", 2);
    Set<NopOperand, kImmediate>(t, 0x89, "NOP", 2);
    Set<Txa>(t, 0x8A, "TXA", 2);
    Set<Xaa, kImmediate>(t, 0x8B, "XAA", 2);
    Set<Sty, kAbsolute>(t, 0x8C, "STY", 4);
    Set<Sta, kAbsolute>(t, 0x8D, "STA", 4);
    Set<Stx, kAbsolute>(t, 0x8E, "STX", 4);
    Set<Sax, kAbsolute>(t, 0x8F, "SAX", 4);
    Set<Branch<&CpuState::C, 0>, kRelative>(t, 0x90, "BCC", 2);
    Set<Sta, kIndirectIndexed>(t, 0x91, "STA", 6);
    Set<Kil>(t, 0x92, "KIL", 1);
    // The mask comes from the effective address: at $1280 the high byte plus one is $13, so with A
    // and X both $FF the byte written is $13.
    Set<Axa, kIndirectIndexed>(t, 0x93, "AXA", 6);
    Set<Sty, kZeroPageX>(t, 0x94, "STY", 4);
    Set<Sta, kZeroPageX>(t, 0x95, "STA", 4);
    // Indexed by Y, since X is the register being stored. SAX, LDX and LAX in zero page do the
    // same.
    Set<Stx, kZeroPageY>(t, 0x96, "STX", 4);
    Set<Sax, kZeroPageY>(t, 0x97, "SAX", 4);
    Set<Tya>(t, 0x98, "TYA", 2);
    Set<Sta, kAbsoluteY>(t, 0x99, "STA", 5);
    Set<Txs>(t, 0x9A, "TXS", 2);
    // SP receives A AND X unmasked; only the byte written is also ANDed with the high byte plus
    // one.
    Set<Tas, kAbsoluteY>(t, 0x9B, "TAS", 5);
    Set<Shy, kAbsoluteX>(t, 0x9C, "SHY", 5);
    Set<Sta, kAbsoluteX>(t, 0x9D, "STA", 5);
    Set<Shx, kAbsoluteY>(t, 0x9E, "SHX", 5);
    Set<Axa, kAbsoluteY>(t, 0x9F, "AXA", 5);
    Set<Ldy, kImmediate>(t, 0xA0, "LDY", 2);
    Set<Lda, kIndexedIndirectValue>(t, 0xA1, "LDA", 6);
    Set<Ldx, kImmediate>(t, 0xA2, "LDX", 2);
    // Lax takes an address and does its own single read, unlike Lda and Ldx, so LAX rows use the
    // plain modes.
    Set<Lax, kIndexedIndirect>(t, 0xA3, "LAX", 6);
    Set<Ldy, kZeroPageValue>(t, 0xA4, "LDY", 3);
    Set<Lda, kZeroPageValue>(t, 0xA5, "LDA", 3);
    Set<Ldx, kZeroPageValue>(t, 0xA6, "LDX", 3);
    Set<Lax, kZeroPage>(t, 0xA7, "LAX", 3);
    Set<Tay>(t, 0xA8, "TAY", 2);
    Set<Lda, kImmediate>(t, 0xA9, "LDA", 2);
    Set<Tax>(t, 0xAA, "TAX", 2);
    // A separate operation is needed here: Lax would take the operand as an address, and LAX #$05
    // would load from $0005.
    Set<LaxImmediate, kImmediate>(t, 0xAB, "LAX", 2);
    Set<Ldy, kAbsoluteValue>(t, 0xAC, "LDY", 4);
    Set<Lda, kAbsoluteValue>(t, 0xAD, "LDA", 4);
    Set<Ldx, kAbsoluteValue>(t, 0xAE, "LDX", 4);
    Set<Lax, kAbsolute>(t, 0xAF, "LAX", 4);
    Set<Branch<&CpuState::C, 1>, kRelative>(t, 0xB0, "BCS", 2);
    Set<Lda, kIndirectIndexedValue, kPageCross>(t, 0xB1, "LDA", 5);
    Set<Kil>(t, 0xB2, "KIL", 1);
    // The page flag is independent of the value modes. Lax gets an address but only reads, so it
    // pays for a crossing just as LDA does.
    Set<Lax, kIndirectIndexed, kPageCross>(t, 0xB3, "LAX", 5);
    Set<Ldy, kZeroPageXValue>(t, 0xB4, "LDY", 4);
    Set<Lda, kZeroPageXValue>(t, 0xB5, "LDA", 4);
    Set<Ldx, kZeroPageYValue>(t, 0xB6, "LDX", 4);
    Set<Lax, kZeroPageY>(t, 0xB7, "LAX", 4);
    Set<Clv>(t, 0xB8, "CLV", 2);
    Set<Lda, kAbsoluteYValue, kPageCross>(t, 0xB9, "LDA", 4);
    Set<Tsx>(t, 0xBA, "TSX", 2);
    Set<Las, kAbsoluteY, kPageCross>(t, 0xBB, "LAS", 4);
    Set<Ldy, kAbsoluteXValue, kPageCross>(t, 0xBC, "LDY", 4);
    Set<Lda, kAbsoluteXValue, kPageCross>(t, 0xBD, "LDA", 4);
    Set<Ldx, kAbsoluteYValue, kPageCross>(t, 0xBE, "LDX", 4);
    Set<Lax, kAbsoluteY, kPageCross>(t, 0xBF, "LAX", 4);
    Set<Cpy, kImmediate>(t, 0xC0, "CPY", 2);
    Set<Cmp, kIndexedIndirectValue>(t, 0xC1, "CMP", 6);
    Set<NopOperand, kImmediate>(t, 0xC2, "NOP", 2);
    Set<Dcp, kIndexedIndirect>(t, 0xC3, "DCP", 8);
    Set<Cpy, kZeroPageValue>(t, 0xC4, "CPY", 3);
    Set<Cmp, kZeroPageValue>(t, 0xC5, "CMP", 3);
    Set<Dec, kZeroPage>(t, 0xC6, "DEC", 5);
    Set<Dcp, kZeroPage>(t, 0xC7, "DCP", 5);
    Set<Iny>(t, 0xC8, "INY", 2);
    Set<Cmp, kImmediate>(t, 0xC9, "CMP", 2);
    Set<Dex>(t, 0xCA, "DEX", 2);
    // $CB is given the real chip's SBX (also called AXS): X = (A AND X) - operand,
    // C = no borrow as after CMP, N and Z from X, decimal mode ignored, A kept.
    // Its 2 bytes and 2 cycles are those of an immediate instruction.
    Set<Sbx, kImmediate>(t, 0xCB, "SBX", 2);
    Set<Cpy, kAbsoluteValue>(t, 0xCC, "CPY", 4);
    Set<Cmp, kAbsoluteValue>(t, 0xCD, "CMP", 4);
    Set<Dec, kAbsolute>(t, 0xCE, "DEC", 6);
    Set<Dcp, kAbsolute>(t, 0xCF, "DCP", 6);
    Set<Branch<&CpuState::Z, 0>, kRelative>(t, 0xD0, "BNE", 2);
    Set<Cmp, kIndirectIndexedValue, kPageCross>(t, 0xD1, "CMP", 5);
    Set<Kil>(t, 0xD2, "KIL", 1);
    Set<Dcp, kIndirectIndexed>(t, 0xD3, "DCP", 8);
    Set<NopOperand, kZeroPageX>(t, 0xD4, "NOP", 4);
    Set<Cmp, kZeroPageXValue>(t, 0xD5, "CMP", 4);
    Set<Dec, kZeroPageX>(t, 0xD6, "DEC", 6);
    Set<Dcp, kZeroPageX>(t, 0xD7, "DCP", 6);
    Set<Cld>(t, 0xD8, "CLD", 2);
    Set<Cmp, kAbsoluteYValue, kPageCross>(t, 0xD9, "CMP", 4);
    Set<Nop>(t, 0xDA, "NOP", 2);
    Set<Dcp, kAbsoluteY>(t, 0xDB, "DCP", 7);
    Set<NopOperand, kAbsoluteX, kPageCross>(t, 0xDC, "NOP", 4);
    Set<Cmp, kAbsoluteXValue, kPageCross>(t, 0xDD, "CMP", 4);
    Set<Dec, kAbsoluteX>(t, 0xDE, "DEC", 7);
    Set<Dcp, kAbsoluteX>(t, 0xDF, "DCP", 7);
    Set<Cpx, kImmediate>(t, 0xE0, "CPX", 2);
    Set<Sbc, kIndexedIndirectValue>(t, 0xE1, "SBC", 6);
    Set<NopOperand, kImmediate>(t, 0xE2, "NOP", 2);
    // Memory is incremented first and the new byte subtracted: with A = $20, C = 1 and $0F in
    // memory, memory becomes $10 and A becomes $10.
    Set<Isc, kIndexedIndirect>(t, 0xE3, "ISC", 8);
    Set<Cpx, kZeroPageValue>(t, 0xE4, "CPX", 3);
    Set<Sbc, kZeroPageValue>(t, 0xE5, "SBC", 3);
    Set<Inc, kZeroPage>(t, 0xE6, "INC", 5);
    Set<Isc, kZeroPage>(t, 0xE7, "ISC", 5);
    Set<Inx>(t, 0xE8, "INX", 2);
    Set<Sbc, kImmediate>(t, 0xE9, "SBC", 2);
    Set<Nop>(t, 0xEA, "NOP", 2);
    // Same operation, mode and cycles as $E9, so the two opcodes behave alike.
    Set<Sbc, kImmediate>(t, 0xEB, "SBC", 2);
    Set<Cpx, kAbsoluteValue>(t, 0xEC, "CPX", 4);
    Set<Sbc, kAbsoluteValue>(t, 0xED, "SBC", 4);
    Set<Inc, kAbsolute>(t, 0xEE, "INC", 6);
    Set<Isc, kAbsolute>(t, 0xEF, "ISC", 6);
    Set<Branch<&CpuState::Z, 1>, kRelative>(t, 0xF0, "BEQ", 2);
    Set<Sbc, kIndirectIndexedValue, kPageCross>(t, 0xF1, "SBC", 5);
    Set<Kil>(t, 0xF2, "KIL", 1);
    Set<Isc, kIndirectIndexed>(t, 0xF3, "ISC", 8);
    Set<NopOperand, kZeroPageX>(t, 0xF4, "NOP", 4);
    Set<Sbc, kZeroPageXValue>(t, 0xF5, "SBC", 4);
    Set<Inc, kZeroPageX>(t, 0xF6, "INC", 6);
    Set<Isc, kZeroPageX>(t, 0xF7, "ISC", 6);
    Set<Sed>(t, 0xF8, "SED", 2);
    Set<Sbc, kAbsoluteYValue, kPageCross>(t, 0xF9, "SBC", 4);
    Set<Nop>(t, 0xFA, "NOP", 2);
    Set<Isc, kAbsoluteY>(t, 0xFB, "ISC", 7);
    Set<NopOperand, kAbsoluteX, kPageCross>(t, 0xFC, "NOP", 4);
    Set<Sbc, kAbsoluteXValue, kPageCross>(t, 0xFD, "SBC", 4);
    Set<Inc, kAbsoluteX>(t, 0xFE, "INC", 7);
    // Nothing here checks that all 256 values were set. If a row is removed, its entry simply
    // keeps what it held before.
    Set<Isc, kAbsoluteX>(t, 0xFF, "ISC", 7);
}
