// The MOS 6510 processor.
//
// One CpuStep executes exactly one instruction, preceded when due by one
// interrupt entry, and returns the cycles that took; the driver then steps
// the other chips. Every memory access, dummy reads included, goes through
// ReadMemory/WriteMemory so that chip registers see it.
//
// Emulated: all 256 opcodes with their base cycles, page-crossing and branch
// cycles and the page-crossing dummy read; decimal mode; IRQ (level) and NMI
// (edge). Not emulated: the per-cycle bus pattern inside an instruction.
//
// Calling order: BuildOpcodeTable (clears CpuState) and ResetCpu at power-on,
// then CpuStep per instruction.
#pragma once

#include <cstdint>

#include "cpu/cpu_state.h"
#include "cpu/opcode_table.h"

struct Machine;

void BuildOpcodeTable(Machine& m);
void SetOpcodeEntry(OpcodeTable& table, uint8_t opcode, const char* mnemonic, ExecuteFn operation,
                    uint8_t mode, uint8_t baseCycles, uint8_t pageCrossing);
void ResetCpu(Machine& m);
int CpuStep(Machine& m);
void EnterIrq(Machine& m);
void EnterNmi(Machine& m);

uint8_t FetchByte(Machine& m);
uint16_t FetchWord(Machine& m);
uint16_t ReadWord(Machine& m, uint16_t address);
void Push(Machine& m, uint8_t value);
uint8_t Pull(Machine& m);
uint8_t PackStatus(const CpuState& cpu);
void UnpackStatus(CpuState& cpu, uint8_t status);
