// Placeholder: the SID is being written.
#include "sid/sid.h"

#include <cstring>

void BuildCombinedTable(int64_t*, double, double, double) {}
void BuildSidTables(SidTables&) {}
void SidReset(SidState& sid) { std::memset(&sid, 0, sizeof sid); sid.cyclesPerSample = 43; sid.audioDevice = 1; }
void SidWriteRegister(SidState& sid, unsigned reg, uint8_t v) { sid.registers[reg & 31] = v; sid.lastWritten = v; }
uint8_t SidReadRegister(const SidState& sid, unsigned) { return sid.lastWritten; }
int16_t SidClock(SidState&, const SidTables&) { return 0; }
