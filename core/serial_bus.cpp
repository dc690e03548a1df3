#include "core/serial_bus.h"

#include "cia/cia.h"
#include "core/drive_slot.h"
#include "core/machine.h"
#include "drive/drive.h"

uint8_t MachineSerialPulls(const CiaState& cia2) {
    uint8_t pulls = 0;
    if (cia2.portA & 0x08) pulls |= kSerialAtn;
    if (cia2.portA & 0x10) pulls |= kSerialClock;
    if (cia2.portA & 0x20) pulls |= kSerialData;
    return pulls;
}

void SetRealDrive(Machine& m, bool on) {
    m.realDriveOn = on ? 1 : 0;
    if (on) {
        m.realDrive.state.outsidePulls = MachineSerialPulls(m.cia2);
        DriveReset(m.realDrive, m.cpu.cycleCounter);
    }
    InstallDriveTrap(m);
}

void CatchUpRealDrive(Machine& m) { DriveCatchUp(m.realDrive, m.cpu.cycleCounter); }

uint8_t ReadSerialPort(Machine& m) {
    CatchUpRealDrive(m);
    uint8_t value = CiaReadRegister(m.cia2, m.cia2Bus, 0);
    const uint8_t pulls = DrivePulls(m.realDrive.state);
    if (pulls & kSerialClock) value &= 0xBF;
    if (pulls & kSerialData) value &= 0x7F;
    return value;
}

void SerialPortWritten(Machine& m) { DriveSetOutsidePulls(m.realDrive, MachineSerialPulls(m.cia2)); }
