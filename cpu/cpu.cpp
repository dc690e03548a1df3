// The processor step, the interrupt entries and the reset.
#include "cpu/cpu.h"

#include "core/machine.h"

namespace {

// Shared by IRQ and NMI: return address and status (bit 4 clear, so the
// handler can tell a hardware interrupt from BRK) on the stack, I set, jump
// through the vector.
void EnterInterrupt(Machine& m, uint16_t vector) {
    CpuState& c = m.cpu;
    Push(m, static_cast<uint8_t>(c.PC >> 8));
    Push(m, static_cast<uint8_t>(c.PC));
    Push(m, PackStatus(c) & 0xEF);
    c.PC = ReadWord(m, vector);
    c.I = 1;
    AddCycles(c, 7);
}

// At most one entry per step: a new NMI edge wins and a pending IRQ waits for
// the next step.
[[gnu::noinline]] void TakeInterrupt(Machine& m, bool nmiEdge) {
    if (nmiEdge) {
        EnterNmi(m);
    } else {
        EnterIrq(m);
    }
}

}  // namespace

void EnterIrq(Machine& m) {
    // While I is set the request stays pending for as long as a source holds
    // its bit.
    if (m.cpu.I) return;
    EnterInterrupt(m, 0xFFFE);
}

// Entered whatever I holds; the keyboard's RESTORE key calls this directly.
void EnterNmi(Machine& m) { EnterInterrupt(m, 0xFFFA); }

void ResetCpu(Machine& m) {
    // IrqLines and the reserved byte stay as the table build cleared them.
    CpuState& c = m.cpu;
    c.C = c.Z = c.I = c.D = c.V = c.N = 0;
    c.B = 1;
    c.A = c.X = c.Y = c.SP = 0;
    c.PC = ReadWord(m, 0xFFFC);
    c.cycleCounter = 6;
}

int CpuStep(Machine& m) {
    CpuState& c = m.cpu;
    const int64_t start = c.cycleCounter;

    // The NMI is taken on the line's change from zero to non-zero only: a
    // source that holds its bit gives one NMI. The IRQ is a level.
    const uint8_t nmi = c.irqLines.nmi;
    const bool nmiEdge = nmi != 0 && m.lastNmiLines == 0;
    if (nmiEdge || c.irqLines.irq != 0) [[unlikely]] {
        TakeInterrupt(m, nmiEdge);
    }
    m.lastNmiLines = c.irqLines.nmi;

    const OpcodeEntry& entry = m.opcodeTable[FetchByte(m)];
    entry.execute(m);
    AddCycles(c, entry.baseCycles);
    return static_cast<int>(CyclesBetween(start, c.cycleCounter));
}
