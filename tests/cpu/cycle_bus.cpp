/*
 * Fills the per-cycle machine's decode table and renders its access log as text.
 */
#include "tests/cpu/cycle_bus.h"

#include <cstdio>

#include "cpu/decode.h"

void BuildOpcodeTable(CycleMachine& f) { BuildOpcodeTable(f.opcodeTable); }

std::string CycleMachine::LogText() const {
    std::string text;
    for (const Access& a : log) {
        // The longest entry, " R1000=A9", takes ten bytes with its terminator.
        char entry[16];
        std::snprintf(entry, sizeof entry, "%s%c%04X=%02X", text.empty() ? "" : " ",
                      a.held ? 'H' : a.write ? 'W' : 'R', a.address, a.value);
        text += entry;
    }
    return text;
}
