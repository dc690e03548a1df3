/*
 * Gives the application its hold on a Machine through small functions that mostly read or set a
 * single field. The setters for the board, the SID and the ROM images only store what the next
 * cold start picks up, so the running machine goes on unchanged. Error and quit are bits of
 * runFlags, which the frame loops share and ColdStart zeroes. The RAM, processor and NMI functions
 * act at once on the live state, so they belong between two frames.
 */
#include "core/board.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/exact_bus.h"
#include "core/interrupt_wiring.h"
#include "core/paced_timing.h"
#include "core/machine.h"
#include "core/memory.h"
#include "drive/drive.h"

// A model above kBoardC64C is stored as the line board: 3 becomes 0.
void SetBoardModel(Machine& m, uint8_t model) { m.nextBoardModel = model <= kBoardC64C ? model : uint8_t{kBoardLine}; }

uint8_t NextBoardModel(const Machine& m) { return m.nextBoardModel; }

uint8_t RunningBoardModel(const Machine& m) { return m.boardModel; }

void SetSidChoice(Machine& m, uint8_t choice) { m.nextSidChoice = choice <= kSidChoice8580 ? choice : uint8_t{kSidOfBoard}; }

uint8_t NextSidChoice(const Machine& m) { return m.nextSidChoice; }

bool EmulationFailed(const Machine& m) { return (m.runFlags & kRunError) != 0; }

const std::string& EmulationErrorText(const Machine& m) { return m.errorText; }

// Neither board's frame loop tests this bit, so a frame under way runs to its usual stop.
void RequestQuit(Machine& m) { m.runFlags |= kRunQuit; }

bool QuitRequested(const Machine& m) { return (m.runFlags & kRunQuit) != 0; }

void UseExitCodePort(Machine& m, bool on) { m.debugPortOn = on ? 1 : 0; }

int ExitCodePortValue(const Machine& m) { return m.debugPortValue; }

int64_t CycleCount(const Machine& m) { return m.cpu.cycleCounter; }

void SetRomImages(Machine& m, std::vector<uint8_t> basic, std::vector<uint8_t> characters,
                  std::vector<uint8_t> kernal) {
    m.romImages[kRomBasic] = std::move(basic);
    m.romImages[kRomCharacters] = std::move(characters);
    m.romImages[kRomKernal] = std::move(kernal);
}

std::span<const uint8_t> CharacterRom(const Machine& m) { return m.memory.characterRom; }

uint8_t PeekRam(const Machine& m, uint16_t address) { return m.memory.ram[address]; }

uint16_t PeekRamWord(const Machine& m, uint16_t address) {
    // The address wraps at 16 bits: for $FFFF the high byte comes from $0000, where an uncast sum
    // would index $10000.
    return static_cast<uint16_t>(m.memory.ram[address] | m.memory.ram[static_cast<uint16_t>(address + 1)] << 8);
}

void PokeRam(Machine& m, uint16_t address, uint8_t value) { m.memory.ram[address] = value; }

void PokeRamWord(Machine& m, uint16_t address, uint16_t value) {
    PokeRam(m, address, static_cast<uint8_t>(value & 0xFF));
    PokeRam(m, static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

void PokeRamBytes(Machine& m, uint16_t address, const uint8_t* bytes, std::size_t count) {
    // From $FFF0 there is room for 16 bytes, so a count of 20 copies 16; unlike PokeRamWord,
    // nothing wraps to $0000.
    count = std::min<std::size_t>(count, 0x10000 - address);
    if (count != 0) std::copy(bytes, bytes + count, m.memory.ram + address);
}

void JumpTo(Machine& m, uint16_t address) { m.cpu.PC = address; }

void HoldRestore(Machine& m, bool held) {
    // RESTORE is wired to the NMI line through a monostable, beside CIA2's
    // interrupt; the processor takes the NMI only when the line falls.
    if (held) {
        // Only RESTORE's own bit changes, since CIA2 keeps its bit in the same byte; while either
        // is set the line stays low and a second pull makes no new edge.
        m.cpu.irqLines.nmi |= kNmiRestore;
    } else {
        m.cpu.irqLines.nmi &= static_cast<uint8_t>(~kNmiRestore);
    }
}

const uint32_t* VisiblePicture(const Machine& m) { return m.video.frameBuffer + kFirstVisiblePixel; }

void ClearPicture(Machine& m) { std::fill(std::begin(m.video.frameBuffer), std::end(m.video.frameBuffer), 0u); }

AudioOutput& SoundOutput(Machine& m) { return m.audioOutput; }

void SoundDeviceOpened(Machine& m) { m.sid.audioDevice = 1; }

int WantedSoundRate(const Machine& m) { return m.boardModel == kBoardLine ? paced_timing::kSamplesPerSecond : 0; }

FrameLength BoardFrameLength(const Machine& m) {
    if (m.boardModel == kBoardLine) return {paced_timing::kCyclesPerFrame, paced_timing::kCyclesPerSecond};
    return {kExactCyclesPerFrame, kExactCyclesPerSecond};
}

DriveFront RealDriveFront(const Machine& m) {
    if (m.realDriveOn == 0) return {};
    // The drive is caught up in batches, so this state can lag the processor by thousands of
    // cycles.
    const DriveState& s = m.realDrive.state;
    return {true, DriveLed(s), DriveMotor(s), DriveJammed(s), DriveHalfTrack(s)};
}

bool InsertDosRom(Machine& m, const uint8_t* bytes, std::size_t size) {
    // Checked before the copy, so a refused image leaves the earlier ROM and romLoaded as they
    // were.
    if (size != kDriveRomSize) return false;
    std::copy(bytes, bytes + size, m.realDrive.rom);
    m.realDrive.romLoaded = true;
    return true;
}

bool RealDriveHasRom(const Machine& m) { return m.realDrive.romLoaded; }

bool RealDriveHasDisk(const Machine& m) { return m.realDrive.disk != nullptr; }
