// The exact CIA's registers as the processor reads and writes them in its
// cycle; what the writes start is carried out by the next ExactCiaStep.
#include "cia/exact_cia.h"

namespace {

using namespace cia;

// A latch byte. In the cycle after a load (an underflow or a force load) the
// latch is open to the counter, so the byte written reaches it too; a high
// byte written while the timer is stopped loads the counter through the
// load stage, as a force load does.
void WriteLatch(ExactCiaTimer& t, unsigned high, uint8_t value) {
    const unsigned shift = high ? 8 : 0;
    const uint16_t mask = static_cast<uint16_t>(0xFF << shift);
    t.latch = static_cast<uint16_t>((t.latch & ~mask) | (value << shift));
    if (t.pipeline & kTimerLoadThrough) t.counter = static_cast<uint16_t>((t.counter & ~mask) | (value << shift));
    if (high && (t.control & kCtrlStart) == 0) t.pipeline |= kTimerLoad0;
}

void WriteControl(ExactCiaTimer& t, uint8_t value) {
    if (value & kCtrlForceLoad) t.pipeline |= kTimerLoad0;
    // Starting a timer sets its PB toggle flip-flop high.
    if ((value & kCtrlStart) && (t.control & kCtrlStart) == 0) t.output |= 1;
    t.control = static_cast<uint8_t>(value & ~kCtrlForceLoad);
}

}  // namespace

uint8_t ExactCiaPortBOutput(const ExactCiaState& cia) {
    uint8_t out = PortOutput(cia.portB, cia.ddrB);
    if (cia.timerA.control & kCtrlPbOn) {
        out = static_cast<uint8_t>((out & ~0x40) | (ExactCiaTimerOutput(cia.timerA) << 6));
    }
    if (cia.timerB.control & kCtrlPbOn) {
        out = static_cast<uint8_t>((out & ~0x80) | (ExactCiaTimerOutput(cia.timerB) << 7));
    }
    return out;
}

uint8_t ExactCiaRead(ExactCiaState& cia, unsigned reg) {
    switch (reg) {
    case kPortA:
        return static_cast<uint8_t>(PortOutput(cia.portA, cia.ddrA) & cia.pinsA);
    case kPortB:
        return static_cast<uint8_t>(ExactCiaPortBOutput(cia) & cia.pinsB);
    case kDdrA:
        return cia.ddrA;
    case kDdrB:
        return cia.ddrB;
    case kTimerALow:
        return static_cast<uint8_t>(cia.timerA.counter);
    case kTimerAHigh:
        return static_cast<uint8_t>(cia.timerA.counter >> 8);
    case kTimerBLow:
        return static_cast<uint8_t>(cia.timerB.counter);
    case kTimerBHigh:
        return static_cast<uint8_t>(cia.timerB.counter >> 8);
    case kTodTenths:
    case kTodSeconds:
    case kTodMinutes:
    case kTodHours:
        return ExactCiaTodRead(cia, reg);
    case kSerialData:
        return cia.serialData;
    case kInterruptControl: {
        // The read acknowledges everything: the flags, the IRQ output and,
        // on the 6526, an interrupt a flag of the last cycle was about to
        // raise (its flag is in this read, the interrupt never comes).
        const uint8_t value = static_cast<uint8_t>(cia.icrFlags | (cia.irq ? kIcrIrq : 0));
        cia.icrFlags = 0;
        cia.irq = 0;
        cia.irqPending = 0;
        return value;
    }
    case kControlA:
        return cia.timerA.control;
    case kControlB:
        return cia.timerB.control;
    default:
        return 0xFF;  // not reached: reg is masked to 0-15
    }
}

void ExactCiaWrite(ExactCiaState& cia, unsigned reg, uint8_t value) {
    switch (reg) {
    case kPortA:
        cia.portA = value;
        break;
    case kPortB:
        cia.portB = value;
        break;
    case kDdrA:
        cia.ddrA = value;
        break;
    case kDdrB:
        cia.ddrB = value;
        break;
    case kTimerALow:
        WriteLatch(cia.timerA, 0, value);
        break;
    case kTimerAHigh:
        WriteLatch(cia.timerA, 1, value);
        break;
    case kTimerBLow:
        WriteLatch(cia.timerB, 0, value);
        break;
    case kTimerBHigh:
        WriteLatch(cia.timerB, 1, value);
        break;
    case kTodTenths:
    case kTodSeconds:
    case kTodMinutes:
    case kTodHours:
        ExactCiaTodWrite(cia, reg, value);
        break;
    case kSerialData:
        cia.serialData = value;
        if (cia.timerA.control & kCraSerialOut) cia.serialLoaded = 1;
        break;
    case kInterruptControl:
        // The IRQ follows from the next step, with the model's delay.
        if (value & kIcrSetClear) {
            cia.icrMask = static_cast<uint8_t>(cia.icrMask | (value & kIcrSources));
        } else {
            cia.icrMask = static_cast<uint8_t>(cia.icrMask & ~value);
        }
        break;
    case kControlA:
        // Turning the serial port round abandons a byte on its way and lets
        // go of CNT and SP.
        if ((value ^ cia.timerA.control) & kCraSerialOut) {
            cia.shiftCount = 0;
            cia.serialLoaded = 0;
            cia.cntOut = 1;
            cia.spOut = 1;
        }
        WriteControl(cia.timerA, value);
        break;
    case kControlB:
        WriteControl(cia.timerB, value);
        break;
    default:
        break;
    }
}
