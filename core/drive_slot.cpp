#include "core/drive_slot.h"

#include "core/c64_bus.h"
#include "core/exact_bus.h"
#include "core/machine.h"

void InstallDriveTrap(Machine& m) {
    OpcodeEntry<C64Bus>& entry = m.opcodeTable[kOpcodeJmpIndirect];
    if (entry.execute != m.drive.trap) m.drive.jmpIndirect = entry.execute;
    // The real drive, when on the bus, serves device 8 itself.
    const bool trap = m.drive.disk && m.drive.trap && m.realDriveOn == 0;
    entry.execute = trap ? m.drive.trap : m.drive.jmpIndirect;
    InstallExactDriveTrap(m, trap);
    m.drive.resetPending = true;
}
