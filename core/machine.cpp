/*
 * Construction links the chips to the Machine's own memory, interrupt bytes and video buffers by
 * address, then builds the tables, so the object must stay where it was constructed.
 */
#include "core/machine.h"

#include "core/exact_bus.h"
#include "core/interrupt_wiring.h"
#include "core/memory.h"
#include "drive/drive_cycles.h"

namespace {

// CIA2's port A bits 0-1 select the VIC-II's 16 KB bank, inverted.
void SelectVicBank(void* context, uint8_t value) {
    auto& m = *static_cast<Machine*>(context);
    // Port bits 11 give base 0x0000; bits 00 give 3 * 0x4000 = 0xC000.
    m.vic.bankBase = static_cast<uint16_t>((3 - (value & 3)) * 0x4000);
}

}  // namespace

Machine::Machine() {
    VicMapMemory(vicBus, memory, nullptr);
    vicBus.irqLine = &cpu.irqLines.irq;
    vicBus.irqBit = kIrqVic;
    vicBus.frameBuffer = video.frameBuffer;
    vicBus.palette = video.palette;

    cia1Bus.interruptLine = &cpu.irqLines.irq;
    cia1Bus.interruptBit = kIrqCia1;
    cia2Bus.interruptLine = &cpu.irqLines.nmi;
    cia2Bus.interruptBit = kNmiCia2;
    cia2Bus.portAWritten = SelectVicBank;
    // SelectVicBank casts this pointer back to Machine, so it must be exactly that type.
    cia2Bus.portAContext = this;

    cartImage.clock = &cpu.cycleCounter;

    BuildSidTables(sidTables);
    DriveBuild(realDrive);
    BuildExactOpcodeTable(*this);
    BuildDriveCycleOpcodes(exactDriveOpcodes);
}
