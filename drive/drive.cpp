// The 1541's bus, its serial port logic and its step.
#include "drive/drive.h"

#include <algorithm>
#include <cstring>

#include "cpu/cpu.h"
#include "cpu/decode.h"
#include "drive/via.h"

namespace {

// Drive cycles per machine cycle: 1,000,000 / 1,014,000.
constexpr uint64_t kDriveCycles = 500;
constexpr uint64_t kMachineCycles = 507;
constexpr uint64_t kMostMachineCycles = 1014000;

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
    s.outsidePulls = pulls & (kSerialAtn | kSerialClock | kSerialData);
    ViaSetCa1(s.via1, (s.outsidePulls & kSerialAtn) ? 1 : 0);
}

uint8_t DriveBus::Read(uint16_t address) const {
    if (address & 0x8000) return d->rom[address & 0x3FFF];
    DriveState& s = d->state;
    switch ((address >> 10) & 7) {
    case 6:
        s.via1.portBPins = SerialPortBPins(s);
        return ViaReadRegister(s.via1, address & 0x0F);
    case 7:
        s.via2.portAPins = s.head.readLatch;
        s.via2.portBPins = DiskHeadPortBInputs(s.head, d->disk.get());
        return ViaReadRegister(s.via2, address & 0x0F);
    default:
        return s.ram[address & 0x07FF];
    }
}

void DriveBus::Write(uint16_t address, uint8_t value) const {
    if (address & 0x8000) return;  // ROM
    DriveState& s = d->state;
    switch ((address >> 10) & 7) {
    case 6:
        ViaWriteRegister(s.via1, address & 0x0F, value);
        break;
    case 7:
        ViaWriteRegister(s.via2, address & 0x0F, value);
        UpdateHead(s);
        break;
    default:
        s.ram[address & 0x07FF] = value;
        break;
    }
}

void DriveBuild(Drive& d) { BuildOpcodeTable(d.opcodes); }

void DriveReset(Drive& d, int64_t machineCycle) {
    DriveState& s = d.state;
    const uint8_t pulls = s.outsidePulls;
    s = DriveState{};
    ViaReset(s.via1);
    ViaReset(s.via2);
    // VIA 2's port B pins float high at power-on: the stepper holds phase 3
    // (so the head does not move when the DOS first drives the port) and the
    // motor runs until the DOS turns it off.
    DiskHeadReset(s.head);
    s.head.stepperPhase = 3;
    UpdateHead(s);
    s.syncedCycle = machineCycle;
    DriveSetOutsidePulls(d, pulls);
    ResetCpu(DriveBus{&d});
}

void DriveRun(Drive& d, int cycles) {
    DriveState& s = d.state;
    const DriveBus bus{&d};
    s.owed += cycles;
    while (s.owed > 0) {
        s.cpu.irqLines.irq = static_cast<uint8_t>((ViaIrq(s.via1) ? 1 : 0) | (ViaIrq(s.via2) ? 2 : 0));
        const int n = CpuStep(bus);
        ViaStep(s.via1, n);
        ViaStep(s.via2, n);
        const int ready = DiskHeadStep(s.head, d.disk.get(), n);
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
    }
}

void DriveCatchUp(Drive& d, int64_t machineCycle) {
    DriveState& s = d.state;
    // A machine clock that went back (a state loaded) owes the drive nothing.
    const auto difference = static_cast<int64_t>(CyclesBetween(s.syncedCycle, machineCycle));
    s.syncedCycle = machineCycle;
    if (difference <= 0) return;
    const uint64_t elapsed = std::min(static_cast<uint64_t>(difference), kMostMachineCycles);
    const uint64_t scaled = s.fraction % kMachineCycles + elapsed * kDriveCycles;
    s.fraction = static_cast<uint32_t>(scaled % kMachineCycles);
    DriveRun(d, static_cast<int>(scaled / kMachineCycles));
}
