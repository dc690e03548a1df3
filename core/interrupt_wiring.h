// How the board wires the chips' interrupt outputs to the 6510: each source
// has its own bit in the processor's IRQ or NMI byte (cpu/cpu_state.h's
// IrqLines), a wired OR of open-collector outputs, so no source ever clears
// another's bit. The processor only asks whether any bit is set; the chips
// are given their bit by the Machine (core/machine.cpp).
#pragma once

#include <cstdint>

enum IrqSource : uint8_t {
    kIrqCia1 = 1,  // IRQ byte bit 0: CIA1's interrupt output
    kIrqVic = 2,   // IRQ byte bit 1: the VIC-II's raster and collision interrupts
};
enum NmiSource : uint8_t {
    kNmiCia2 = 1,     // NMI byte bit 0: CIA2's interrupt output
    kNmiRestore = 2,  // NMI byte bit 1: the RESTORE key
};
