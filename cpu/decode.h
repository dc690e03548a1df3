// The decode table: 256 entries, one per opcode value, each holding the
// instruction's execute routine (operand fetch and operation inlined
// together, addressing.h), its addressing mode, base cycles and
// page-crossing flag. A bus binding includes this header in one source file
// and builds its table there, at power-on.
#pragma once

#include <algorithm>
#include <cstring>

#include "cpu/addressing.h"
#include "cpu/cpu.h"
#include "cpu/operations.h"

// Turns opcode numbers into ready-to-call execute routines for one bus type. BuildOpcodeTable
// makes one call per opcode value; the two Set overloads pick the routine at compile time, for an
// operation without operand or with one, and pass it with its cycle data to SetOpcodeEntry, which
// writes the entry. On a per-cycle bus a second group of calls then replaces some of those
// entries. The last call for an opcode wins, so that group has to stay after the full list.
template <class Bus>
void SetOpcodeEntry(OpcodeTable<Bus>& table, uint8_t opcode, const char* mnemonic, ExecuteFn<Bus> operation,
                    uint8_t mode, uint8_t baseCycles, uint8_t pageCrossing) {
    // A uint8_t index cannot leave the 256-entry array. All fields of the entry are rewritten
    // below, so a second call for the same opcode leaves nothing of the first.
    OpcodeEntry<Bus>& entry = table[opcode];
    // Three letters and a terminating zero; a shorter name is zero-padded.
    std::memset(entry.mnemonic, 0, sizeof entry.mnemonic);
    // The field has 4 bytes, so at most 3 are copied: a longer name is cut, and the fourth byte
    // keeps the zero from the memset.
    std::memcpy(entry.mnemonic, mnemonic, std::min(std::strlen(mnemonic), sizeof entry.mnemonic - 1));
    entry.mode = mode;
    entry.baseCycles = baseCycles;
    entry.pageCrossing = pageCrossing;
    // Derived from the mode instead of being passed in, so no call can give a flag that
    // contradicts its mode.
    entry.valueFlag = IsValueMode(mode) ? 1 : 0;
    entry.execute = operation;
}

namespace decode_detail {

// Used both as a template argument and as the stored flag. A line that leaves it out gets 0,
// meaning a fixed cycle count.
constexpr uint8_t kPageCross = 1;

// Chosen when only an operation is given: the other overload has no default for its mode, so it
// drops out. Bus is deduced from the table argument.
template <auto Operation, class Bus>
void Set(OpcodeTable<Bus>& t, uint8_t opcode, const char* mnemonic, uint8_t baseCycles) {
    // Accumulator forms come this way too, so ASL A ($0A) is stored as kImplied; there is no
    // separate accumulator mode.
    SetOpcodeEntry<Bus>(t, opcode, mnemonic, &ExecuteImplied<Bus, Operation>, kImplied, baseCycles, 0);
}

// Chosen when a mode follows the operation, since a mode value cannot stand for the other
// overload's type parameter. The mode must fit what the operation expects as its argument: a value
// mode for one that takes the byte, an address mode for one that reads or writes memory itself.
template <auto Operation, uint8_t kMode, uint8_t kPageCrossing = 0, class Bus>
void Set(OpcodeTable<Bus>& t, uint8_t opcode, const char* mnemonic, uint8_t baseCycles) {
    // Mode and page-crossing flag go both into the routine's template arguments and into the entry
    // from the same constants, so the code that runs and the data describing it cannot drift
    // apart.
    SetOpcodeEntry<Bus>(t, opcode, mnemonic, &ExecuteWithOperand<Bus, Operation, kMode, kPageCrossing>, kMode,
                        baseCycles, kPageCrossing);
}

}  // namespace decode_detail

// The cycle counts are the 6510's. Loads with indexed addressing take one
// more cycle only when the index carries into the next page (the "+" flag);
// stores and read-modify-write instructions always spend that cycle, so it is
// part of their base count (STA abs,X 5, STA (zp),Y 6, ASL abs,X 7) and they
// make no page-crossing read. The undocumented NOPs with absolute,X
// addressing read like loads and take the page-crossing cycle too; every
// one-byte NOP takes 2 cycles and every zero-page NOP 3. In per-cycle mode
// the cycle counts are the number of bus accesses each opcode makes.
template <class Bus>
void BuildOpcodeTable(OpcodeTable<Bus>& t) {
    using namespace op;
    using namespace decode_detail;
    // Implied although a byte follows the opcode: Brk itself adds 1 to PC to skip it. The 7 cycles
    // are the opcode, that byte, three pushes and two vector reads.
    Set<Brk<Bus>>(t, 0x00, "BRK", 7);
    // Ora wants the byte, hence the value mode. There is no page-crossing flag with (zp,X),
    // because X is added to the zero-page pointer and not to the final address.
    Set<Ora<Bus>, kIndexedIndirectValue>(t, 0x01, "ORA", 6);
    Set<Kil<Bus>>(t, 0x02, "KIL", 1);
    // Read-modify-write operations need the address, to write back to it, so they use the plain
    // mode. The count is that of the 6-cycle load plus the two writes: 6 + 2 = 8.
    Set<Slo<Bus>, kIndexedIndirect>(t, 0x03, "SLO", 8);
    // The operand still has to be fetched so that PC moves past both bytes; NopOperand then
    // ignores it. On a per-cycle bus this entry is replaced at the end of the function.
    Set<NopOperand<Bus>, kZeroPage>(t, 0x04, "NOP", 3);
    Set<Ora<Bus>, kZeroPageValue>(t, 0x05, "ORA", 3);
    Set<Asl<Bus>, kZeroPage>(t, 0x06, "ASL", 5);
    Set<Slo<Bus>, kZeroPage>(t, 0x07, "SLO", 5);
    Set<Php<Bus>>(t, 0x08, "PHP", 3);
    Set<Ora<Bus>, kImmediate>(t, 0x09, "ORA", 2);
    Set<AslA<Bus>>(t, 0x0A, "ASL", 2);
    // Anc copies N into C after the AND: A = $FF with operand $80 gives A = $80, N = 1 and C = 1.
    Set<Anc<Bus>, kImmediate>(t, 0x0B, "ANC", 2);
    Set<NopOperand<Bus>, kAbsolute>(t, 0x0C, "NOP", 4);
    Set<Ora<Bus>, kAbsoluteValue>(t, 0x0D, "ORA", 4);
    Set<Asl<Bus>, kAbsolute>(t, 0x0E, "ASL", 6);
    Set<Slo<Bus>, kAbsolute>(t, 0x0F, "SLO", 6);
    // The template arguments name the flag and the value that takes the branch. The base count is
    // for a branch not taken; Branch accounts for the rest itself, so the page-crossing flag stays
    // 0. With PC at $10FE after the operand, a jump to $1105 takes 2 + 1 + 1 = 4 cycles, one to
    // $10F0 takes 3.
    Set<Branch<Bus, &CpuState::N, 0>, kRelative>(t, 0x10, "BPL", 2);
    // The index is added to the pointer's contents, so it can carry: pointer $10F0 with Y = $20
    // gives $1110 and 6 cycles, with Y = $05 it gives $10F5 and 5 cycles.
    Set<Ora<Bus>, kIndirectIndexedValue, kPageCross>(t, 0x11, "ORA", 5);
    Set<Kil<Bus>>(t, 0x12, "KIL", 1);
    Set<Slo<Bus>, kIndirectIndexed>(t, 0x13, "SLO", 8);
    Set<NopOperand<Bus>, kZeroPageX>(t, 0x14, "NOP", 4);
    Set<Ora<Bus>, kZeroPageXValue>(t, 0x15, "ORA", 4);
    Set<Asl<Bus>, kZeroPageX>(t, 0x16, "ASL", 6);
    Set<Slo<Bus>, kZeroPageX>(t, 0x17, "SLO", 6);
    Set<Clc<Bus>>(t, 0x18, "CLC", 2);
    Set<Ora<Bus>, kAbsoluteYValue, kPageCross>(t, 0x19, "ORA", 4);
    Set<Nop<Bus>>(t, 0x1A, "NOP", 2);
    Set<Slo<Bus>, kAbsoluteY>(t, 0x1B, "SLO", 7);
    Set<NopOperand<Bus>, kAbsoluteX, kPageCross>(t, 0x1C, "NOP", 4);
    Set<Ora<Bus>, kAbsoluteXValue, kPageCross>(t, 0x1D, "ORA", 4);
    Set<Asl<Bus>, kAbsoluteX>(t, 0x1E, "ASL", 7);
    Set<Slo<Bus>, kAbsoluteX>(t, 0x1F, "SLO", 7);
    // Jsr relies on both operand bytes having been fetched: PC is then past the instruction, and
    // PC - 1 is the address it pushes. On a per-cycle bus the entry is replaced below.
    Set<Jsr<Bus>, kAbsolute>(t, 0x20, "JSR", 6);
    Set<And<Bus>, kIndexedIndirectValue>(t, 0x21, "AND", 6);
    Set<Kil<Bus>>(t, 0x22, "KIL", 1);
    Set<Rla<Bus>, kIndexedIndirect>(t, 0x23, "RLA", 8);
    // Bit reads memory itself, so it takes the address mode although it only reads. With
    // kZeroPageValue it would use the fetched byte as an address.
    Set<Bit<Bus>, kZeroPage>(t, 0x24, "BIT", 3);
    Set<And<Bus>, kZeroPageValue>(t, 0x25, "AND", 3);
    Set<Rol<Bus>, kZeroPage>(t, 0x26, "ROL", 5);
    Set<Rla<Bus>, kZeroPage>(t, 0x27, "RLA", 5);
    Set<Plp<Bus>>(t, 0x28, "PLP", 4);
    Set<And<Bus>, kImmediate>(t, 0x29, "AND", 2);
    Set<RolA<Bus>>(t, 0x2A, "ROL", 2);
    Set<Anc<Bus>, kImmediate>(t, 0x2B, "ANC", 2);
    Set<Bit<Bus>, kAbsolute>(t, 0x2C, "BIT", 4);
    Set<And<Bus>, kAbsoluteValue>(t, 0x2D, "AND", 4);
    Set<Rol<Bus>, kAbsolute>(t, 0x2E, "ROL", 6);
    Set<Rla<Bus>, kAbsolute>(t, 0x2F, "RLA", 6);
    Set<Branch<Bus, &CpuState::N, 1>, kRelative>(t, 0x30, "BMI", 2);
    Set<And<Bus>, kIndirectIndexedValue, kPageCross>(t, 0x31, "AND", 5);
    Set<Kil<Bus>>(t, 0x32, "KIL", 1);
    Set<Rla<Bus>, kIndirectIndexed>(t, 0x33, "RLA", 8);
    Set<NopOperand<Bus>, kZeroPageX>(t, 0x34, "NOP", 4);
    Set<And<Bus>, kZeroPageXValue>(t, 0x35, "AND", 4);
    Set<Rol<Bus>, kZeroPageX>(t, 0x36, "ROL", 6);
    Set<Rla<Bus>, kZeroPageX>(t, 0x37, "RLA", 6);
    Set<Sec<Bus>>(t, 0x38, "SEC", 2);
    Set<And<Bus>, kAbsoluteYValue, kPageCross>(t, 0x39, "AND", 4);
    Set<Nop<Bus>>(t, 0x3A, "NOP", 2);
    Set<Rla<Bus>, kAbsoluteY>(t, 0x3B, "RLA", 7);
    Set<NopOperand<Bus>, kAbsoluteX, kPageCross>(t, 0x3C, "NOP", 4);
    Set<And<Bus>, kAbsoluteXValue, kPageCross>(t, 0x3D, "AND", 4);
    Set<Rol<Bus>, kAbsoluteX>(t, 0x3E, "ROL", 7);
    Set<Rla<Bus>, kAbsoluteX>(t, 0x3F, "RLA", 7);
    // The 6 cycles are the opcode, the byte after it, one idle stack read and three pulls: status,
    // PCL, PCH.
    Set<Rti<Bus>>(t, 0x40, "RTI", 6);
    Set<Eor<Bus>, kIndexedIndirectValue>(t, 0x41, "EOR", 6);
    Set<Kil<Bus>>(t, 0x42, "KIL", 1);
    Set<Sre<Bus>, kIndexedIndirect>(t, 0x43, "SRE", 8);
    Set<NopOperand<Bus>, kZeroPage>(t, 0x44, "NOP", 3);
    Set<Eor<Bus>, kZeroPageValue>(t, 0x45, "EOR", 3);
    Set<Lsr<Bus>, kZeroPage>(t, 0x46, "LSR", 5);
    Set<Sre<Bus>, kZeroPage>(t, 0x47, "SRE", 5);
    Set<Pha<Bus>>(t, 0x48, "PHA", 3);
    Set<Eor<Bus>, kImmediate>(t, 0x49, "EOR", 2);
    Set<LsrA<Bus>>(t, 0x4A, "LSR", 2);
    // AND, then LSR of A: A = $FF with operand $03 gives $03, then A = $01 with C = 1.
    Set<Alr<Bus>, kImmediate>(t, 0x4B, "ALR", 2);
    Set<Jmp<Bus>, kAbsolute>(t, 0x4C, "JMP", 3);
    Set<Eor<Bus>, kAbsoluteValue>(t, 0x4D, "EOR", 4);
    Set<Lsr<Bus>, kAbsolute>(t, 0x4E, "LSR", 6);
    Set<Sre<Bus>, kAbsolute>(t, 0x4F, "SRE", 6);
    Set<Branch<Bus, &CpuState::V, 0>, kRelative>(t, 0x50, "BVC", 2);
    Set<Eor<Bus>, kIndirectIndexedValue, kPageCross>(t, 0x51, "EOR", 5);
    Set<Kil<Bus>>(t, 0x52, "KIL", 1);
    Set<Sre<Bus>, kIndirectIndexed>(t, 0x53, "SRE", 8);
    Set<NopOperand<Bus>, kZeroPageX>(t, 0x54, "NOP", 4);
    Set<Eor<Bus>, kZeroPageXValue>(t, 0x55, "EOR", 4);
    Set<Lsr<Bus>, kZeroPageX>(t, 0x56, "LSR", 6);
    Set<Sre<Bus>, kZeroPageX>(t, 0x57, "SRE", 6);
    Set<Cli<Bus>>(t, 0x58, "CLI", 2);
    Set<Eor<Bus>, kAbsoluteYValue, kPageCross>(t, 0x59, "EOR", 4);
    Set<Nop<Bus>>(t, 0x5A, "NOP", 2);
    Set<Sre<Bus>, kAbsoluteY>(t, 0x5B, "SRE", 7);
    Set<NopOperand<Bus>, kAbsoluteX, kPageCross>(t, 0x5C, "NOP", 4);
    Set<Eor<Bus>, kAbsoluteXValue, kPageCross>(t, 0x5D, "EOR", 4);
    Set<Lsr<Bus>, kAbsoluteX>(t, 0x5E, "LSR", 7);
    Set<Sre<Bus>, kAbsoluteX>(t, 0x5F, "SRE", 7);
    // Also 6 cycles, but with two pulls and a last read at the pulled address, before PC is set
    // one past it.
    Set<Rts<Bus>>(t, 0x60, "RTS", 6);
    Set<Adc<Bus>, kIndexedIndirectValue>(t, 0x61, "ADC", 6);
    Set<Kil<Bus>>(t, 0x62, "KIL", 1);
    // The rotate's carry out feeds the addition. In binary mode with C = 0, A = $10 and $03 in
    // memory, $01 is written back with C = 1, and A becomes $10 + $01 + 1 = $12.
    Set<Rra<Bus>, kIndexedIndirect>(t, 0x63, "RRA", 8);
    Set<NopOperand<Bus>, kZeroPage>(t, 0x64, "NOP", 3);
    Set<Adc<Bus>, kZeroPageValue>(t, 0x65, "ADC", 3);
    Set<Ror<Bus>, kZeroPage>(t, 0x66, "ROR", 5);
    Set<Rra<Bus>, kZeroPage>(t, 0x67, "RRA", 5);
    Set<Pla<Bus>>(t, 0x68, "PLA", 4);
    Set<Adc<Bus>, kImmediate>(t, 0x69, "ADC", 2);
    Set<RorA<Bus>>(t, 0x6A, "ROR", 2);
    Set<Arr<Bus>, kImmediate>(t, 0x6B, "ARR", 2);
    // Two cycles more than JMP absolute, for reading the two target bytes through the pointer. Jmp
    // itself is the same: it puts its argument in PC.
    Set<Jmp<Bus>, kIndirect>(t, 0x6C, "JMP", 5);
    Set<Adc<Bus>, kAbsoluteValue>(t, 0x6D, "ADC", 4);
    Set<Ror<Bus>, kAbsolute>(t, 0x6E, "ROR", 6);
    Set<Rra<Bus>, kAbsolute>(t, 0x6F, "RRA", 6);
    Set<Branch<Bus, &CpuState::V, 1>, kRelative>(t, 0x70, "BVS", 2);
    Set<Adc<Bus>, kIndirectIndexedValue, kPageCross>(t, 0x71, "ADC", 5);
    Set<Kil<Bus>>(t, 0x72, "KIL", 1);
    Set<Rra<Bus>, kIndirectIndexed>(t, 0x73, "RRA", 8);
    Set<NopOperand<Bus>, kZeroPageX>(t, 0x74, "NOP", 4);
    Set<Adc<Bus>, kZeroPageXValue>(t, 0x75, "ADC", 4);
    Set<Ror<Bus>, kZeroPageX>(t, 0x76, "ROR", 6);
    Set<Rra<Bus>, kZeroPageX>(t, 0x77, "RRA", 6);
    Set<Sei<Bus>>(t, 0x78, "SEI", 2);
    Set<Adc<Bus>, kAbsoluteYValue, kPageCross>(t, 0x79, "ADC", 4);
    Set<Nop<Bus>>(t, 0x7A, "NOP", 2);
    Set<Rra<Bus>, kAbsoluteY>(t, 0x7B, "RRA", 7);
    Set<NopOperand<Bus>, kAbsoluteX, kPageCross>(t, 0x7C, "NOP", 4);
    Set<Adc<Bus>, kAbsoluteXValue, kPageCross>(t, 0x7D, "ADC", 4);
    Set<Ror<Bus>, kAbsoluteX>(t, 0x7E, "ROR", 7);
    Set<Rra<Bus>, kAbsoluteX>(t, 0x7F, "RRA", 7);
    // An immediate NOP has no address to read, so this one, $82, $89, $C2 and $E2 keep NopOperand
    // on a per-cycle bus as well.
    Set<NopOperand<Bus>, kImmediate>(t, 0x80, "NOP", 2);
    Set<Sta<Bus>, kIndexedIndirect>(t, 0x81, "STA", 6);
    Set<NopOperand<Bus>, kImmediate>(t, 0x82, "NOP", 2);
    Set<Sax<Bus>, kIndexedIndirect>(t, 0x83, "SAX", 6);
    Set<Sty<Bus>, kZeroPage>(t, 0x84, "STY", 3);
    Set<Sta<Bus>, kZeroPage>(t, 0x85, "STA", 3);
    Set<Stx<Bus>, kZeroPage>(t, 0x86, "STX", 3);
    Set<Sax<Bus>, kZeroPage>(t, 0x87, "SAX", 3);
    Set<Dey<Bus>>(t, 0x88, "DEY", 2);
    Set<NopOperand<Bus>, kImmediate>(t, 0x89, "NOP", 2);
    Set<Txa<Bus>>(t, 0x8A, "TXA", 2);
    Set<Xaa<Bus>, kImmediate>(t, 0x8B, "XAA", 2);
    Set<Sty<Bus>, kAbsolute>(t, 0x8C, "STY", 4);
    Set<Sta<Bus>, kAbsolute>(t, 0x8D, "STA", 4);
    Set<Stx<Bus>, kAbsolute>(t, 0x8E, "STX", 4);
    Set<Sax<Bus>, kAbsolute>(t, 0x8F, "SAX", 4);
    Set<Branch<Bus, &CpuState::C, 0>, kRelative>(t, 0x90, "BCC", 2);
    Set<Sta<Bus>, kIndirectIndexed>(t, 0x91, "STA", 6);
    Set<Kil<Bus>>(t, 0x92, "KIL", 1);
    // This plain form gets only the final address. It serves the whole-instruction machine; the
    // per-cycle entries below replace it, as they do TAS, SHY, SHX and the other AXA.
    Set<Axa<Bus>, kIndirectIndexed>(t, 0x93, "AXA", 6);
    Set<Sty<Bus>, kZeroPageX>(t, 0x94, "STY", 4);
    Set<Sta<Bus>, kZeroPageX>(t, 0x95, "STA", 4);
    // Indexed by Y because X is the register being stored; SAX, which stores A AND X, and LDX and
    // LAX zero page,Y follow the same pattern.
    Set<Stx<Bus>, kZeroPageY>(t, 0x96, "STX", 4);
    Set<Sax<Bus>, kZeroPageY>(t, 0x97, "SAX", 4);
    Set<Tya<Bus>>(t, 0x98, "TYA", 2);
    Set<Sta<Bus>, kAbsoluteY>(t, 0x99, "STA", 5);
    Set<Txs<Bus>>(t, 0x9A, "TXS", 2);
    Set<Tas<Bus>, kAbsoluteY>(t, 0x9B, "TAS", 5);
    Set<Shy<Bus>, kAbsoluteX>(t, 0x9C, "SHY", 5);
    Set<Sta<Bus>, kAbsoluteX>(t, 0x9D, "STA", 5);
    Set<Shx<Bus>, kAbsoluteY>(t, 0x9E, "SHX", 5);
    Set<Axa<Bus>, kAbsoluteY>(t, 0x9F, "AXA", 5);
    Set<Ldy<Bus>, kImmediate>(t, 0xA0, "LDY", 2);
    Set<Lda<Bus>, kIndexedIndirectValue>(t, 0xA1, "LDA", 6);
    Set<Ldx<Bus>, kImmediate>(t, 0xA2, "LDX", 2);
    // Lax takes an address and does its own single read, so its entries use plain modes. The
    // indexed ones that can cross a page still carry the flag, as it is a load.
    Set<Lax<Bus>, kIndexedIndirect>(t, 0xA3, "LAX", 6);
    Set<Ldy<Bus>, kZeroPageValue>(t, 0xA4, "LDY", 3);
    Set<Lda<Bus>, kZeroPageValue>(t, 0xA5, "LDA", 3);
    Set<Ldx<Bus>, kZeroPageValue>(t, 0xA6, "LDX", 3);
    Set<Lax<Bus>, kZeroPage>(t, 0xA7, "LAX", 3);
    Set<Tay<Bus>>(t, 0xA8, "TAY", 2);
    Set<Lda<Bus>, kImmediate>(t, 0xA9, "LDA", 2);
    Set<Tax<Bus>>(t, 0xAA, "TAX", 2);
    // A separate operation is needed here: Lax would take the immediate byte for an address and
    // read from it.
    Set<LaxImmediate<Bus>, kImmediate>(t, 0xAB, "LAX", 2);
    Set<Ldy<Bus>, kAbsoluteValue>(t, 0xAC, "LDY", 4);
    Set<Lda<Bus>, kAbsoluteValue>(t, 0xAD, "LDA", 4);
    Set<Ldx<Bus>, kAbsoluteValue>(t, 0xAE, "LDX", 4);
    Set<Lax<Bus>, kAbsolute>(t, 0xAF, "LAX", 4);
    Set<Branch<Bus, &CpuState::C, 1>, kRelative>(t, 0xB0, "BCS", 2);
    Set<Lda<Bus>, kIndirectIndexedValue, kPageCross>(t, 0xB1, "LDA", 5);
    Set<Kil<Bus>>(t, 0xB2, "KIL", 1);
    Set<Lax<Bus>, kIndirectIndexed, kPageCross>(t, 0xB3, "LAX", 5);
    Set<Ldy<Bus>, kZeroPageXValue>(t, 0xB4, "LDY", 4);
    Set<Lda<Bus>, kZeroPageXValue>(t, 0xB5, "LDA", 4);
    Set<Ldx<Bus>, kZeroPageYValue>(t, 0xB6, "LDX", 4);
    Set<Lax<Bus>, kZeroPageY>(t, 0xB7, "LAX", 4);
    Set<Clv<Bus>>(t, 0xB8, "CLV", 2);
    Set<Lda<Bus>, kAbsoluteYValue, kPageCross>(t, 0xB9, "LDA", 4);
    Set<Tsx<Bus>>(t, 0xBA, "TSX", 2);
    Set<Las<Bus>, kAbsoluteY, kPageCross>(t, 0xBB, "LAS", 4);
    Set<Ldy<Bus>, kAbsoluteXValue, kPageCross>(t, 0xBC, "LDY", 4);
    Set<Lda<Bus>, kAbsoluteXValue, kPageCross>(t, 0xBD, "LDA", 4);
    Set<Ldx<Bus>, kAbsoluteYValue, kPageCross>(t, 0xBE, "LDX", 4);
    Set<Lax<Bus>, kAbsoluteY, kPageCross>(t, 0xBF, "LAX", 4);
    Set<Cpy<Bus>, kImmediate>(t, 0xC0, "CPY", 2);
    Set<Cmp<Bus>, kIndexedIndirectValue>(t, 0xC1, "CMP", 6);
    Set<NopOperand<Bus>, kImmediate>(t, 0xC2, "NOP", 2);
    // Compares A with the decremented byte: $10 in memory and A = $0F writes $0F back and leaves Z
    // = 1 and C = 1.
    Set<Dcp<Bus>, kIndexedIndirect>(t, 0xC3, "DCP", 8);
    Set<Cpy<Bus>, kZeroPageValue>(t, 0xC4, "CPY", 3);
    Set<Cmp<Bus>, kZeroPageValue>(t, 0xC5, "CMP", 3);
    Set<Dec<Bus>, kZeroPage>(t, 0xC6, "DEC", 5);
    Set<Dcp<Bus>, kZeroPage>(t, 0xC7, "DCP", 5);
    Set<Iny<Bus>>(t, 0xC8, "INY", 2);
    Set<Cmp<Bus>, kImmediate>(t, 0xC9, "CMP", 2);
    Set<Dex<Bus>>(t, 0xCA, "DEX", 2);
    // $CB is given the real chip's SBX (also called AXS): X = (A AND X) - operand,
    // C = no borrow as after CMP, N and Z from X, decimal mode ignored, A kept.
    // Its 2 bytes and 2 cycles are those of an immediate instruction.
    Set<Sbx<Bus>, kImmediate>(t, 0xCB, "SBX", 2);
    Set<Cpy<Bus>, kAbsoluteValue>(t, 0xCC, "CPY", 4);
    Set<Cmp<Bus>, kAbsoluteValue>(t, 0xCD, "CMP", 4);
    Set<Dec<Bus>, kAbsolute>(t, 0xCE, "DEC", 6);
    Set<Dcp<Bus>, kAbsolute>(t, 0xCF, "DCP", 6);
    Set<Branch<Bus, &CpuState::Z, 0>, kRelative>(t, 0xD0, "BNE", 2);
    Set<Cmp<Bus>, kIndirectIndexedValue, kPageCross>(t, 0xD1, "CMP", 5);
    Set<Kil<Bus>>(t, 0xD2, "KIL", 1);
    Set<Dcp<Bus>, kIndirectIndexed>(t, 0xD3, "DCP", 8);
    Set<NopOperand<Bus>, kZeroPageX>(t, 0xD4, "NOP", 4);
    Set<Cmp<Bus>, kZeroPageXValue>(t, 0xD5, "CMP", 4);
    Set<Dec<Bus>, kZeroPageX>(t, 0xD6, "DEC", 6);
    Set<Dcp<Bus>, kZeroPageX>(t, 0xD7, "DCP", 6);
    Set<Cld<Bus>>(t, 0xD8, "CLD", 2);
    Set<Cmp<Bus>, kAbsoluteYValue, kPageCross>(t, 0xD9, "CMP", 4);
    Set<Nop<Bus>>(t, 0xDA, "NOP", 2);
    Set<Dcp<Bus>, kAbsoluteY>(t, 0xDB, "DCP", 7);
    Set<NopOperand<Bus>, kAbsoluteX, kPageCross>(t, 0xDC, "NOP", 4);
    Set<Cmp<Bus>, kAbsoluteXValue, kPageCross>(t, 0xDD, "CMP", 4);
    Set<Dec<Bus>, kAbsoluteX>(t, 0xDE, "DEC", 7);
    Set<Dcp<Bus>, kAbsoluteX>(t, 0xDF, "DCP", 7);
    Set<Cpx<Bus>, kImmediate>(t, 0xE0, "CPX", 2);
    Set<Sbc<Bus>, kIndexedIndirectValue>(t, 0xE1, "SBC", 6);
    Set<NopOperand<Bus>, kImmediate>(t, 0xE2, "NOP", 2);
    // Subtracts the incremented byte from A: in binary mode with C = 1, A = $20 and $0F in memory,
    // $10 is written back and A becomes $10.
    Set<Isc<Bus>, kIndexedIndirect>(t, 0xE3, "ISC", 8);
    Set<Cpx<Bus>, kZeroPageValue>(t, 0xE4, "CPX", 3);
    Set<Sbc<Bus>, kZeroPageValue>(t, 0xE5, "SBC", 3);
    Set<Inc<Bus>, kZeroPage>(t, 0xE6, "INC", 5);
    Set<Isc<Bus>, kZeroPage>(t, 0xE7, "ISC", 5);
    Set<Inx<Bus>>(t, 0xE8, "INX", 2);
    Set<Sbc<Bus>, kImmediate>(t, 0xE9, "SBC", 2);
    Set<Nop<Bus>>(t, 0xEA, "NOP", 2);
    // Undocumented twin of $E9, with the same operation, mode and cycles.
    Set<Sbc<Bus>, kImmediate>(t, 0xEB, "SBC", 2);
    Set<Cpx<Bus>, kAbsoluteValue>(t, 0xEC, "CPX", 4);
    Set<Sbc<Bus>, kAbsoluteValue>(t, 0xED, "SBC", 4);
    Set<Inc<Bus>, kAbsolute>(t, 0xEE, "INC", 6);
    Set<Isc<Bus>, kAbsolute>(t, 0xEF, "ISC", 6);
    Set<Branch<Bus, &CpuState::Z, 1>, kRelative>(t, 0xF0, "BEQ", 2);
    Set<Sbc<Bus>, kIndirectIndexedValue, kPageCross>(t, 0xF1, "SBC", 5);
    Set<Kil<Bus>>(t, 0xF2, "KIL", 1);
    Set<Isc<Bus>, kIndirectIndexed>(t, 0xF3, "ISC", 8);
    Set<NopOperand<Bus>, kZeroPageX>(t, 0xF4, "NOP", 4);
    Set<Sbc<Bus>, kZeroPageXValue>(t, 0xF5, "SBC", 4);
    Set<Inc<Bus>, kZeroPageX>(t, 0xF6, "INC", 6);
    Set<Isc<Bus>, kZeroPageX>(t, 0xF7, "ISC", 6);
    Set<Sed<Bus>>(t, 0xF8, "SED", 2);
    Set<Sbc<Bus>, kAbsoluteYValue, kPageCross>(t, 0xF9, "SBC", 4);
    Set<Nop<Bus>>(t, 0xFA, "NOP", 2);
    Set<Isc<Bus>, kAbsoluteY>(t, 0xFB, "ISC", 7);
    Set<NopOperand<Bus>, kAbsoluteX, kPageCross>(t, 0xFC, "NOP", 4);
    Set<Sbc<Bus>, kAbsoluteXValue, kPageCross>(t, 0xFD, "SBC", 4);
    Set<Inc<Bus>, kAbsoluteX>(t, 0xFE, "INC", 7);
    Set<Isc<Bus>, kAbsoluteX>(t, 0xFF, "ISC", 7);
    // Decided at compile time, so a whole-instruction bus keeps the entries above. The NOP lines
    // repeat the mode, cycles and flag of the entries they replace; only the execute routine
    // changes.
    if constexpr (kPerCycle<Bus>) {
        // The NOPs with an address read it, as the chip does.
        Set<NopRead<Bus>, kZeroPage>(t, 0x04, "NOP", 3);
        // The read makes the count come out: the opcode and two operand bytes are 3 accesses, and
        // NopRead adds the fourth.
        Set<NopRead<Bus>, kAbsolute>(t, 0x0C, "NOP", 4);
        Set<NopRead<Bus>, kZeroPageX>(t, 0x14, "NOP", 4);
        // The flag must be repeated here: it is also a template argument of the routine, and
        // leaving it out would set it to 0 in both places.
        Set<NopRead<Bus>, kAbsoluteX, kPageCross>(t, 0x1C, "NOP", 4);
        Set<NopRead<Bus>, kZeroPageX>(t, 0x34, "NOP", 4);
        Set<NopRead<Bus>, kAbsoluteX, kPageCross>(t, 0x3C, "NOP", 4);
        Set<NopRead<Bus>, kZeroPage>(t, 0x44, "NOP", 3);
        Set<NopRead<Bus>, kZeroPageX>(t, 0x54, "NOP", 4);
        Set<NopRead<Bus>, kAbsoluteX, kPageCross>(t, 0x5C, "NOP", 4);
        Set<NopRead<Bus>, kZeroPage>(t, 0x64, "NOP", 3);
        Set<NopRead<Bus>, kZeroPageX>(t, 0x74, "NOP", 4);
        Set<NopRead<Bus>, kAbsoluteX, kPageCross>(t, 0x7C, "NOP", 4);
        Set<NopRead<Bus>, kZeroPageX>(t, 0xD4, "NOP", 4);
        Set<NopRead<Bus>, kAbsoluteX, kPageCross>(t, 0xDC, "NOP", 4);
        Set<NopRead<Bus>, kZeroPageX>(t, 0xF4, "NOP", 4);
        Set<NopRead<Bus>, kAbsoluteX, kPageCross>(t, 0xFC, "NOP", 4);
        // The sequences that the per-cycle mode cannot split into operand
        // fetch and operation (cpu/operations.h); the cycle counts stay.
        SetOpcodeEntry<Bus>(t, 0x20, "JSR", &ExecuteSequence<Bus, JsrSequence<Bus>>, kAbsolute, 6, 0);
        // UnstableStore fetches its own operand, because it needs the base address before indexing
        // and whether the read was held; Set would wrap it in a routine that fetches first. Base
        // $12F0, Y = $20 and A AND X = $01, with the read not held: it reads $1210, stores $01 AND
        // $13 = $01 and, as the index carried, writes to $0110 instead of $1310. The mode is given
        // twice by hand in these calls, and both must agree.
        SetOpcodeEntry<Bus>(t, 0x93, "AXA", &ExecuteSequence<Bus, UnstableStore<Bus, kIndirectIndexed, kStoreAX>>,
                            kIndirectIndexed, 6, 0);
        // No page-crossing flag, since the read before the write is made whether or not the index
        // carries: opcode, two operand bytes, that read and the write are 5 cycles.
        SetOpcodeEntry<Bus>(t, 0x9B, "TAS", &ExecuteSequence<Bus, UnstableStore<Bus, kAbsoluteY, kStoreTas>>,
                            kAbsoluteY, 5, 0);
        // The mode also selects the index register inside UnstableStore: kAbsoluteX indexes by X
        // while Y is the value stored.
        SetOpcodeEntry<Bus>(t, 0x9C, "SHY", &ExecuteSequence<Bus, UnstableStore<Bus, kAbsoluteX, kStoreY>>,
                            kAbsoluteX, 5, 0);
        SetOpcodeEntry<Bus>(t, 0x9E, "SHX", &ExecuteSequence<Bus, UnstableStore<Bus, kAbsoluteY, kStoreX>>,
                            kAbsoluteY, 5, 0);
        // The same store as $93 with an absolute base: one operand access fewer, so 5 cycles
        // instead of 6.
        SetOpcodeEntry<Bus>(t, 0x9F, "AXA", &ExecuteSequence<Bus, UnstableStore<Bus, kAbsoluteY, kStoreAX>>,
                            kAbsoluteY, 5, 0);
    }
}
