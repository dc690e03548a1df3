// Placeholder: the processor core is being written.
#include "cpu/cpu.h"

#include "core/machine.h"
#include "core/memory.h"

void BuildOpcodeTable(Machine& m) { m.cpu = CpuState{}; }
void SetOpcodeEntry(OpcodeTable&, uint8_t, const char*, ExecuteFn, uint8_t, uint8_t, uint8_t) {}
void ResetCpu(Machine& m) { m.cpu.PC = ReadWord(m, 0xFFFC); m.cpu.B = 1; m.cpu.cycleCounter = 6; }
int CpuStep(Machine& m) { FetchByte(m); m.cpu.cycleCounter += 2; return 2; }
void EnterIrq(Machine&) {}
void EnterNmi(Machine&) {}
uint8_t FetchByte(Machine& m) { return ReadMemory(m, m.cpu.PC++); }
uint16_t FetchWord(Machine& m) { const uint16_t w = ReadWord(m, m.cpu.PC); m.cpu.PC += 2; return w; }
uint16_t ReadWord(Machine& m, uint16_t a) {
    return static_cast<uint16_t>(ReadMemory(m, a) | ReadMemory(m, static_cast<uint16_t>(a + 1)) << 8);
}
void Push(Machine& m, uint8_t v) { WriteMemory(m, static_cast<uint16_t>(0x100 + m.cpu.SP--), v); }
uint8_t Pull(Machine& m) { return ReadMemory(m, static_cast<uint16_t>(0x100 + ++m.cpu.SP)); }
uint8_t PackStatus(const CpuState&) { return 0x30; }
void UnpackStatus(CpuState&, uint8_t) {}
