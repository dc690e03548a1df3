/*
 * Switches one opcode table entry between two handlers, as the drive slot says.
 */
#include "core/drive_slot.h"

#include "core/c64_bus.h"
#include "core/machine.h"

void InstallDriveTrap(Machine& m) {
    OpcodeEntry<C64Bus>& entry = m.opcodeTable[kOpcodeJmpIndirect];
    // A trap already in place must not be saved as its own fallback.
    if (entry.execute != m.drive.trap) m.drive.jmpIndirect = entry.execute;
    entry.execute = m.drive.disk && m.drive.trap ? m.drive.trap : m.drive.jmpIndirect;
    m.drive.resetPending = true;
}
