// The exact board's I/O area, $D000-$DFFF with I/O banked in: the 6569
// (vic/exact_vic.h) at $D000-$D3FF, the SID at $D400-$D7FF (the exit-code
// port at $D7FF as on the line board), colour RAM at $D800-$DBFF (its upper
// nybble the open bus), the two exact CIAs (cia/exact_cia.h) at $DC00 and
// $DD00, and I/O 1 and 2 for the cartridge as on the line board. Where
// nothing answers, a read gives the VIC-II's first-half fetch of the cycle.
//
// Each access is the processor's access of the current cycle (core/
// exact_bus.h): the VIC-II has made its step, the CIAs make theirs after it.
#pragma once

#include <cstdint>

struct Machine;

struct ExactIo {
    static uint8_t Read(Machine& m, uint16_t address);
    static void Write(Machine& m, uint16_t address, uint8_t value);
    static uint8_t OpenBus(const Machine& m);
};
