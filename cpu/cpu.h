// The MOS 6510 / 6502 processor core, bound at compile time to the bus it
// runs on. The bus chooses one of two modes, once, by its type: whole
// instructions (the paced line machine) or one bus access per cycle (the exact
// board). Both run the same execute routines; the per-cycle mode adds the
// chip's dummy accesses and its own interrupt timing, selected with
// `if constexpr`, so neither mode tests the other at run time, and the
// whole-instruction code carries nothing of the per-cycle mode.
//
// Whole-instruction mode (a bus without kCycleExact). One CpuStep executes
// exactly one instruction, preceded when due by one interrupt entry, and
// returns the cycles that took; the caller then steps the other chips. Every
// memory access, dummy reads included, goes through the bus so that chip
// registers see it; only the operands of the zero-page loads and the
// pointers of (zp,X) and (zp),Y go through the bus's page-zero read, which a
// bus may serve straight from RAM when no chip register lives in page zero.
// Emulated: all 256 opcodes with their base cycles, page-crossing and branch
// cycles and the page-crossing dummy read; decimal mode; IRQ (level) and NMI
// (edge); the SO input (SetOverflow). Not emulated: the per-cycle bus pattern
// inside an instruction, so a chip sees an instruction's accesses in order
// but all in the same cycle.
//
// Per-cycle mode (a bus derived from PerCycleBus, which declares kCycleExact).
// Every Read and every Write the core makes is one cycle of the chip, in the
// chip's order, dummy accesses included: the byte after a one-byte opcode,
// the base address of zp,X and (zp,X) while the index is added, the
// not-yet-corrected address of an indexed access (on a page crossing for the
// loads, always for the stores and read-modify-writes), the unmodified byte
// written back by a read-modify-write, the stack reads of the pulls, RTS, RTI
// and JSR, the reads of a taken branch. The bus runs the rest of the board
// one cycle in each access; the core counts the access in cycleCounter. The
// interrupt lines are sampled after every access (the NMI through an edge
// detector), and an interrupt is taken when the sample after the
// next-to-last cycle of an instruction asked for one (cpu/cycle_state.h);
// the ADC/SBC decimal flags and the undocumented opcodes are those of the
// NMOS chip (cpu/operations.h). The 6510's processor port is not part of the
// core in either mode: it is the C64's bus that answers at $0000/$0001.
//
// A bus is a small value (in practice one pointer), copied into every
// execute routine, with these members:
//
//   CpuState& Cpu() const;                 the registers this processor runs on
//   const OpcodeTable<Bus>& Opcodes() const;   its decode table, built with
//                                          BuildOpcodeTable (cpu/decode.h)
//   uint8_t Read(uint16_t address) const;
//   void Write(uint16_t address, uint8_t value) const;
//   void Jam() const;                      a jam opcode ran; the chip hangs
//
// and in whole-instruction mode:
//
//   uint8_t ReadZeroPage(uint8_t address) const;   zero-page operands and
//                                          pointers; the same byte Read gives
//   uint8_t& LastNmiLines() const;         the NMI byte after the previous
//                                          step, for the edge detection
//
// or in per-cycle mode, deriving from PerCycleBus<itself> (below), which
// provides Read, Write and ReadZeroPage:
//
//   uint8_t ReadCycle(uint16_t address) const;   one read cycle: the board
//                                          runs one cycle (more while RDY
//                                          holds the read) and the byte is read
//   void WriteCycle(uint16_t address, uint8_t value) const;   one write cycle
//   CpuCycleState& CycleState() const;     the latches between cycles
//   bool ReadWasHeld() const;              whether RDY held the read just
//                                          served (see below)
//
// The per-cycle bus and RDY. ReadCycle and WriteCycle are the chip's read and
// write cycles, so the bus knows which is which: while RDY is low (the
// VIC-II's BA) the chip stops in its next read cycle and repeats it until RDY
// rises, and it is the bus that waits, inside ReadCycle, running the board
// and adding each held cycle to cycleCounter itself; writes are never held.
// The one place the core needs to know about a hold is SHA, SHX, SHY and
// TAS: when RDY was low in the cycle before their write (the dummy read), the
// stored value is not ANDed with the address's high byte + 1, so the bus
// answers ReadWasHeld for the read it has just served. The interrupt lines in
// CpuState::irqLines must show, when a cycle's access returns, the lines as
// they are in that cycle; the core samples them then.
//
// Calling order: BuildOpcodeTable and ResetCpu at power-on, then CpuStep per
// instruction (per-cycle mode: per instruction or interrupt sequence).
//
// Files: cpu.h (step, interrupts, reset, bus helpers), addressing.h (operand
// fetch and the per-opcode execute routines), operations.h (what each
// instruction does), decode.h (the decode table), opcode_table.h (its
// entries), cycle_state.h (the per-cycle latches).
#pragma once

#include <cstdint>
#include <type_traits>

#include "cpu/cpu_state.h"
#include "cpu/cycle_state.h"
#include "cpu/opcode_table.h"

// The mode a bus asks for: per-cycle when it declares kCycleExact true,
// whole instructions otherwise (a bus that declares nothing).
template <class Bus, class = void>
struct BusRunsPerCycle : std::false_type {};
template <class Bus>
struct BusRunsPerCycle<Bus, std::void_t<decltype(Bus::kCycleExact)>> : std::bool_constant<Bus::kCycleExact> {};
template <class Bus>
inline constexpr bool kPerCycle = BusRunsPerCycle<Bus>::value;

// The bus helpers below run several times per instruction; they are inlined
// into every execute routine. Those both modes use are always_inline: with
// link-time optimisation the compiler's inliner has one growth budget for the
// whole program (GCC's --param inline-unit-growth), and with two boards' and
// the drive's execute routines competing for it, which calls it leaves out of
// line changes with any unrelated change to the program. The whole-
// instruction bus's accessors (core/c64_bus.h) are always_inline too, so the
// line machine's step never depends on what is left of that budget.

// Per-cycle mode, after each access: the cycle is counted, the NMI edge
// detector looks at the line, and the interrupt request of this cycle is
// sampled (the previous sample moves down one place).
template <class Bus>
inline void EndCycle(const Bus& bus) {
    CpuState& c = bus.Cpu();
    CpuCycleState& e = bus.CycleState();
    AddCycles(c, 1);
    const uint8_t nmi = c.irqLines.nmi != 0;
    e.nmiLatch = static_cast<uint8_t>(e.nmiLatch | (nmi & (e.lastNmiLine ^ 1)));
    e.lastNmiLine = nmi;
    e.sampledBefore = e.sampledLatest;
    e.sampledLatest = static_cast<uint8_t>((e.nmiLatch != 0) | ((c.irqLines.irq != 0) & ((c.I & 1) ^ 1)) << 1);
}

// The base of a per-cycle bus: the binding derives from it and supplies
// ReadCycle and WriteCycle, each running the board one cycle (RDY included)
// and making the access; this base gives the core its Read, Write and
// ReadZeroPage with the processor's own bookkeeping after every cycle. So the
// whole-instruction buses keep the calls they always had, untouched.
template <class Derived>
struct PerCycleBus {
    static constexpr bool kCycleExact = true;

    uint8_t Read(uint16_t address) const {
        const Derived& self = static_cast<const Derived&>(*this);
        const uint8_t value = self.ReadCycle(address);
        EndCycle(self);
        return value;
    }
    void Write(uint16_t address, uint8_t value) const {
        const Derived& self = static_cast<const Derived&>(*this);
        self.WriteCycle(address, value);
        EndCycle(self);
    }
    // Page zero is an ordinary read cycle here.
    uint8_t ReadZeroPage(uint8_t address) const { return Read(address); }
};

// Per-cycle mode: the read the chip makes at the stack pointer while it
// increments it, before the first pull of PLA, PLP, RTS and RTI, and while
// JSR holds its low byte.
template <class Bus>
inline void StackDummyRead(Bus bus) {
    bus.Read(static_cast<uint16_t>(0x100 | bus.Cpu().SP));
}

// The byte at PC; PC moves on, wrapping at $FFFF.
template <class Bus>
[[gnu::always_inline]] inline uint8_t FetchByte(Bus bus) {
    CpuState& c = bus.Cpu();
    const uint8_t value = bus.Read(c.PC);
    c.PC = static_cast<uint16_t>(c.PC + 1);
    return value;
}

// Little-endian word; the high byte's address wraps only at $FFFF, never
// inside a page.
template <class Bus>
[[gnu::always_inline]] inline uint16_t ReadWord(Bus bus, uint16_t address) {
    const uint8_t low = bus.Read(address);
    const uint8_t high = bus.Read(static_cast<uint16_t>(address + 1));
    return static_cast<uint16_t>(low | high << 8);
}

template <class Bus>
[[gnu::always_inline]] inline uint16_t FetchWord(Bus bus) {
    CpuState& c = bus.Cpu();
    const uint16_t word = ReadWord(bus, c.PC);
    c.PC = static_cast<uint16_t>(c.PC + 2);
    return word;
}

// The stack is page $01; SP wraps within the page.
template <class Bus>
[[gnu::always_inline]] inline void Push(Bus bus, uint8_t value) {
    CpuState& c = bus.Cpu();
    bus.Write(static_cast<uint16_t>(0x100 | c.SP), value);
    c.SP = static_cast<uint8_t>(c.SP - 1);
}

template <class Bus>
[[gnu::always_inline]] inline uint8_t Pull(Bus bus) {
    CpuState& c = bus.Cpu();
    c.SP = static_cast<uint8_t>(c.SP + 1);
    return bus.Read(static_cast<uint16_t>(0x100 | c.SP));
}


// Status byte as pushed by PHP and BRK: bits 4 and 5 set. Interrupt entries
// clear bit 4 themselves. Flags are masked so that a state file holding a
// flag byte other than 0 or 1 cannot set foreign bits.
inline uint8_t PackStatus(const CpuState& cpu) {
    return static_cast<uint8_t>((cpu.C & 1) | (cpu.Z & 1) << 1 | (cpu.I & 1) << 2 | (cpu.D & 1) << 3 |
                                0x30 | (cpu.V & 1) << 6 | (cpu.N & 1) << 7);
}

// PLP and RTI: bits 4 and 5 are ignored and B is left alone.
inline void UnpackStatus(CpuState& cpu, uint8_t status) {
    cpu.C = status & 1;
    cpu.Z = (status >> 1) & 1;
    cpu.I = (status >> 2) & 1;
    cpu.D = (status >> 3) & 1;
    cpu.V = (status >> 6) & 1;
    cpu.N = status >> 7;
}

// The SO pin: its falling edge sets V, whatever the instruction is doing. A
// bus that wires it (a disk drive's byte-ready line) calls this when the line
// falls; the C64 leaves it unconnected.
inline void SetOverflow(CpuState& cpu) { cpu.V = 1; }

// Shared by IRQ and NMI: return address and status (bit 4 clear, so the
// handler can tell a hardware interrupt from BRK) on the stack, I set, jump
// through the vector.
template <class Bus>
void EnterInterrupt(Bus bus, uint16_t vector) {
    CpuState& c = bus.Cpu();
    Push(bus, static_cast<uint8_t>(c.PC >> 8));
    Push(bus, static_cast<uint8_t>(c.PC));
    Push(bus, PackStatus(c) & 0xEF);
    c.PC = ReadWord(bus, vector);
    c.I = 1;
    AddCycles(c, 7);
}

template <class Bus>
void EnterIrq(Bus bus) {
    // While I is set the request stays pending for as long as a source holds
    // its bit.
    if (bus.Cpu().I) return;
    EnterInterrupt(bus, 0xFFFE);
}

// Entered whatever I holds.
template <class Bus>
void EnterNmi(Bus bus) {
    EnterInterrupt(bus, 0xFFFA);
}

// At most one entry per step: a new NMI edge wins and a pending IRQ waits for
// the next step.
template <class Bus>
[[gnu::noinline]] void TakeInterrupt(Bus bus, bool nmiEdge) {
    if (nmiEdge) {
        EnterNmi(bus);
    } else {
        EnterIrq(bus);
    }
}

// Per-cycle mode: cycles 3-7 of BRK, IRQ and NMI alike. PCH, PCL and the
// status go to the stack, then the vector is read. Which vector is decided
// after the PCL push: an NMI edge seen by then takes the sequence over, so a
// BRK or IRQ whose early cycles meet an NMI runs the NMI handler (with the
// status it pushed, B included). The sequence polls nothing: the handler's
// first instruction always runs, and an NMI that arrives later is served
// after it.
template <class Bus>
void InterruptPushesAndVector(Bus bus, uint8_t breakBit) {
    CpuState& c = bus.Cpu();
    CpuCycleState& e = bus.CycleState();
    Push(bus, static_cast<uint8_t>(c.PC >> 8));
    Push(bus, static_cast<uint8_t>(c.PC));
    const bool nmi = e.nmiLatch != 0;
    if (nmi) e.nmiLatch = 0;
    Push(bus, static_cast<uint8_t>((PackStatus(c) & 0xEF) | breakBit));
    c.I = 1;
    c.PC = ReadWord(bus, nmi ? 0xFFFA : 0xFFFE);
    e.sampledLatest = e.sampledBefore = 0;
}

// Per-cycle mode: the IRQ or NMI sequence, 7 cycles, run in place of the
// opcode the poll cut off. That opcode is read and dropped, then read again
// while PC stays.
template <class Bus>
[[gnu::noinline]] void InterruptSequence(Bus bus) {
    CpuState& c = bus.Cpu();
    bus.Read(c.PC);
    bus.Read(c.PC);
    InterruptPushesAndVector(bus, 0);
}

// IrqLines and the reserved byte stay as they were (cleared at power-on).
// Per-cycle mode runs the chip's reset sequence: two reads at PC, three
// stack reads while SP counts down as for three pushes (so SP ends 3 lower),
// the vector; I is set, and the per-cycle latches start clear.
template <class Bus>
void ResetCpu(Bus bus) {
    CpuState& c = bus.Cpu();
    c.C = c.Z = c.I = c.D = c.V = c.N = 0;
    c.B = 1;
    c.A = c.X = c.Y = c.SP = 0;
    if constexpr (kPerCycle<Bus>) {
        CpuCycleState& e = bus.CycleState();
        e = CpuCycleState{};
        e.lastNmiLine = c.irqLines.nmi != 0;
        c.I = 1;
        c.cycleCounter = 0;
        bus.Read(c.PC);
        bus.Read(c.PC);
        for (int i = 0; i < 3; ++i) {
            StackDummyRead(bus);
            c.SP = static_cast<uint8_t>(c.SP - 1);
        }
        c.PC = ReadWord(bus, 0xFFFC);
        e.sampledLatest = e.sampledBefore = 0;
    } else {
        c.PC = ReadWord(bus, 0xFFFC);
        c.cycleCounter = 6;
    }
}

template <class Bus>
inline int CpuStep(Bus bus) {
    CpuState& c = bus.Cpu();
    const int64_t start = c.cycleCounter;

    if constexpr (kPerCycle<Bus>) {
        // One instruction, or one interrupt sequence when the poll of the
        // last instruction asked for one; each access counts its cycle.
        const CpuCycleState& e = bus.CycleState();
        if (e.jammed != 0) [[unlikely]] {
            bus.Read(0xFFFF);
        } else if (e.sampledBefore != 0) [[unlikely]] {
            InterruptSequence(bus);
        } else {
            bus.Opcodes()[FetchByte(bus)].execute(bus);
        }
        return static_cast<int>(CyclesBetween(start, c.cycleCounter));
    } else {
        // The NMI is taken on the line's change from zero to non-zero only: a
        // source that holds its bit gives one NMI. The IRQ is a level.
        uint8_t& lastNmi = bus.LastNmiLines();
        const uint8_t nmi = c.irqLines.nmi;
        const bool nmiEdge = nmi != 0 && lastNmi == 0;
        if (nmiEdge || c.irqLines.irq != 0) [[unlikely]] {
            TakeInterrupt(bus, nmiEdge);
        }
        lastNmi = c.irqLines.nmi;

        const OpcodeEntry<Bus>& entry = bus.Opcodes()[FetchByte(bus)];
        entry.execute(bus);
        AddCycles(c, entry.baseCycles);
        return static_cast<int>(CyclesBetween(start, c.cycleCounter));
    }
}
