// The CIA 6526: register file, interval timers with their interrupts, and the
// ports as CIA1 (keyboard, joysticks) and CIA2 (VIC-II bank) use them.
#include "cia/cia.h"

#include <bit>
#include <cstring>

namespace {

// Register numbers.
enum CiaRegister : unsigned {
    kPortA = 0x0,
    kPortB = 0x1,
    kDdrA = 0x2,
    kDdrB = 0x3,
    kTimerALow = 0x4,
    kTimerAHigh = 0x5,
    kTimerBLow = 0x6,
    kTimerBHigh = 0x7,
    kInterruptControl = 0xD,
    kControlA = 0xE,
    kControlB = 0xF,
};

// Interrupt control register bits.
constexpr uint8_t kIcrTimerA = 0x01;
constexpr uint8_t kIcrTimerB = 0x02;
constexpr uint8_t kIcrSetClear = 0x80;  // on write: set (1) or clear (0) the named masks
constexpr uint8_t kIcrAny = 0x80;       // on read: an enabled source has fired

// Control register bits.
constexpr uint8_t kCtrlStart = 0x01;
constexpr uint8_t kCtrlOneShot = 0x08;
constexpr uint8_t kCtrlForceLoad = 0x10;

void SetLatchLow(CiaTimer& t, uint8_t v) { t.latch = static_cast<uint16_t>((t.latch & 0xFF00) | v); }
void SetLatchHigh(CiaTimer& t, uint8_t v) {
    t.latch = static_cast<uint16_t>((t.latch & 0x00FF) | (v << 8));
}

// Start, run mode and force load; the count source is decoded by the caller
// because timer B's is two bits wide.
void WriteControl(CiaTimer& t, uint8_t v) {
    t.started = v & kCtrlStart;
    t.oneShot = (v & kCtrlOneShot) ? 1 : 0;
    // Starting a timer does not load it: only the force-load strobe does.
    if (v & kCtrlForceLoad) t.counter = t.latch;
}

// The keyboard as CIA1's port B sees it: the program selects columns by
// pulling port A bits low and reads the rows of the selection. Only the
// highest-numbered selected column is presented; selecting every column
// returns what the program last wrote to port B (the common "any key?" test
// reads nothing then).
uint8_t ReadKeyboardRows(const CiaState& cia, const InputMatrix& input) {
    const uint8_t columns = cia.portA;
    if (columns == 0xFF) return 0xFF;
    if (columns == 0x00) return cia.registers[kPortB];
    const unsigned selected = static_cast<uint8_t>(~columns);
    return input.keyColumns[(std::bit_width(selected) - 1) & 7];
}

uint8_t ReadCia1PortA(const InputMatrix& input) {
    return input.activeDevice == kInputJoystickPort2
               ? static_cast<uint8_t>(~input.joystickBits[1])
               : 0xFF;
}

// CIA2's port A as the serial bus drives bits 6 and 7. The machine's outputs
// on bits 4 (CLOCK OUT) and 5 (DATA OUT) reach the bus through inverting
// open-collector drivers: a 1 pulls the line low. Inputs bits 6 (CLOCK IN)
// and 7 (DATA IN) read the lines themselves. With no device attached nothing
// else pulls them, so each reads 1 unless the machine itself holds it.
uint8_t ReadSerialPortA(const CiaState& cia) {
    const uint8_t clockIn = (cia.portA & 0x10) ? 0x00 : 0x40;
    const uint8_t dataIn = (cia.portA & 0x20) ? 0x00 : 0x80;
    return static_cast<uint8_t>((cia.portA & 0x3F) | clockIn | dataIn);
}

uint8_t ReadCia1PortB(const CiaState& cia, const InputMatrix& input) {
    switch (input.activeDevice) {
    case kInputKeyboard:
        return ReadKeyboardRows(cia, input);
    case kInputJoystickPort1:
        return static_cast<uint8_t>(~input.joystickBits[0]);
    default:
        return 0xFF;
    }
}

// What a read of $0D returns, as on the chip: bit 0 timer A, bit 1 timer B
// (every underflow since the last read, enabled or not), bit 7 when one of
// the flagged sources is enabled, that is when the chip has pulled its
// interrupt line for it.
uint8_t InterruptStatus(const CiaState& cia) {
    uint8_t status = 0;
    if (cia.timerA.interruptFlag) {
        status |= kIcrTimerA;
        if (cia.timerA.interruptEnabled) status |= kIcrAny;
    }
    if (cia.timerB.interruptFlag) {
        status |= kIcrTimerB;
        if (cia.timerB.interruptEnabled) status |= kIcrAny;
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
        if (bus.portAWritten) bus.portAWritten(bus.portAContext, value);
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
    // Latch writes never touch the counter, running or not.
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
        // Bit 7 says whether the named masks are set or cleared. A new mask
        // does not act on a flag that is already latched: the line changes
        // only at the next underflow or the next read of $0D.
        const uint8_t enable = (value & kIcrSetClear) ? 1 : 0;
        if (value & kIcrTimerA) cia.timerA.interruptEnabled = enable;
        if (value & kIcrTimerB) cia.timerB.interruptEnabled = enable;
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
        if (bus.input) return ReadCia1PortA(*bus.input);
        return bus.serialBus ? ReadSerialPortA(cia) : cia.portA;
    case kPortB:
        return bus.input ? ReadCia1PortB(cia, *bus.input) : cia.portB;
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
    default:
        return cia.registers[reg];  // time of day, serial data, control: last written
    }
}

// The count reaches or passes zero within these cycles: at most one underflow
// per call. True when its interrupt is enabled.
bool CiaTimerUnderflow(CiaTimer& t, int cycles) {
    // The source flag latches whether or not the interrupt is enabled, as on
    // the chip, so a program with the interrupt masked can poll $0D for the
    // underflow.
    t.interruptFlag = 1;
    if (t.oneShot) {
        t.started = 0;
        t.counter = static_cast<uint16_t>(t.counter - cycles);  // 0, or wrapped below zero
    } else {
        // The cycles past zero are dropped: the next underflow comes `latch`
        // cycles later, rounded up to whole instructions.
        t.counter = t.latch;
    }
    return t.interruptEnabled != 0;
}

void CiaRaiseInterrupt(CiaBus& bus) {
    if (bus.interruptLine) *bus.interruptLine |= bus.interruptBit;
}
