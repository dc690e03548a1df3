#include "files/drive_trap.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/machine.h"
#include "core/memory.h"
#include "core/c64_bus.h"
#include "cpu/cpu.h"
#include "files/cbm_name.h"
#include "files/d64.h"
#include "core/driver.h"

namespace {

// Zero-page and vector addresses the KERNAL's LOAD uses.
constexpr uint16_t kLoadVector = 0x0330;
constexpr uint16_t kStatus = 0x90;
constexpr uint16_t kVerifyFlag = 0x93;
constexpr uint16_t kEndPointer = 0xAE;   // $AE/$AF: the address after the last byte
constexpr uint16_t kNameLength = 0xB7;
constexpr uint16_t kSecondary = 0xB9;
constexpr uint16_t kDevice = 0xBA;
constexpr uint16_t kNamePointer = 0xBB;  // $BB/$BC
constexpr uint16_t kLoadAddress = 0xC3;  // $C3/$C4: X/Y as LOAD was called
constexpr uint8_t kDrive = 8;

constexpr uint8_t kStatusVerifyError = 0x10;
constexpr uint8_t kStatusEndOfFile = 0x40;
// No file: the drive never talks, so the KERNAL's byte read times out
// (bit 1) after signalling the end (bit 6).
constexpr uint8_t kStatusNoFile = 0x42;
constexpr uint8_t kErrorFileNotFound = 4;
constexpr uint8_t kErrorMissingName = 8;
// The serial load leaves its secondary address in $B9 after opening the file.
constexpr uint8_t kLoadSecondary = 0x60;

// The jump at hand is the KERNAL's through its LOAD vector, for drive 8.
// The operand is read straight from the ROM image, so that looking costs no
// bus access: only a JMP ($0330) inside the banked-in KERNAL qualifies.
bool IsLoadForDrive(const Machine& m) {
    const uint16_t operand = m.cpu.PC;  // the opcode has been fetched
    if (operand < 0xE000 || operand == 0xFFFF || m.memory.bankConfig[kBankE000] != kRegionKernal) return false;
    const uint16_t pointer = static_cast<uint16_t>(m.memory.kernalRom[operand & 0x1FFF] |
                                                   m.memory.kernalRom[(operand + 1) & 0x1FFF] << 8);
    return pointer == kLoadVector && m.memory.ram[kDevice] == kDrive;
}

// Back to LOAD's caller, as the KERNAL's RTS would.
void ReturnToCaller(Machine& m) {
    const uint8_t low = Pull(C64Bus{&m});
    const uint8_t high = Pull(C64Bus{&m});
    m.cpu.PC = static_cast<uint16_t>((low | high << 8) + 1);
    m.cpu.cycleCounter += 6;
}

void Fail(Machine& m, uint8_t error) {
    m.cpu.A = error;
    m.cpu.C = 1;
    ReturnToCaller(m);
}

// The name as the KERNAL holds it, read through the memory map as its
// LDA ($BB),Y does; the drive's "0:" prefix and ",TYPE,MODE" tail go.
std::vector<uint8_t> RequestedName(Machine& m) {
    const uint16_t pointer = static_cast<uint16_t>(m.memory.ram[kNamePointer] | m.memory.ram[kNamePointer + 1] << 8);
    std::vector<uint8_t> name;
    for (unsigned i = 0; i < m.memory.ram[kNameLength]; ++i) {
        name.push_back(ReadMemory(m, static_cast<uint16_t>(pointer + i)));
    }
    name.erase(std::find(name.begin(), name.end(), ','), name.end());
    const auto colon = std::find(name.begin(), name.end(), ':');
    if (colon != name.end() && colon - name.begin() <= 1 && name[0] != '$') name.erase(name.begin(), colon + 1);
    return name;
}

// The file LOAD asks for, as the drive would send it (load address first);
// nothing when there is no such file or it can't be read.
std::optional<std::vector<uint8_t>> RequestedFile(Machine& m, const D64Disk& disk, const std::vector<uint8_t>& name) {
    if (name.empty()) return std::nullopt;  // only "0:" or a ',' first
    if (name[0] == '$') {
        // "$", "$0", "$:PATTERN", "$0:PATTERN".
        const auto colon = std::find(name.begin(), name.end(), ':');
        const std::vector<uint8_t> pattern = colon == name.end() ? std::vector<uint8_t>() : std::vector<uint8_t>(colon + 1, name.end());
        return D64DirectoryProgram(disk, pattern);
    }
    for (const D64Entry& entry : disk.entries) {
        if (!IsLoadable(entry) || !CbmNameMatches(name, CbmNameBytes(entry.name))) continue;
        std::string error;
        auto file = ReadD64File(disk, entry, error);
        if (!file) {
            SetStatusMessage(m, "Not a disk image: \"" + CbmToHostText(CbmNameBytes(entry.name)) + "\": " + error);
            return std::nullopt;
        }
        if (file->size() < 2) return std::nullopt;  // no load address
        return file;
    }
    return std::nullopt;
}

void ServeLoad(Machine& m, const D64Disk& disk) {
    uint8_t* ram = m.memory.ram;
    const bool verify = m.cpu.A != 0;
    ram[kVerifyFlag] = m.cpu.A;
    ram[kStatus] = 0;
    if (ram[kNameLength] == 0) return Fail(m, kErrorMissingName);
    const std::vector<uint8_t> name = RequestedName(m);
    const uint8_t secondary = ram[kSecondary];
    ram[kSecondary] = kLoadSecondary;
    const auto file = RequestedFile(m, disk, name);
    if (!file) {
        ram[kStatus] = kStatusNoFile;
        return Fail(m, kErrorFileNotFound);
    }

    const unsigned start = secondary == 0 ? static_cast<unsigned>(ram[kLoadAddress] | ram[kLoadAddress + 1] << 8)
                                          : static_cast<unsigned>((*file)[0] | (*file)[1] << 8);
    const std::size_t count = std::min<std::size_t>(file->size() - 2, 0x10000 - start);
    uint8_t status = kStatusEndOfFile;
    for (std::size_t i = 0; i < count; ++i) {
        const auto address = static_cast<uint16_t>(start + i);
        const uint8_t value = (*file)[2 + i];
        if (!verify) {
            WriteMemory(m, address, value);
        } else if (ReadMemory(m, address) != value) {
            status |= kStatusVerifyError;
        }
    }
    const auto end = static_cast<uint16_t>(start + count);
    ram[kStatus] = status;
    ram[kEndPointer] = static_cast<uint8_t>(end);
    ram[kEndPointer + 1] = static_cast<uint8_t>(end >> 8);
    m.cpu.X = static_cast<uint8_t>(end);
    m.cpu.Y = static_cast<uint8_t>(end >> 8);
    m.cpu.C = 0;
    ReturnToCaller(m);
}

}  // namespace

void AttachDisk(Machine& m, std::shared_ptr<const D64Disk> disk) {
    m.drive.disk = std::move(disk);
    m.drive.trap = DriveTrapJmpIndirect;
    InstallDriveTrap(m);
}

void DriveTrapJmpIndirect(C64Bus bus) {
    Machine& m = *bus.m;
    if (m.drive.disk && IsLoadForDrive(m)) {
        // Keep the disk alive while the load runs, whatever it writes.
        const std::shared_ptr<const D64Disk> disk = m.drive.disk;
        ServeLoad(m, *disk);
        return;
    }
    m.drive.jmpIndirect(bus);
}
