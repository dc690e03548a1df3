// The MOS 6522 VIA: ports, timers, interrupt flags and the control lines.
#include "drive/via.h"

#include <cstring>

namespace {

// ACR bits.
constexpr uint8_t kAcrLatchA = 0x01;
constexpr uint8_t kAcrLatchB = 0x02;
constexpr uint8_t kAcrT2CountsPulses = 0x20;
constexpr uint8_t kAcrT1FreeRun = 0x40;
constexpr uint8_t kAcrT1Pb7 = 0x80;

// PCR: CA1 (bit 0) and CB1 (bit 4) are active on the rising edge when set;
// CA2 (bits 1-3) and CB2 (bits 5-7) take one of eight modes.
enum ControlMode : unsigned {
    kInputFalling = 0,
    kIndependentFalling = 1,  // as 0, but port access leaves the flag alone
    kInputRising = 2,
    kIndependentRising = 3,
    kHandshake = 4,           // low on port access, high at the next active CA1/CB1 edge
    kPulse = 5,               // low for one cycle after a port access
    kManualLow = 6,
    kManualHigh = 7,
};

unsigned Ca2Mode(const ViaState& via) { return (via.pcr >> 1) & 7; }
unsigned Cb2Mode(const ViaState& via) { return (via.pcr >> 5) & 7; }
bool IsIndependent(unsigned mode) { return mode == kIndependentFalling || mode == kIndependentRising; }

// A port access clears the CA1 flag and the CA2 flag unless CA2 is an
// independent interrupt input; an output CA2 in handshake or pulse mode goes
// low. Port B behaves the same with CB1/CB2, except that the data sheet's
// CB2 handshake answers writes only.
void PortAAccess(ViaState& via) {
    const unsigned mode = Ca2Mode(via);
    via.ifr &= static_cast<uint8_t>(~(kViaIrqCa1 | (IsIndependent(mode) ? 0 : kViaIrqCa2)));
    if (mode == kHandshake || mode == kPulse) via.ca2Out = 0;
    via.ca2Pulse = mode == kPulse;
}

void PortBAccess(ViaState& via, bool write) {
    const unsigned mode = Cb2Mode(via);
    via.ifr &= static_cast<uint8_t>(~(kViaIrqCb1 | (IsIndependent(mode) ? 0 : kViaIrqCb2)));
    if (write && (mode == kHandshake || mode == kPulse)) {
        via.cb2Out = 0;
        via.cb2Pulse = mode == kPulse;
    }
}

// Input bits read the pins (or their latch); port B's output bits read the
// output register, and PB7 timer 1's level while it owns the line. Port A's
// output bits read the pins too, which without a load are the register.
uint8_t ReadPortA(const ViaState& via) {
    const uint8_t pins = (via.acr & kAcrLatchA) ? via.portALatch : via.portAPins;
    return static_cast<uint8_t>((via.ora & via.ddra) | (pins & ~via.ddra));
}

uint8_t ReadPortB(const ViaState& via) {
    const uint8_t pins = (via.acr & kAcrLatchB) ? via.portBLatch : via.portBPins;
    uint8_t value = static_cast<uint8_t>((via.orb & via.ddrb) | (pins & ~via.ddrb));
    if (via.acr & kAcrT1Pb7) value = static_cast<uint8_t>((value & 0x7F) | (via.pb7 << 7));
    return value;
}

// An edge on CA2/CB2 as an input: true when it is the one the mode selects.
bool InputEdge(unsigned mode, uint8_t from, uint8_t to) {
    if (mode > kIndependentRising || from == to) return false;
    const bool rising = (mode & 2) != 0;
    return rising ? to != 0 : to == 0;
}

// Timer 1 passing $FFFF.
void Timer1Underflow(ViaState& via) {
    const bool freeRun = (via.acr & kAcrT1FreeRun) != 0;
    if (via.t1Armed) {
        via.ifr |= kViaIrqTimer1;
        // One-shot, PB7 goes high once; free-running, it inverts each time.
        via.pb7 = freeRun ? via.pb7 ^ 1 : 1;
    }
    if (freeRun) {
        via.t1Reload = 1;
    } else {
        via.t1Armed = 0;  // one-shot: the counter keeps counting, silently
    }
}

void StepTimer1(ViaState& via, int cycles) {
    while (cycles > 0) {
        if (via.t1Loaded) {
            via.t1Loaded = 0;
            --cycles;
        } else if (via.t1Reload) {
            via.t1Counter = via.t1Latch;
            via.t1Reload = 0;
            --cycles;
        } else if (via.t1Counter >= cycles) {
            via.t1Counter = static_cast<uint16_t>(via.t1Counter - cycles);
            return;
        } else {
            cycles -= via.t1Counter + 1;
            via.t1Counter = 0xFFFF;
            Timer1Underflow(via);
        }
    }
}

void StepTimer2(ViaState& via, int cycles) {
    if (via.acr & kAcrT2CountsPulses) return;
    if (via.t2Loaded) {
        via.t2Loaded = 0;
        --cycles;
    }
    if (cycles <= 0) return;
    if (via.t2Counter >= cycles) {
        via.t2Counter = static_cast<uint16_t>(via.t2Counter - cycles);
        return;
    }
    // Timer 2 passes $FFFF and counts on from there; only the first pass
    // after a write to its high byte raises the flag.
    via.t2Counter = static_cast<uint16_t>(via.t2Counter - cycles);
    if (via.t2Armed) {
        via.ifr |= kViaIrqTimer2;
        via.t2Armed = 0;
    }
}

}  // namespace

void ViaReset(ViaState& via) {
    // The reset line clears every register but the timers' counters and
    // latches and the shift register; those are left at $FFFF here.
    std::memset(&via, 0, sizeof via);
    via.t1Counter = via.t1Latch = via.t2Counter = 0xFFFF;
    via.t2LatchLow = 0xFF;
    via.portAPins = via.portBPins = 0xFF;
    via.portALatch = via.portBLatch = 0xFF;
    via.ca1 = via.ca2 = via.cb1 = via.cb2 = 1;
    via.ca2Out = via.cb2Out = 1;
    via.pb7 = 1;
}

uint8_t ViaReadRegister(ViaState& via, unsigned reg) {
    switch (reg & 0xF) {
        case kViaPortB:
            PortBAccess(via, false);
            return ReadPortB(via);
        case kViaPortA:
            PortAAccess(via);
            return ReadPortA(via);
        case kViaDdrB: return via.ddrb;
        case kViaDdrA: return via.ddra;
        case kViaT1CounterLow:
            via.ifr &= static_cast<uint8_t>(~kViaIrqTimer1);
            return static_cast<uint8_t>(via.t1Counter);
        case kViaT1CounterHigh: return static_cast<uint8_t>(via.t1Counter >> 8);
        case kViaT1LatchLow: return static_cast<uint8_t>(via.t1Latch);
        case kViaT1LatchHigh: return static_cast<uint8_t>(via.t1Latch >> 8);
        case kViaT2Low:
            via.ifr &= static_cast<uint8_t>(~kViaIrqTimer2);
            return static_cast<uint8_t>(via.t2Counter);
        case kViaT2High: return static_cast<uint8_t>(via.t2Counter >> 8);
        case kViaShift: return via.sr;
        case kViaAuxControl: return via.acr;
        case kViaPeripheralControl: return via.pcr;
        case kViaInterruptFlags: return static_cast<uint8_t>(via.ifr | (ViaIrq(via) ? kViaIrqAny : 0));
        case kViaInterruptEnable: return static_cast<uint8_t>(via.ier | 0x80);
        default: return ReadPortA(via);  // port A without the handshake
    }
}

void ViaWriteRegister(ViaState& via, unsigned reg, uint8_t value) {
    switch (reg & 0xF) {
        case kViaPortB:
            via.orb = value;
            PortBAccess(via, true);
            break;
        case kViaPortA:
            via.ora = value;
            PortAAccess(via);
            break;
        case kViaDdrB: via.ddrb = value; break;
        case kViaDdrA: via.ddra = value; break;
        case kViaT1CounterLow:
        case kViaT1LatchLow:
            via.t1Latch = static_cast<uint16_t>((via.t1Latch & 0xFF00) | value);
            break;
        case kViaT1CounterHigh:
            // Latch high, then latch to counter: the timer starts and arms.
            via.t1Latch = static_cast<uint16_t>((via.t1Latch & 0x00FF) | value << 8);
            via.t1Counter = via.t1Latch;
            via.t1Loaded = 1;
            via.t1Reload = 0;
            via.t1Armed = 1;
            via.ifr &= static_cast<uint8_t>(~kViaIrqTimer1);
            if (via.acr & kAcrT1Pb7) via.pb7 = 0;
            break;
        case kViaT1LatchHigh:
            // The latch only; no transfer to the counter, but the flag clears.
            via.t1Latch = static_cast<uint16_t>((via.t1Latch & 0x00FF) | value << 8);
            via.ifr &= static_cast<uint8_t>(~kViaIrqTimer1);
            break;
        case kViaT2Low: via.t2LatchLow = value; break;
        case kViaT2High:
            via.t2Counter = static_cast<uint16_t>(via.t2LatchLow | value << 8);
            via.t2Loaded = 1;
            via.t2Armed = 1;
            via.ifr &= static_cast<uint8_t>(~kViaIrqTimer2);
            break;
        case kViaShift: via.sr = value; break;
        case kViaAuxControl: via.acr = value; break;
        case kViaPeripheralControl:
            via.pcr = value;
            // Handshake and pulse outputs rest high.
            if (Ca2Mode(via) == kHandshake || Ca2Mode(via) == kPulse) via.ca2Out = 1;
            if (Cb2Mode(via) == kHandshake || Cb2Mode(via) == kPulse) via.cb2Out = 1;
            break;
        case kViaInterruptFlags:
            // Writing 1 to a flag clears it; bit 7 is not a flag.
            via.ifr &= static_cast<uint8_t>(~value);
            via.ifr &= 0x7F;
            break;
        case kViaInterruptEnable:
            // Bit 7 set: the 1 bits enable their sources; clear: they disable them.
            if (value & 0x80) {
                via.ier |= value & 0x7F;
            } else {
                via.ier &= static_cast<uint8_t>(~value);
            }
            via.ier &= 0x7F;
            break;
        default: via.ora = value; break;  // port A without the handshake
    }
}

void ViaStep(ViaState& via, int cycles) {
    if (cycles <= 0) return;
    if (via.ca2Pulse) {
        via.ca2Out = 1;
        via.ca2Pulse = 0;
    }
    if (via.cb2Pulse) {
        via.cb2Out = 1;
        via.cb2Pulse = 0;
    }
    StepTimer1(via, cycles);
    StepTimer2(via, cycles);
}

void ViaStepCycle(ViaState& via) {
    if ((via.ca2Pulse | via.cb2Pulse) != 0) [[unlikely]] {
        if (via.ca2Pulse) via.ca2Out = 1;
        if (via.cb2Pulse) via.cb2Out = 1;
        via.ca2Pulse = via.cb2Pulse = 0;
    }
    // StepTimer1 and StepTimer2 for one cycle.
    if (via.t1Loaded) {
        via.t1Loaded = 0;
    } else if (via.t1Reload) {
        via.t1Counter = via.t1Latch;
        via.t1Reload = 0;
    } else if (via.t1Counter != 0) {
        --via.t1Counter;
    } else {
        via.t1Counter = 0xFFFF;
        Timer1Underflow(via);
    }
    if (via.acr & kAcrT2CountsPulses) return;
    if (via.t2Loaded) {
        via.t2Loaded = 0;
        return;
    }
    if (via.t2Counter == 0 && via.t2Armed) {
        via.ifr |= kViaIrqTimer2;
        via.t2Armed = 0;
    }
    --via.t2Counter;
}

void ViaSetCa1(ViaState& via, uint8_t level) {
    level = level ? 1 : 0;
    if (level == via.ca1) return;
    via.ca1 = level;
    if (level != (via.pcr & 0x01)) return;  // not the active edge
    via.ifr |= kViaIrqCa1;
    if (via.acr & kAcrLatchA) via.portALatch = via.portAPins;
    if (Ca2Mode(via) == kHandshake) via.ca2Out = 1;
}

void ViaSetCb1(ViaState& via, uint8_t level) {
    level = level ? 1 : 0;
    if (level == via.cb1) return;
    via.cb1 = level;
    if (level != ((via.pcr >> 4) & 0x01)) return;
    via.ifr |= kViaIrqCb1;
    if (via.acr & kAcrLatchB) via.portBLatch = via.portBPins;
    if (Cb2Mode(via) == kHandshake) via.cb2Out = 1;
}

void ViaSetCa2(ViaState& via, uint8_t level) {
    level = level ? 1 : 0;
    if (InputEdge(Ca2Mode(via), via.ca2, level)) via.ifr |= kViaIrqCa2;
    via.ca2 = level;
}

void ViaSetCb2(ViaState& via, uint8_t level) {
    level = level ? 1 : 0;
    if (InputEdge(Cb2Mode(via), via.cb2, level)) via.ifr |= kViaIrqCb2;
    via.cb2 = level;
}

uint8_t ViaPortAOutput(const ViaState& via) { return static_cast<uint8_t>(via.ora | ~via.ddra); }

uint8_t ViaPortBOutput(const ViaState& via) {
    uint8_t value = static_cast<uint8_t>(via.orb | ~via.ddrb);
    if (via.acr & kAcrT1Pb7) value = static_cast<uint8_t>((value & 0x7F) | (via.pb7 << 7));
    return value;
}

namespace {
uint8_t ControlOutput(unsigned mode, uint8_t handshakeLevel) {
    switch (mode) {
        case kManualLow: return 0;
        case kManualHigh: return 1;
        case kHandshake:
        case kPulse: return handshakeLevel;
        default: return 1;  // an input: the pull-up
    }
}
}  // namespace

uint8_t ViaCa2Output(const ViaState& via) { return ControlOutput(Ca2Mode(via), via.ca2Out); }
uint8_t ViaCb2Output(const ViaState& via) { return ControlOutput(Cb2Mode(via), via.cb2Out); }
