#include "core/serial_bus.h"

#include "cia/cia.h"
#include "core/board.h"
#include "core/cia_wiring.h"
#include "core/drive_slot.h"
#include "core/exact_bus.h"
#include "core/machine.h"
#include "core/memory.h"
#include "drive/drive.h"
#include "drive/drive_cycles.h"

uint8_t MachineSerialPulls(const CiaState& cia2) {
    // A bit set as an input floats high on its pull-up, and the inverter
    // behind it pulls its line low just as an output 1 does.
    const unsigned pins = cia2.portA | static_cast<uint8_t>(~cia2.ddrA);
    uint8_t pulls = 0;
    if (pins & 0x08) pulls |= kSerialAtn;
    if (pins & 0x10) pulls |= kSerialClock;
    if (pins & 0x20) pulls |= kSerialData;
    return pulls;
}

void SetRealDrive(Machine& m, bool on) {
    m.realDriveOn = on ? 1 : 0;
    if (on) {
        // The drive's processor runs as the board's does: whole instructions
        // on the line machine, cycle by cycle on the exact board (chosen
        // here, where the drive comes onto the bus, and by the catch-up each
        // board calls).
        if (m.boardModel == kBoardLine) {
            m.realDrive.state.outsidePulls = MachineSerialPulls(m.cia2);
            DriveReset(m.realDrive, m.cpu.cycleCounter);
        } else {
            m.realDrive.state.outsidePulls = ExactSerialPulls(m);
            DriveResetCycles(m.realDrive, m.exact.drive, m.exactDriveOpcodes, m.cpu.cycleCounter);
        }
    }
    InstallDriveTrap(m);
}

void LoadRealDrive(Machine& m, const DriveState& record) {
    m.realDriveOn = 1;
    m.realDrive.state = record;
    DriveStateReplaced(m.realDrive);
    InstallDriveTrap(m);
}

void CatchUpRealDrive(Machine& m) { DriveCatchUp(m.realDrive, m.cpu.cycleCounter); }

namespace {

// Read-modify-write opcodes with an operand that can reach $DD00: ASL, ROL,
// LSR, ROR, DEC, INC and their undocumented companions, absolute, absolute
// indexed and indirect.
bool IsReadModifyWrite(uint8_t opcode) {
    const uint8_t mode = opcode & 0x1F;
    const uint8_t group = opcode & 0xE0;
    const bool rmwMode = mode == 0x0E || mode == 0x1E || mode == 0x0F || mode == 0x1F || mode == 0x1B ||
                         mode == 0x03 || mode == 0x13;
    return rmwMode && group != 0x80 && group != 0xA0;
}

bool InIoArea(const Machine& m, uint16_t address) {
    return (address >> 12) == 0xD && m.memory.bankConfig[kBankD000] == kRegionIo;
}

// The machine cycle of the access to CIA2's port A the processor is making:
// the instruction's cycles are added only when it ends, so the counter holds
// its start (with an interrupt's entry and a page crossing already counted).
// The access is the instruction's last cycle; a read-modify-write reads two
// cycles before its end and writes the old value, then the new one. The
// opcode is found behind the operand: an absolute address ($DCxx/$DDxx with
// an index) three bytes back, otherwise a zero-page pointer two bytes back.
int64_t AccessCycle(Machine& m, bool write) {
    const uint16_t pc = m.cpu.PC;
    const int64_t start = m.cpu.cycleCounter;
    const auto operandHigh = static_cast<uint16_t>(pc - 1);
    const auto absolute = static_cast<uint16_t>(pc - 3);
    const auto indirect = static_cast<uint16_t>(pc - 2);
    if (InIoArea(m, operandHigh) || InIoArea(m, absolute) || InIoArea(m, indirect)) return start + 3;
    const uint8_t high = ReadMemory(m, operandHigh);
    const uint8_t opcode = ReadMemory(m, high == 0xDC || high == 0xDD ? absolute : indirect);
    const int cycles = m.opcodeTable[opcode].baseCycles;
    if (cycles < 2) return start + 3;
    if (!IsReadModifyWrite(opcode)) return start + cycles - 1;
    if (!write) return start + cycles - 3;
    // The first write is the old value's; the drive is already past it at the second.
    const int64_t first = start + cycles - 2;
    return static_cast<int64_t>(CyclesBetween(m.realDrive.state.syncedCycle, first)) > 0 ? first : first + 1;
}

}  // namespace

void CatchUpRealDriveForAccess(Machine& m, bool write) { DriveCatchUp(m.realDrive, AccessCycle(m, write)); }

uint8_t ReadSerialPort(Machine& m) {
    uint8_t low = MachineSerialPulls(m.cia2);
    if (m.realDriveOn != 0) {
        CatchUpRealDriveForAccess(m, false);
        low |= DrivePulls(m.realDrive.state);
    }
    m.cia2Bus.portAPins = SerialPortPins(low);
    return CiaReadRegister(m.cia2, m.cia2Bus, 0);
}

void SerialPortWritten(Machine& m) { DriveSetOutsidePulls(m.realDrive, MachineSerialPulls(m.cia2)); }
