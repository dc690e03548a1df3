// The processor core instantiated on the C64's memory map.
#include "core/c64_bus.h"

#include "core/driver.h"
#include "cpu/cpu.h"
#include "cpu/decode.h"

void C64Bus::Jam() const { RaiseError(*m, "CPU: Jam occured."); }

// The fresh table no longer holds an installed drive trap, so InstallDriveTrap must run after
// this, as ColdStart does; the registers are cleared as well.
void BuildOpcodeTable(Machine& m) {
    m.cpu = CpuState{};
    BuildOpcodeTable(m.opcodeTable);
}

void ResetCpu(Machine& m) { ResetCpu(C64Bus{&m}); }

int CpuStep(Machine& m) { return CpuStep(C64Bus{&m}); }

void EnterIrq(Machine& m) { EnterIrq(C64Bus{&m}); }

void EnterNmi(Machine& m) { EnterNmi(C64Bus{&m}); }
