// The CIA 6526: register file, interval timers with their interrupts, and the
// ports, which read what the chip drives and what the board puts on the pins.
#include "cia/cia.h"

#include <cstring>

#include "cia/cia_registers.h"

// The register numbers and the control and interrupt control bits are the
// 6526's, shared with the cycle-exact model.
using namespace cia;

namespace {

void SetLatchLow(CiaTimer& t, uint8_t v) { t.latch = static_cast<uint16_t>((t.latch & 0xFF00) | v); }
void SetLatchHigh(CiaTimer& t, uint8_t v) {
    t.latch = static_cast<uint16_t>((t.latch & 0x00FF) | (v << 8));
    if (t.started == 0) t.counter = t.latch;
}

// Start, run mode and force load; the count source is decoded by the caller
// because timer B's is two bits wide.
void WriteControl(CiaTimer& t, uint8_t v) {
    t.started = v & kCtrlStart;
    t.oneShot = (v & kCtrlOneShot) ? 1 : 0;
    // Starting a timer does not load it: only the force-load strobe does.
    if (v & kCtrlForceLoad) t.counter = t.latch;
}

// A control register as read: bit 0 is whether the timer runs (a one-shot
// timer clears it at its underflow), bit 4 (force load) is a strobe that
// always reads 0; the other bits read as written.
uint8_t ReadControl(const CiaState& cia, unsigned reg, const CiaTimer& t) {
    return static_cast<uint8_t>((cia.registers[reg] & ~(kCtrlStart | kCtrlForceLoad)) | (t.started & kCtrlStart));
}

void PortAChanged(const CiaState& cia, CiaBus& bus) {
    if (bus.portAWritten) bus.portAWritten(bus.portAContext, PortOutput(cia.portA, cia.ddrA));
}

// What a read of $0D returns, as on the chip: bit 0 timer A, bit 1 timer B
// (every underflow since the last read, enabled or not), bit 7 when one of
// the flagged sources is enabled, that is when the chip has pulled its
// interrupt line for it.
uint8_t InterruptStatus(const CiaState& cia) {
    uint8_t status = 0;
    if (cia.timerA.interruptFlag) {
        status |= kIcrTimerA;
        if (cia.timerA.interruptEnabled) status |= kIcrIrq;
    }
    if (cia.timerB.interruptFlag) {
        status |= kIcrTimerB;
        if (cia.timerB.interruptEnabled) status |= kIcrIrq;
    }
    return status;
}

}  // namespace

void CiaReset(CiaState& cia) {
    std::memset(&cia, 0, sizeof cia);
    cia.portA = 0xFF;
    cia.portB = 0xFF;
}

void CiaWriteRegister(CiaState& cia, CiaBus& bus, unsigned reg, uint8_t value) {
    reg &= 0x0F;
    cia.registers[reg] = value;
    switch (reg) {
    case kPortA:
        cia.portA = value;
        PortAChanged(cia, bus);
        break;
    case kPortB:
        cia.portB = value;
        break;
    case kDdrA:
        cia.ddrA = value;
        PortAChanged(cia, bus);
        break;
    case kDdrB:
        cia.ddrB = value;
        break;
    // The low byte only goes to the latch; the high byte also loads the
    // counter while the timer is stopped, never while it runs.
    case kTimerALow:
        SetLatchLow(cia.timerA, value);
        break;
    case kTimerAHigh:
        SetLatchHigh(cia.timerA, value);
        break;
    case kTimerBLow:
        SetLatchLow(cia.timerB, value);
        break;
    case kTimerBHigh:
        SetLatchHigh(cia.timerB, value);
        break;
    case kInterruptControl: {
        // Bit 7 says whether the named masks are set or cleared. Enabling a
        // source whose flag is already latched pulls the line at once;
        // clearing a mask lets go of nothing: only a read of $0D does.
        const uint8_t enable = (value & kIcrSetClear) ? 1 : 0;
        if (value & kIcrTimerA) cia.timerA.interruptEnabled = enable;
        if (value & kIcrTimerB) cia.timerB.interruptEnabled = enable;
        if (InterruptStatus(cia) & kIcrIrq) CiaRaiseInterrupt(bus);
        break;
    }
    case kControlA:
        WriteControl(cia.timerA, value);
        cia.timerA.countSource = (value >> 5) & 1;  // 1: CNT pulses
        break;
    case kControlB:
        WriteControl(cia.timerB, value);
        cia.timerB.countSource = (value >> 5) & 3;  // 1-3: CNT, timer A underflows
        break;
    default:
        break;  // time of day and serial data: stored only
    }
}

uint8_t CiaReadRegister(CiaState& cia, CiaBus& bus, unsigned reg) {
    reg &= 0x0F;
    switch (reg) {
    case kPortA:
        return static_cast<uint8_t>(PortOutput(cia.portA, cia.ddrA) & bus.portAPins);
    case kPortB:
        return static_cast<uint8_t>(PortOutput(cia.portB, cia.ddrB) & bus.portBPins);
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
    case kInterruptControl: {
        // Reading acknowledges: the flags are cleared and the chip lets go of
        // its line (only its own bit; the VIC-II shares the IRQ byte).
        const uint8_t status = InterruptStatus(cia);
        cia.timerA.interruptFlag = 0;
        cia.timerB.interruptFlag = 0;
        if (bus.interruptLine) *bus.interruptLine &= static_cast<uint8_t>(~bus.interruptBit);
        return status;
    }
    case kControlA:
        return ReadControl(cia, reg, cia.timerA);
    case kControlB:
        return ReadControl(cia, reg, cia.timerB);
    default:
        return cia.registers[reg];  // time of day, serial data: last written
    }
}

// The count reaches or passes zero within these cycles: at most one underflow
// per call. True when its interrupt is enabled.
bool CiaTimerUnderflow(CiaTimer& t, int /*cycles*/) {
    // The source flag latches whether or not the interrupt is enabled, as on
    // the chip, so a program with the interrupt masked can poll $0D for the
    // underflow.
    t.interruptFlag = 1;
    // Both modes reload the counter from the latch; a one-shot timer then
    // stops, and its start bit reads 0. In continuous mode the cycles past
    // zero are dropped: the next underflow comes `latch` cycles later,
    // rounded up to whole instructions.
    if (t.oneShot) t.started = 0;
    t.counter = t.latch;
    return t.interruptEnabled != 0;
}

void CiaRaiseInterrupt(CiaBus& bus) {
    if (bus.interruptLine) *bus.interruptLine |= bus.interruptBit;
}
