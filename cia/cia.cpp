// Placeholder: the CIA is being written.
#include "cia/cia.h"

#include <cstring>

void CiaReset(CiaState& cia) { std::memset(&cia, 0, sizeof cia); cia.portA = cia.portB = 0xFF; }
void CiaWriteRegister(CiaState& cia, CiaBus&, unsigned reg, uint8_t v) { cia.registers[reg & 15] = v; }
uint8_t CiaReadRegister(CiaState& cia, CiaBus&, unsigned reg) { return cia.registers[reg & 15]; }
bool CiaAdvanceTimers(CiaState&, CiaBus&, int) { return true; }
