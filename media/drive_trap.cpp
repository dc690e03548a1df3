#include "media/drive_trap.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <optional>
#include <vector>

#include "core/machine.h"
#include "core/memory.h"
#include "core/c64_bus.h"
#include "cpu/cpu.h"
#include "drive/gcr_disk.h"
#include "files/cbm_name.h"
#include "files/d64.h"
#include "media/drive_dos.h"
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
constexpr uint16_t kOpenFiles = 0x98;
constexpr uint16_t kInputDevice = 0x99;
constexpr uint16_t kOutputDevice = 0x9A;
constexpr uint16_t kLogicalFile = 0xB8;
constexpr uint16_t kSaveStart = 0xC1;   // $C1/$C2; SAVE's end is in $AE/$AF
constexpr uint16_t kFileTable = 0x0259;  // logical files; devices at +10, secondary addresses at +20
constexpr uint8_t kMaxOpenFiles = 10;
constexpr uint8_t kDrive = 8;
constexpr uint8_t kNoSecondary = 0x80;  // bit 7 of a table entry: opened without one

constexpr uint8_t kErrorTooManyFiles = 1;
constexpr uint8_t kErrorFileOpen = 2;
constexpr uint8_t kErrorNotInputFile = 6;
constexpr uint8_t kSaveSecondary = 0x61;

constexpr uint8_t kStatusVerifyError = 0x10;
constexpr uint8_t kStatusEndOfFile = 0x40;
constexpr uint8_t kStatusNotPresent = 0x80;
// No file: the drive never talks, so the KERNAL's byte read times out
// (bit 1) after signalling the end (bit 6).
constexpr uint8_t kStatusNoFile = 0x42;
constexpr uint8_t kErrorFileNotFound = 4;
constexpr uint8_t kErrorMissingName = 8;
// The serial load leaves its secondary address in $B9 after opening the file.
constexpr uint8_t kLoadSecondary = 0x60;

// Back to the routine's caller, as the KERNAL's RTS would.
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

// The KERNAL's error exit for OPEN, CHKIN and CHKOUT: the channels back to
// keyboard and screen, the error number in A, carry set.
void KernalError(Machine& m, uint8_t error) {
    m.memory.ram[kInputDevice] = 0;
    m.memory.ram[kOutputDevice] = 3;
    Fail(m, error);
}

void Done(Machine& m) {
    m.cpu.C = 0;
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
            m.drive.message = "Not a disk image: \"" + CbmToHostText(CbmNameBytes(entry.name)) + "\": " + error;
            return std::nullopt;
        }
        if (file->size() < 2) return std::nullopt;  // no load address
        return file;
    }
    return std::nullopt;
}

std::vector<uint8_t> RawName(Machine& m) {
    const uint16_t pointer = static_cast<uint16_t>(m.memory.ram[kNamePointer] | m.memory.ram[kNamePointer + 1] << 8);
    std::vector<uint8_t> name;
    for (unsigned i = 0; i < m.memory.ram[kNameLength]; ++i) name.push_back(ReadMemory(m, static_cast<uint16_t>(pointer + i)));
    return name;
}

// The KERNAL's messages during LOAD and SAVE, each starting on a new line,
// printed only in direct mode: the message flag ($9D) has bit 7 set there.
constexpr uint16_t kMessageFlag = 0x9D;
constexpr uint16_t kChroutEntry = 0xFFD2;
constexpr int kPrintStepLimit = 200000;  // a CHROUT that never returns is left

// Prints as the KERNAL's message routine does, through CHROUT ($FFD2) and
// whatever the vector at $0326 leads to: the processor runs the routine to
// its RTS here, inside the trapped instruction, and the registers are put
// back afterwards. The other chips are not clocked meanwhile: the routine's
// cycles count as the trapped instruction's, as the trap's own work takes no
// time either (a CIA timer underflows at most once over them), which direct
// mode, the only mode that prints, never notices.
// A CHROUT hooked to call LOAD or SAVE again prints nothing the second time,
// so no program can make the printing nest without end (the slot's
// `printing`).
void KernalPrint(Machine& m, std::span<const uint8_t> text) {
    if (!(m.memory.ram[kMessageFlag] & 0x80) || m.drive.printing) return;
    m.drive.printing = true;
    const CpuState saved = m.cpu;
    const uint16_t sentinel = saved.PC;
    for (const uint8_t c : text) {
        const auto back = static_cast<uint16_t>(sentinel - 1);
        Push(C64Bus{&m}, static_cast<uint8_t>(back >> 8));
        Push(C64Bus{&m}, static_cast<uint8_t>(back));
        m.cpu.A = c;
        m.cpu.PC = kChroutEntry;
        for (int steps = 0; steps < kPrintStepLimit && !(m.cpu.PC == sentinel && m.cpu.SP == saved.SP); ++steps) {
            CpuStep(C64Bus{&m});
            if (m.runFlags & kRunError) break;
        }
        if (m.cpu.PC != sentinel || m.cpu.SP != saved.SP) break;
    }
    const int64_t cycles = m.cpu.cycleCounter;
    const IrqLines lines = m.cpu.irqLines;
    m.cpu = saved;
    m.cpu.cycleCounter = cycles;
    m.cpu.irqLines = lines;
    m.drive.printing = false;
}

void KernalPrint(Machine& m, const char* text, std::span<const uint8_t> name = {}) {
    std::vector<uint8_t> line(text, text + std::strlen(text));
    line.insert(line.end(), name.begin(), name.end());
    KernalPrint(m, line);
}

void ServeLoad(Machine& m, const D64Disk& disk) {
    uint8_t* ram = m.memory.ram;
    const bool verify = m.cpu.A != 0;
    ram[kVerifyFlag] = m.cpu.A;
    ram[kStatus] = 0;
    if (ram[kNameLength] == 0) return Fail(m, kErrorMissingName);
    KernalPrint(m, "\rSEARCHING FOR ", RawName(m));
    const std::vector<uint8_t> name = RequestedName(m);
    const uint8_t secondary = ram[kSecondary];
    ram[kSecondary] = kLoadSecondary;
    const auto file = RequestedFile(m, disk, name);
    if (!file) {
        ram[kStatus] = kStatusNoFile;
        DosSetMessage(Dos(m.drive), 62);
        return Fail(m, kErrorFileNotFound);
    }
    DosSetMessage(Dos(m.drive), 0);
    m.drive.activity += static_cast<uint32_t>(file->size());
    KernalPrint(m, verify ? "\rVERIFYING" : "\rLOADING");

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


// The KERNAL's routines the drive serves, by the index of their vector from
// $0314; the vector's default target is entry i of the ROM's table at $FD30,
// from which the KERNAL's RESTOR fills the vectors.
enum KernalRoutine : int {
    kOpen = 3, kClose = 4, kChkin = 5, kChkout = 6, kClrchn = 7, kChrin = 8, kChrout = 9,
    kGetin = 11, kClall = 12, kLoad = 14, kSave = 15,
};
constexpr KernalRoutine kServed[] = {kOpen, kClose, kChkin, kChkout, kClrchn, kChrin, kChrout, kGetin, kClall, kLoad, kSave};
constexpr uint16_t kDefaultVectors = 0xFD30;

bool InIo(const Machine& m, uint16_t address) {
    return (address >> 12) == 0xD && m.memory.bankConfig[kBankD000] == kRegionIo;
}

// Where the JMP (indirect) at hand goes (its opcode has been fetched), read
// as the processor will, page wrap included; 0 when the operand or the
// pointer lies in the I/O area, whose reads are not free of effects.
uint16_t JumpTarget(Machine& m) {
    const uint16_t operand = m.cpu.PC;
    const auto operandHigh = static_cast<uint16_t>(operand + 1);
    if (InIo(m, operand) || InIo(m, operandHigh)) return 0;
    const auto pointer = static_cast<uint16_t>(ReadMemory(m, operand) | ReadMemory(m, operandHigh) << 8);
    const auto pointerHigh = static_cast<uint16_t>((pointer & 0xFF00) | ((pointer + 1) & 0x00FF));
    if (InIo(m, pointer) || InIo(m, pointerHigh)) return 0;
    return static_cast<uint16_t>(ReadMemory(m, pointer) | ReadMemory(m, pointerHigh) << 8);
}

// The served routine whose own code starts at target; -1 for none. Hooks
// keep working: a hooked vector leads elsewhere, and the hook's own jump on
// through the old vector value is caught here.
int KernalRoutineAt(const Machine& m, uint16_t target) {
    if (target < 0xE000) return -1;
    for (const KernalRoutine routine : kServed) {
        const unsigned entry = (kDefaultVectors & 0x1FFF) + 2u * static_cast<unsigned>(routine);
        if (target == (m.memory.kernalRom[entry] | m.memory.kernalRom[entry + 1] << 8)) return routine;
    }
    return -1;
}

// The KERNAL's table of open files, entry i of $98.
int FindFile(const Machine& m, uint8_t logical) {
    const int open = std::min<int>(m.memory.ram[kOpenFiles], kMaxOpenFiles);
    for (int i = 0; i < open; ++i) {
        if (m.memory.ram[kFileTable + i] == logical) return i;
    }
    return -1;
}
uint8_t FileDevice(const Machine& m, int index) { return m.memory.ram[kFileTable + 10 + index]; }

// $B8, $BA and $B9 from the table, as the KERNAL does before using a file.
int SelectFile(Machine& m, int index) {
    uint8_t* ram = m.memory.ram;
    ram[kLogicalFile] = ram[kFileTable + index];
    ram[kDevice] = ram[kFileTable + 10 + index];
    ram[kSecondary] = ram[kFileTable + 20 + index];
    // Talking without a secondary address reaches the drive's channel 0.
    return (ram[kSecondary] & kNoSecondary) ? 0 : ram[kSecondary] & 15;
}

void ServeOpen(Machine& m) {
    uint8_t* ram = m.memory.ram;
    const uint8_t logical = ram[kLogicalFile];
    if (logical == 0) return KernalError(m, kErrorNotInputFile);
    if (FindFile(m, logical) >= 0) return KernalError(m, kErrorFileOpen);
    const uint8_t index = ram[kOpenFiles];
    if (index >= kMaxOpenFiles) return KernalError(m, kErrorTooManyFiles);
    ++ram[kOpenFiles];
    ram[kSecondary] |= 0x60;
    ram[kFileTable + index] = logical;
    ram[kFileTable + 10 + index] = kDrive;
    ram[kFileTable + 20 + index] = ram[kSecondary];
    // The KERNAL's serial OPEN clears the status, and only a secondary
    // address and a name open anything on the drive.
    ram[kStatus] = 0;
    if (!(ram[kSecondary] & kNoSecondary) && ram[kNameLength] != 0) DosOpen(m.drive, ram[kSecondary] & 15, RawName(m));
    Done(m);
}

void ServeClose(Machine& m, int index) {
    uint8_t* ram = m.memory.ram;
    const int channel = SelectFile(m, index);
    if (!(ram[kSecondary] & kNoSecondary)) DosClose(m.drive, channel);
    const int last = --ram[kOpenFiles];
    if (index != last) {
        for (int column = 0; column < 30; column += 10) ram[kFileTable + column + index] = ram[kFileTable + column + last];
    }
    Done(m);
}

void ServeClrchn(Machine& m) {
    if (m.memory.ram[kOutputDevice] == kDrive) DosUnlisten(m.drive);
    m.memory.ram[kOutputDevice] = 3;
    m.memory.ram[kInputDevice] = 0;
    m.cpu.X = 3;
    m.cpu.A = 0;
    ReturnToCaller(m);
}

// CHRIN and GETIN: once the status is set, the KERNAL reads no more and
// answers a carriage return.
void ServeChrin(Machine& m) {
    uint8_t* ram = m.memory.ram;
    if (ram[kStatus] != 0) {
        m.cpu.A = 0x0D;
    } else {
        const DriveByte byte = DosRead(m.drive, Dos(m.drive).talkChannel);
        ram[kStatus] |= byte.status;
        m.cpu.A = byte.value;
    }
    m.cpu.Z = m.cpu.A == 0 ? 1 : 0;
    m.cpu.N = m.cpu.A >> 7;
    Done(m);
}

void ServeSave(Machine& m) {
    uint8_t* ram = m.memory.ram;
    if (ram[kNameLength] == 0) return Fail(m, kErrorMissingName);
    ram[kSecondary] = kSaveSecondary;
    ram[kStatus] = 0;
    const auto start = static_cast<uint16_t>(ram[kSaveStart] | ram[kSaveStart + 1] << 8);
    const auto end = static_cast<uint16_t>(ram[kEndPointer] | ram[kEndPointer + 1] << 8);
    KernalPrint(m, "\rSAVING ", RawName(m));
    DosOpen(m.drive, 1, RawName(m));
    DosWrite(m.drive, 1, static_cast<uint8_t>(start));
    DosWrite(m.drive, 1, static_cast<uint8_t>(start >> 8));
    for (unsigned address = start; address < end; ++address) {
        DosWrite(m.drive, 1, ReadMemory(m, static_cast<uint16_t>(address)));
    }
    m.drive.activity += end > start ? end - start : 0u;
    DosClose(m.drive, 1);
    ram[0xAC] = ram[kEndPointer];
    ram[0xAD] = ram[kEndPointer + 1];
    Done(m);
}

// The routine for device 8, or false to let the KERNAL's own run.
bool Serve(Machine& m, KernalRoutine routine) {
    const uint8_t* ram = m.memory.ram;
    Dos(m.drive);  // a drive reset since the last call takes effect first
    switch (routine) {
        case kOpen:
            if (ram[kDevice] != kDrive) return false;
            ServeOpen(m);
            return true;
        case kClose: case kChkin: case kChkout: {
            const int index = FindFile(m, routine == kClose ? m.cpu.A : m.cpu.X);
            if (index < 0 || FileDevice(m, index) != kDrive) return false;
            if (routine == kClose) {
                ServeClose(m, index);
                return true;
            }
            const int channel = SelectFile(m, index);
            // Addressing the drive to talk or listen starts with a clear
            // status: a file read to its end (64) leaves the next CHKIN
            // reading the command channel's message, as with the 1541.
            m.memory.ram[kStatus] = 0;
            if (routine == kChkin) {
                m.memory.ram[kInputDevice] = kDrive;
                Dos(m.drive).talkChannel = channel;
            } else {
                m.memory.ram[kOutputDevice] = kDrive;
                Dos(m.drive).listenChannel = channel;
            }
            Done(m);
            return true;
        }
        case kClrchn: case kClall:
            if (ram[kInputDevice] != kDrive && ram[kOutputDevice] != kDrive) return false;
            if (routine == kClall) m.memory.ram[kOpenFiles] = 0;
            ServeClrchn(m);
            return true;
        case kChrin: case kGetin:
            if (ram[kInputDevice] != kDrive) return false;
            ServeChrin(m);
            return true;
        case kChrout:
            if (ram[kOutputDevice] != kDrive) return false;
            if (!DosListens(m.drive, Dos(m.drive).listenChannel)) m.memory.ram[kStatus] |= kStatusNotPresent;
            DosWrite(m.drive, Dos(m.drive).listenChannel, m.cpu.A);
            Done(m);
            return true;
        case kLoad: {
            if (ram[kDevice] != kDrive) return false;
            // Keep the disk alive while the load runs, whatever it writes.
            const std::shared_ptr<D64Disk> disk = m.drive.disk;
            ServeLoad(m, *disk);
            return true;
        }
        case kSave:
            if (ram[kDevice] != kDrive) return false;
            ServeSave(m);
            return true;
    }
    return false;
}

}  // namespace

bool DiskInDrive(const Machine& m) { return m.drive.disk != nullptr; }

bool DiskWriteProtected(const Machine& m) { return m.drive.writeProtected; }

uint32_t DriveActivity(const Machine& m) { return m.drive.activity; }

std::string TakeDriveMessage(Machine& m) {
    std::string message;
    message.swap(m.drive.message);
    return message;
}

void InsertDisk(Machine& m, std::shared_ptr<D64Disk> disk, bool writeProtected,
                std::shared_ptr<const GcrDisk> tracks) {
    // The same disk, as GCR, under the real drive's head (used while it is
    // on the bus); an image that can't be formatted leaves it empty. A file
    // that can't be written is a disk with its notch covered: the DOS sees
    // it on VIA 2's PB4 and answers 26,WRITE PROTECT ON.
    std::unique_ptr<GcrDisk> gcr;
    if (disk && tracks) {
        gcr = std::make_unique<GcrDisk>(*tracks);
    } else if (disk) {
        std::string error;
        gcr = GcrDiskFromD64(disk->bytes, error);
    }
    if (gcr) {
        gcr->writeProtected = writeProtected ? 1 : 0;
        gcr->modified = 0;
    }
    m.drive.sectors = gcr ? disk->bytes : std::vector<uint8_t>{};
    m.drive.gcrImage = gcr && tracks;
    m.drive.imageChanged = false;
    DriveInsertDisk(m.realDrive, std::move(gcr));
    m.drive.disk = std::move(disk);
    m.drive.writeProtected = writeProtected;
    m.drive.trap = DriveTrapJmpIndirect;
    InstallDriveTrap(m);
}

void DriveTrapJmpIndirect(C64Bus bus) {
    Machine& m = *bus.m;
    if (m.drive.disk && m.memory.bankConfig[kBankE000] == kRegionKernal) {
        const int routine = KernalRoutineAt(m, JumpTarget(m));
        if (routine >= 0 && Serve(m, static_cast<KernalRoutine>(routine))) {
            ++m.drive.activity;
            return;
        }
    }
    m.drive.jmpIndirect(bus);
}
