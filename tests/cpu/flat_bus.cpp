/*
 * Fills a flat machine's opcode table in place.
 */
#include "tests/cpu/flat_bus.h"

#include "cpu/decode.h"

// The table argument selects another overload, so this doesn't recurse.
void BuildOpcodeTable(FlatMachine& f) { BuildOpcodeTable(f.opcodeTable); }
