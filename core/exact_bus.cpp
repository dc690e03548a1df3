// The exact board: the per-cycle processor bound to the 6569, the two exact
// CIAs and the shared memory map, and its frame.
#include "core/exact_bus.h"

#include "cia/exact_cia.h"
#include "core/board.h"
#include "core/c64_bus.h"
#include "core/cia_wiring.h"
#include "core/drive_slot.h"
#include "core/exact_io.h"
#include "core/exact_port.h"
#include "core/exact_sound.h"
#include "core/interrupt_wiring.h"
#include "core/memory.h"
#include "core/sound.h"
#include "cpu/decode.h"
#include "drive/drive.h"
#include "drive/drive_cycles.h"
#include "sid/sid.h"
#include "vic/exact_vic.h"

namespace {

// Two edges per period of the 50 Hz pulse.
constexpr uint32_t kTodEdgesPerSecond = 100;
constexpr uint64_t kDriveBatchCycles = 20000;

// The lines the machine pulls on the serial bus through CIA2's port A
// (core/serial_bus.h): an input floats high on its pull-up, and the inverter
// pulls the line low as for an output 1.
uint8_t ExactSerialPulls(const ExactCiaState& cia2) {
    const unsigned pins = cia2.portA | static_cast<uint8_t>(~cia2.ddrA);
    uint8_t pulls = 0;
    if (pins & 0x08) pulls |= kSerialAtn;
    if (pins & 0x10) pulls |= kSerialClock;
    if (pins & 0x20) pulls |= kSerialData;
    return pulls;
}

}  // namespace

uint8_t ExactSerialPulls(const Machine& m) { return ExactSerialPulls(m.exact.cia2); }

namespace {

// CIA2's port A bits 0-1 select the VIC-II's 16 KB bank, inverted.
void FollowVicBank(Machine& m) {
    ExactVicSetBank(m.exact.vic, static_cast<uint16_t>((3 - (ExactCiaPortAOutput(m.exact.cia2) & 3)) * 0x4000));
}

// The VIC-II's LP input is wired to control port 1's fire line, which is
// CIA1's PB4 too: low while the joystick's button is held or the port drives
// the bit low. It can only change when CIA1's port B is written or the input
// moves, between frames.
void FollowLightPen(Machine& m) {
    const uint8_t pins = ExactCiaPortBOutput(m.exact.cia1) & static_cast<uint8_t>(~m.input.matrix.joystickBits[0]);
    ExactVicLightPen(m.exact.vic, m.vicBus, (pins >> 4) & 1);
}

void CatchUpDrive(Machine& m) {
    if (m.realDriveOn != 0) DriveCatchUpCycles(m.realDrive, m.exact.drive, m.exactDriveOpcodes, m.cpu.cycleCounter);
}

}  // namespace

namespace {

// The CIAs' steps, made lazily. Each cycle's steps are due at the end of the
// cycle, but nothing sees them before the next cycle's start (the interrupt
// lines the processor samples in a cycle are those its start set) or an
// access to a CIA register; so the board makes a cycle's steps at the next
// cycle's start, and in a quiet stretch (cia/exact_cia.h: only the phi2
// timers count, the 50 Hz pulse does not move) it only counts them, making
// them at once when a register is accessed, when the stretch ends or when
// the frame returns. The record is then the same, byte for byte, as that of
// the board stepping both chips every cycle.

// The TOD pins' phase after `steps` more cycle starts without an edge.
constexpr uint32_t kTodPhaseStep = kTodEdgesPerSecond;

// The owed quiet steps, made.
inline void PayOwedCiaSteps(Machine& m) {
    ExactBoard& x = m.exact;
    const uint32_t owed = x.ciaPlanned - x.ciaQuiet;
    if (owed == 0) return;
    x.todPhase += owed * kTodPhaseStep;
    ExactCiaSkipQuietSteps(x.cia1, owed);
    ExactCiaSkipQuietSteps(x.cia2, owed);
    x.ciaPlanned = x.ciaQuiet;
}

// One cycle's steps in full: the TOD pins follow the 50 Hz pulse at the
// cycle's start, then both chips step.
inline void FullCiaSteps(Machine& m) {
    ExactBoard& x = m.exact;
    x.todPhase += kTodPhaseStep;
    if (x.todPhase >= kExactCyclesPerSecond) {
        x.todPhase -= kExactCyclesPerSecond;
        x.cia1.pins ^= kPinTod;
        x.cia2.pins ^= kPinTod;
    }
    m.exactCiaStep(x.cia1);
    m.exactCiaStep(x.cia2);
}

// The next quiet stretch: both chips quiet, and no edge of the 50 Hz pulse
// (the step whose cycle start reaches the phase's end makes one).
inline void PlanCiaSteps(ExactBoard& x) {
    uint32_t quiet = x.todPhase < kExactCyclesPerSecond
                         ? (kExactCyclesPerSecond - x.todPhase + kTodPhaseStep - 1) / kTodPhaseStep - 1
                         : 0;
    const uint32_t q1 = ExactCiaQuietSteps(x.cia1);
    const uint32_t q2 = ExactCiaQuietSteps(x.cia2);
    if (q1 < quiet) quiet = q1;
    if (q2 < quiet) quiet = q2;
    x.ciaQuiet = x.ciaPlanned = quiet;
}

// The start of a cycle whose previous cycle's steps are not quiet: they are
// made in full, the CIAs' interrupt outputs reach the IRQ (CIA1) and NMI
// (CIA2) lines, and the next stretch is planned.
[[gnu::noinline]] void BusyCiaCycle(Machine& m) {
    ExactBoard& x = m.exact;
    if (x.ciaAhead != 0) {
        x.ciaAhead = 0;
    } else {
        PayOwedCiaSteps(m);
        FullCiaSteps(m);
    }
    CpuState& c = m.cpu;
    c.irqLines.irq = static_cast<uint8_t>((c.irqLines.irq & ~kIrqCia1) | (x.cia1.irq != 0 ? kIrqCia1 : 0));
    c.irqLines.nmi = static_cast<uint8_t>((c.irqLines.nmi & ~kNmiCia2) | (x.cia2.irq != 0 ? kNmiCia2 : 0));
    PlanCiaSteps(x);
}

// Before the processor's access to a CIA register: the steps of every cycle
// before this one made; this cycle's steps, after the access, may do
// anything, so they are made in full.
inline void CiaAccess(Machine& m) {
    PayOwedCiaSteps(m);
    m.exact.ciaQuiet = m.exact.ciaPlanned = 0;
}

// When the frame returns: the CIAs' records as the board stepping them every
// cycle leaves them, this last cycle's steps made; the next cycle's start
// moves their outputs to the lines.
void SyncCias(Machine& m) {
    ExactBoard& x = m.exact;
    PayOwedCiaSteps(m);
    if (x.ciaAhead != 0) return;
    if (x.ciaQuiet != 0) {
        x.todPhase += kTodPhaseStep;
        ExactCiaSkipQuietSteps(x.cia1, 1);
        ExactCiaSkipQuietSteps(x.cia2, 1);
    } else {
        FullCiaSteps(m);
    }
    x.ciaQuiet = x.ciaPlanned = 0;
    x.ciaAhead = 1;
}

}  // namespace

void ExactBoardCycleStart(Machine& m) {
    ExactVicStep(m.exact.vic, m.vicBus);
    if (m.exact.ciaQuiet != 0) [[likely]] {
        --m.exact.ciaQuiet;
    } else {
        BusyCiaCycle(m);
    }
}

void ExactBoardCycleEnd(Machine& m) {
    // The CIAs' steps of this cycle are made by the next cycle's start; the
    // board's SID is clocked when something looks at it (core/exact_sound.h).
    ++m.audioOutput.owedCycles;
}

uint8_t ExactBoardRead(Machine& m, uint16_t address) { return ExactReadMemory(m, address); }

void ExactBoardWrite(Machine& m, uint16_t address, uint8_t value) { ExactWriteMemory(m, address, value); }

uint8_t ExactIo::OpenBus(const Machine& m) { return m.exact.vic.lastFetch; }

uint8_t ExactIo::Read(Machine& m, uint16_t address) {
    switch ((address >> 8) & 0x0F) {
    case 0x0: case 0x1: case 0x2: case 0x3:
        return ExactVicReadRegister(m.exact.vic, m.vicBus, address & 0x3F);
    case 0x4: case 0x5: case 0x6: case 0x7:
        return ReadExactSid(m, address);
    case 0x8: case 0x9: case 0xA: case 0xB:
        // Colour RAM is four bits wide: the upper four are the open bus.
        return static_cast<uint8_t>((m.memory.colourRam[address & 0x3FF] & 0x0F) | (OpenBus(m) & 0xF0));
    case 0xC: {
        ExactCiaState& cia = m.exact.cia1;
        CiaAccess(m);
        if ((address & 0x0E) == 0)
            WireKeyboardPins(ExactCiaPortAOutput(cia), ExactCiaPortBOutput(cia), m.input.matrix, cia.pinsA, cia.pinsB);
        return ExactCiaRead(cia, address & 0x0F);
    }
    case 0xD: {
        ExactCiaState& cia = m.exact.cia2;
        CiaAccess(m);
        if ((address & 0x0F) == 0) {
            uint8_t low = ExactSerialPulls(cia);
            if (m.realDriveOn != 0) {
                CatchUpDrive(m);
                low |= DrivePulls(m.realDrive.state);
            }
            cia.pinsA = SerialPortPins(low);
        }
        return ExactCiaRead(cia, address & 0x0F);
    }
    default:
        return ReadCartridgeIo(m, address);
    }
}

void ExactIo::Write(Machine& m, uint16_t address, uint8_t value) {
    switch ((address >> 8) & 0x0F) {
    case 0x0: case 0x1: case 0x2: case 0x3:
        ExactVicWriteRegister(m.exact.vic, m.vicBus, address & 0x3F, value);
        break;
    case 0x4: case 0x5: case 0x6: case 0x7:
        WriteExactSid(m, address, value);
        break;
    case 0x8: case 0x9: case 0xA: case 0xB:
        m.memory.colourRam[address & 0x3FF] = value;
        break;
    case 0xC:
        CiaAccess(m);
        ExactCiaWrite(m.exact.cia1, address & 0x0F, value);
        if (((address & 0x0F) | 2) == 3) FollowLightPen(m);  // port B or its direction
        break;
    case 0xD:
        CiaAccess(m);
        if (((address & 0x0F) | 2) == 2) {  // port A or its direction: the bank and the serial lines
            CatchUpDrive(m);  // the drive saw the old lines up to this cycle
            ExactCiaWrite(m.exact.cia2, address & 0x0F, value);
            FollowVicBank(m);
            if (m.realDriveOn != 0) DriveSetOutsidePulls(m.realDrive, ExactSerialPulls(m.exact.cia2));
            break;
        }
        ExactCiaWrite(m.exact.cia2, address & 0x0F, value);
        break;
    default:
        WriteCartridgeIo(m, address, value);
        break;
    }
}

namespace {

// The trap-served drive (media/drive_trap.h) is written for the line
// board's binding; here it is asked through that binding, and a jump it does
// not serve (it counts each one it serves in the slot's activity) goes on
// as the exact board's own JMP (indirect), cycle by cycle, from the operand
// again. Its work takes no cycles of the board, as on the line board; the
// interrupt lines are kept out of it while it runs the KERNAL's printing on
// the line binding.
void ExactTrapJmpIndirect(ExactBus bus) {
    Machine& m = *bus.m;
    const uint16_t operand = m.cpu.PC;
    const uint32_t activity = m.drive.activity;
    const IrqLines lines = m.cpu.irqLines;
    m.cpu.irqLines = IrqLines{};
    m.drive.trap(C64Bus{&m});
    m.cpu.irqLines = lines;
    if (m.drive.activity == activity) {
        m.cpu.PC = operand;
        m.exactJmpIndirect(bus);
    }
}

}  // namespace

void BuildExactOpcodeTable(Machine& m) {
    BuildOpcodeTable(m.exactOpcodes);
    m.exactJmpIndirect = m.exactOpcodes[kOpcodeJmpIndirect].execute;
}

void InstallExactDriveTrap(Machine& m, bool trap) {
    m.exactOpcodes[kOpcodeJmpIndirect].execute = trap ? ExactTrapJmpIndirect : m.exactJmpIndirect;
}

namespace {

// The CIAs the board has: the 6526A on the C64C, the 6526 on the C64.
uint8_t CiaModelOf(uint8_t boardModel) { return boardModel == kBoardC64C ? kCia6526A : kCia6526; }

}  // namespace

void ExactColdStart(Machine& m) {
    const uint8_t model = CiaModelOf(m.boardModel);
    m.exactCiaStep = ExactCiaStepFor(model);
    ExactVicReset(m.exact.vic);
    ExactCiaReset(m.exact.cia1, model);
    ExactCiaReset(m.exact.cia2, model);
    m.exact.todPhase = 0;
    m.exact.readHeld = 0;
    ExactPortReset(m.exact.port);
    ExactSidColdStart(m);
    // No cycle has run: the first cycle's start has no steps to make.
    m.exact.ciaAhead = 1;
    m.exact.ciaQuiet = m.exact.ciaPlanned = 0;
    FollowVicBank(m);
    m.cpu.irqLines = IrqLines{};
    ResetCpu(ExactBus(&m));
}

FrameResult RunExactFrame(Machine& m, int64_t maxCycles) {
    m.runFlags &= ~uint64_t{kRunDebugPort};
    m.vicBus.frameEnded = 0;
    const uint64_t start = static_cast<uint64_t>(m.cpu.cycleCounter);
    const uint64_t limit = maxCycles < 0 ? 0 : static_cast<uint64_t>(maxCycles);
    const ExactBus bus(&m);
    FollowLightPen(m);
    for (;;) {
        CpuStep(bus);
        if ((m.vicBus.frameEnded | (m.runFlags & (kRunError | kRunDebugPort))) != 0) [[unlikely]] {
            SyncCias(m);
            return TakeFrameStop(m);
        }
        if (m.realDriveOn != 0) [[unlikely]] {
            if (CyclesBetween(m.realDrive.state.syncedCycle, m.cpu.cycleCounter) >= kDriveBatchCycles) CatchUpDrive(m);
        }
        if (static_cast<uint64_t>(m.cpu.cycleCounter) - start >= limit) [[unlikely]] {
            SyncCias(m);
            return FrameResult::CycleLimit;
        }
    }
}

bool ExactBoardValid(const ExactBoard& board, uint8_t model) {
    const uint8_t cia = CiaModelOf(model);
    // The TOD pulse's phase counts machine cycles within one edge's period;
    // readHeld is a flag; the SID's model picks its tables (every other
    // field of its record is masked where it is used); between frames the
    // CIAs owe no lazy steps and the last cycle's are made.
    return (model == kBoardC64 || model == kBoardC64C) && CpuCycleStateValid(board.cycle) &&
           ExactVicStateValid(board.vic) && ExactCiaStateValid(board.cia1, cia) &&
           ExactCiaStateValid(board.cia2, cia) && board.todPhase < kExactCyclesPerSecond && board.readHeld <= 1 &&
           board.ciaAhead == 1 && board.ciaQuiet == 0 && board.ciaPlanned == 0 && board.sid.model <= kSidModel8580 &&
           DriveCycleStateValid(board.drive);
}

void ExactBoardLoaded(Machine& m, uint8_t model) {
    m.boardModel = model;
    m.exactCiaStep = ExactCiaStepFor(CiaModelOf(model));
    ExactSidLoaded(m);
    FollowVicBank(m);
}
