#include "core/board.h"

#include <algorithm>
#include <iterator>

#include "core/interrupt_wiring.h"
#include "core/machine.h"
#include "drive/drive.h"

uint8_t PeekRam(const Machine& m, uint16_t address) { return m.memory.ram[address]; }

uint16_t PeekRamWord(const Machine& m, uint16_t address) {
    return static_cast<uint16_t>(m.memory.ram[address] | m.memory.ram[static_cast<uint16_t>(address + 1)] << 8);
}

void PokeRamBytes(Machine& m, uint16_t address, const uint8_t* bytes, std::size_t count) {
    count = std::min<std::size_t>(count, 0x10000 - address);
    if (count != 0) std::copy(bytes, bytes + count, m.memory.ram + address);
}

void JumpTo(Machine& m, uint16_t address) { m.cpu.PC = address; }

void HoldRestore(Machine& m, bool held) {
    // RESTORE is wired to the NMI line through a monostable, beside CIA2's
    // interrupt; the processor takes the NMI only when the line falls.
    if (held) {
        m.cpu.irqLines.nmi |= kNmiRestore;
    } else {
        m.cpu.irqLines.nmi &= static_cast<uint8_t>(~kNmiRestore);
    }
}

const uint32_t* VisiblePicture(const Machine& m) { return m.video.frameBuffer + kFirstVisiblePixel; }

void ClearPicture(Machine& m) { std::fill(std::begin(m.video.frameBuffer), std::end(m.video.frameBuffer), 0u); }

DriveFront RealDriveFront(const Machine& m) {
    if (m.realDriveOn == 0) return {};
    const DriveState& s = m.realDrive.state;
    return {true, DriveLed(s), DriveMotor(s), DriveJammed(s), DriveHalfTrack(s)};
}

bool InsertDosRom(Machine& m, const uint8_t* bytes, std::size_t size) {
    if (size != kDriveRomSize) return false;
    std::copy(bytes, bytes + size, m.realDrive.rom);
    m.realDrive.romLoaded = true;
    return true;
}

bool RealDriveHasRom(const Machine& m) { return m.realDrive.romLoaded; }

bool RealDriveHasDisk(const Machine& m) { return m.realDrive.disk != nullptr; }
