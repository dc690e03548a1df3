// The 1541's bus, its serial port logic and its step.
#include "drive/drive.h"

#include <algorithm>
#include <cstring>

#include "core/paced_timing.h"
#include "cpu/cpu.h"
#include "cpu/decode.h"
#include "drive/via.h"

namespace {

// Drive cycles per machine cycle, and the most machine cycles one catch-up
// runs (a second's worth).
constexpr uint64_t kDriveCycles = paced_timing::kDriveRatioDrive;
constexpr uint64_t kMachineCycles = paced_timing::kDriveRatioMachine;
constexpr uint64_t kMostMachineCycles = paced_timing::kCyclesPerSecond;

// VIA 1's port B pins as the serial bus drives them: the inputs read 1 while
// their line is low; both device jumpers closed (device 8) read 0. The
// output bits' pins read as their outputs drive them (the VIA returns the
// output register there anyway).
uint8_t SerialPortBPins(const DriveState& s) {
    const uint8_t low = s.outsidePulls | DrivePulls(s);
    uint8_t pins = 0x1A;
    if (low & kSerialData) pins |= 0x01;
    if (low & kSerialClock) pins |= 0x04;
    if (low & kSerialAtn) pins |= 0x80;
    return pins;
}

// VIA 2's outputs reach the head: port B its stepper, motor and zone, port A
// the write latch, CB2 the read/write mode.
void UpdateHead(DriveState& s) {
    DiskHeadControl(s.head, ViaPortBOutput(s.via2));
    s.head.writeLatch = ViaPortAOutput(s.via2);
    DiskHeadSetWriteMode(s.head, ViaCb2Output(s.via2));
}

}  // namespace

uint8_t DrivePulls(const DriveState& s) {
    const uint8_t out = ViaPortBOutput(s.via1);
    uint8_t pulls = 0;
    if (out & 0x02) pulls |= kSerialData;
    if (out & 0x08) pulls |= kSerialClock;
    // The acknowledge gate: DATA is held low while ATN IN (1 when ATN is low)
    // and PB4 differ.
    const uint8_t atnIn = (s.outsidePulls & kSerialAtn) ? 1 : 0;
    const uint8_t ack = (out >> 4) & 1;
    if (atnIn != ack) pulls |= kSerialData;
    return pulls;
}

void DriveSetOutsidePulls(Drive& d, uint8_t pulls) {
    DriveState& s = d.state;
    pulls &= kSerialAtn | kSerialClock | kSerialData;
    d.loops.events += pulls != s.outsidePulls;
    s.outsidePulls = pulls;
    ViaSetCa1(s.via1, (s.outsidePulls & kSerialAtn) ? 1 : 0);
}

namespace {

// The timers' counters and the interrupt flags change as time passes: a read
// of them counts as a change for the idle loop finder.
bool TimeDependent(unsigned reg) {
    return reg == kViaT1CounterLow || reg == kViaT1CounterHigh || reg == kViaT2Low || reg == kViaT2High ||
           reg == kViaInterruptFlags;
}

// A VIA access and whether it changed the chip (or read a timer).
template <class Access>
void WatchVia(Drive& d, ViaState& via, unsigned reg, Access access) {
    const ViaState before = via;
    access();
    if (TimeDependent(reg) || std::memcmp(&before, &via, sizeof via) != 0) ++d.loops.events;
}

// Cycles the VIA can run with nothing changing but its counters: up to the
// next pass through $FFFF that raises a flag; none while a one-cycle step
// (a load, a reload, a pulse) is due.
int64_t ViaQuietCycles(const ViaState& via) {
    if (via.t1Loaded | via.t1Reload | via.t2Loaded | via.ca2Pulse | via.cb2Pulse) return 0;
    int64_t quiet = INT64_MAX;
    if (via.t1Armed) quiet = via.t1Counter;
    if (via.t2Armed && (via.acr & 0x20) == 0) quiet = std::min<int64_t>(quiet, via.t2Counter);
    return quiet;
}

uint8_t PackedStatus(const CpuState& c) {
    return static_cast<uint8_t>(c.C | c.Z << 1 | c.I << 2 | c.D << 3 | c.V << 6 | c.N << 7);
}

// Skips whole passes of a loop `period` cycles long that repeats exactly:
// as many as fit in what is owed and before a timer raises a flag.
void SkipPasses(Drive& d, int64_t period) {
    DriveState& s = d.state;
    if (!d.loops.skipping || period <= 0 || s.owed <= period) return;
    // A turning disk brings bytes; the head is only skipped over standing.
    if (s.head.motor && d.disk) return;
    // A flag raised in the jump's own cycles asks for an interrupt at the
    // next instruction.
    if (ViaIrq(s.via1) || ViaIrq(s.via2)) return;
    const int64_t room = std::min({int64_t{s.owed}, ViaQuietCycles(s.via1), ViaQuietCycles(s.via2)});
    const int64_t cycles = room / period * period;
    if (cycles <= 0) return;
    ViaStep(s.via1, static_cast<int>(cycles));
    ViaStep(s.via2, static_cast<int>(cycles));
    AddCycles(s.cpu, static_cast<uint64_t>(cycles));
    s.owed -= static_cast<int32_t>(cycles);
    d.loops.skippedCycles += static_cast<uint64_t>(cycles);
}

// Whether every RAM byte written since the log stood at `since` holds again
// the value it had then: each address's first logged old value is compared.
bool RamAsAt(const Drive& d, uint64_t since) {
    const DriveLoops& loops = d.loops;
    if (loops.writes - since > DriveLoops::kMostChecked) return false;
    constexpr uint64_t kMask = DriveLoops::kLogSize - 1;
    for (uint64_t i = since; i < loops.writes; ++i) {
        const uint16_t address = loops.logAddress[i & kMask];
        bool first = true;
        for (uint64_t j = since; j < i && first; ++j) first = loops.logAddress[j & kMask] != address;
        if (first && d.state.ram[address] != loops.logOld[i & kMask]) return false;
    }
    return true;
}

// The processor has just jumped back to its PC.
[[gnu::noinline]] void JumpedBack(Drive& d) {
    DriveLoops& loops = d.loops;
    const CpuState& c = d.state.cpu;
    const uint8_t status = PackedStatus(c);
    DriveLoopMark* mark = nullptr;
    for (DriveLoopMark& candidate : loops.marks) {
        if (candidate.pc == c.PC) mark = &candidate;
    }
    if (mark == nullptr) {
        mark = &loops.marks[loops.next];
        loops.next = static_cast<uint8_t>((loops.next + 1) % DriveLoops::kMarks);
    } else if (mark->events == loops.events && mark->a == c.A && mark->x == c.X && mark->y == c.Y &&
               mark->sp == c.SP && mark->status == status && RamAsAt(d, mark->writes)) {
        SkipPasses(d, static_cast<int64_t>(CyclesBetween(mark->cycle, c.cycleCounter)));
    }
    *mark = DriveLoopMark{c.PC, c.A, c.X, c.Y, c.SP, status, loops.events, loops.writes, c.cycleCounter};
}

}  // namespace

void DriveJumpedBack(Drive& d) { JumpedBack(d); }

uint8_t DriveBus::Read(uint16_t address) const {
    if (address & 0x8000) return d->rom[address & 0x3FFF];
    DriveState& s = d->state;
    const unsigned reg = address & 0x0F;
    uint8_t value = 0;
    switch ((address >> 10) & 7) {
    case 6:
        WatchVia(*d, s.via1, reg, [&] {
            s.via1.portBPins = SerialPortBPins(s);
            value = ViaReadRegister(s.via1, reg);
        });
        return value;
    case 7:
        WatchVia(*d, s.via2, reg, [&] {
            s.via2.portAPins = s.head.readLatch;
            s.via2.portBPins = DiskHeadPortBInputs(s.head, d->disk.get());
            value = ViaReadRegister(s.via2, reg);
        });
        return value;
    default:
        return s.ram[address & 0x07FF];
    }
}

void DriveBus::Write(uint16_t address, uint8_t value) const {
    if (address & 0x8000) return;  // ROM
    DriveState& s = d->state;
    const unsigned reg = address & 0x0F;
    switch ((address >> 10) & 7) {
    case 6:
        WatchVia(*d, s.via1, reg, [&] { ViaWriteRegister(s.via1, reg, value); });
        break;
    case 7: {
        const DiskHeadState head = s.head;
        WatchVia(*d, s.via2, reg, [&] { ViaWriteRegister(s.via2, reg, value); });
        UpdateHead(s);
        if (std::memcmp(&head, &s.head, sizeof head) != 0) ++d->loops.events;
        break;
    }
    default: {
        uint8_t& byte = s.ram[address & 0x07FF];
        if (byte != value) {
            DriveLoops& loops = d->loops;
            const auto entry = static_cast<std::size_t>(loops.writes & (DriveLoops::kLogSize - 1));
            loops.logAddress[entry] = address & 0x07FF;
            loops.logOld[entry] = byte;
            ++loops.writes;
            byte = value;
        }
        break;
    }
    }
}

void DriveBuild(Drive& d) { BuildOpcodeTable(d.opcodes); }

bool DriveByteReady(Drive& d) {
    // As in DriveRun: both edges of the short low pulse reach CA1.
    DriveState& s = d.state;
    ++d.loops.events;
    s.via2.portAPins = s.head.readLatch;
    ViaSetCa1(s.via2, 0);
    ViaSetCa1(s.via2, 1);
    return ViaCa2Output(s.via2) != 0;
}

void DriveReset(Drive& d, int64_t machineCycle) {
    DriveState& s = d.state;
    const uint8_t pulls = s.outsidePulls;
    s = DriveState{};
    ViaReset(s.via1);
    ViaReset(s.via2);
    // VIA 2's port B pins float high at power-on: the motor runs until the
    // DOS turns it off, and the stepper follows phase 3, half a track in from
    // track 18. The DOS's own first phase, 0, takes the head on to track 19,
    // a whole track, where its first job finds it by reading a header.
    DiskHeadReset(s.head);
    UpdateHead(s);
    s.syncedCycle = machineCycle;
    DriveSetOutsidePulls(d, pulls);
    ResetCpu(DriveBus{&d});
    DriveStateReplaced(d);
}

void DriveStateReplaced(Drive& d) {
    const uint64_t skipped = d.loops.skippedCycles;
    const bool skipping = d.loops.skipping;
    d.loops = DriveLoops{};
    d.loops.events = 1;  // no mark made before matches
    d.loops.skippedCycles = skipped;
    d.loops.skipping = skipping;
}

bool DriveStateValid(const DriveState& s) {
    const DiskHeadState& h = s.head;
    return h.halfTrack <= kHeadLastHalfTrack && h.stepperPhase <= 3 && h.motor <= 1 && h.writeMode <= 1 &&
           h.speedZone <= 3 && h.sync <= 1 && h.bitCounter < 8 && h.bitClock < 16 * 16 &&
           h.diskChange <= kDiskChangeUnits &&
           s.fraction < kMachineCycles && s.owed >= -16 && s.owed <= 16 && s.jammed <= 1;
}

void DriveInsertDisk(Drive& d, std::unique_ptr<GcrDisk> disk) {
    d.disk = std::move(disk);
    DiskHeadChangeDisk(d.state.head);
    ++d.loops.events;
}

void DriveRun(Drive& d, int cycles) {
    DriveState& s = d.state;
    const DriveBus bus{&d};
    s.owed += cycles;
    while (s.owed > 0) {
        // A jammed processor answers no interrupt (the mask is 0 while jammed).
        const auto irq = static_cast<uint8_t>(((ViaIrq(s.via1) ? 1 : 0) | (ViaIrq(s.via2) ? 2 : 0)) &
                                              static_cast<uint8_t>(s.jammed - 1));
        s.cpu.irqLines.irq = irq;
        d.loops.events += irq != 0;
        const uint16_t pc = s.cpu.PC;
        const int n = CpuStep(bus);
        // A disk going in or out: every pass of a loop may read another
        // write-protect sense, so none is skipped.
        if (s.head.diskChange != 0) [[unlikely]] {
            DiskHeadChangeStep(s.head, s.cpu.cycleCounter - n, s.cpu.cycleCounter);
            ++d.loops.events;
        }
        ViaStep(s.via1, n);
        ViaStep(s.via2, n);
        const int ready = DiskHeadStep(s.head, d.disk.get(), n);
        d.loops.events += static_cast<uint32_t>(ready);
        for (int i = 0; i < ready; ++i) {
            // Byte ready is a short low pulse: the VIA sees both edges (and
            // latches the byte on the one its PCR selects); with SOE high it
            // sets V.
            s.via2.portAPins = s.head.readLatch;
            ViaSetCa1(s.via2, 0);
            ViaSetCa1(s.via2, 1);
            if (ViaCa2Output(s.via2)) SetOverflow(s.cpu);
        }
        s.owed -= n;
        if (s.cpu.PC < pc) [[unlikely]] JumpedBack(d);
    }
}

namespace {

// Against a machine clock of ratio machine : drive cycles, the remainder kept
// in 1/machine of a drive cycle: the drive cycles due, or -1 when the clock
// did not move on.
template <uint64_t kDrive, uint64_t kMachine, uint64_t kMost>
int CyclesDue(DriveState& s, int64_t machineCycle) {
    // A machine clock that went back (a state loaded) owes the drive nothing.
    // An access within an instruction may catch the drive up to a cycle a
    // little past the instruction's start; the next catch-up may then name
    // an earlier cycle, which owes nothing and does not move the clock back.
    const auto difference = static_cast<int64_t>(CyclesBetween(s.syncedCycle, machineCycle));
    if (difference <= 0) {
        if (difference < -static_cast<int64_t>(kMost)) s.syncedCycle = machineCycle;
        return -1;
    }
    s.syncedCycle = machineCycle;
    const uint64_t elapsed = std::min(static_cast<uint64_t>(difference), kMost);
    const uint64_t scaled = s.fraction % kMachine + elapsed * kDrive;
    s.fraction = static_cast<uint32_t>(scaled % kMachine);
    return static_cast<int>(scaled / kMachine);
}

template <uint64_t kDrive, uint64_t kMachine, uint64_t kMost>
void CatchUpAt(Drive& d, int64_t machineCycle) {
    const int cycles = CyclesDue<kDrive, kMachine, kMost>(d.state, machineCycle);
    if (cycles >= 0) DriveRun(d, cycles);
}

}  // namespace

void DriveCatchUp(Drive& d, int64_t machineCycle) {
    CatchUpAt<kDriveCycles, kMachineCycles, kMostMachineCycles>(d, machineCycle);
}

// 1,000,000 / 985,248 = 31,250 / 30,789.
static_assert(kExactDriveRatioDrive * 985248 == kExactDriveRatioMachine * 1000000);

int DriveExactCyclesDue(DriveState& s, int64_t machineCycle) {
    return CyclesDue<kExactDriveRatioDrive, kExactDriveRatioMachine, 985248>(s, machineCycle);
}
