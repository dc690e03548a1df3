// The emulated board and its wiring, in one aggregate: the chip and memory
// records (the six save-state blocks), the drive and the cartridge, the ROM
// images, the frame buffer and the input matrix. No emulator state lives
// anywhere else, so a test can build as many machines as it needs. It holds
// no host: the application that owns it (app/emulator.h) keeps the host
// services, the audio device and its own state beside it, and reads what the
// machine has to say (runFlags, the drive's message, the sound store) after
// each frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "cart/cart.h"
#include "core/board.h"
#include "cia/cia.h"
#include "cia/exact_cia.h"
#include "core/drive_slot.h"
#include "core/exact_port.h"
#include "core/memory_state.h"
#include "input/input.h"
#include "cpu/cpu_state.h"
#include "cpu/cycle_state.h"
#include "cpu/opcode_table.h"
#include "drive/drive.h"
#include "drive/drive_cycle_state.h"
#include "sid/audio_output.h"
#include "sid/exact_sid.h"
#include "sid/sid.h"
#include "sid/sid_resampler.h"
#include "vic/exact_vic_state.h"
#include "vic/renderer.h"
#include "vic/vic.h"

struct C64Bus;  // the processor's binding to this machine (core/c64_bus.h)
struct ExactBus;  // the exact board's per-cycle binding (core/exact_bus.h)
struct DriveCycleBus;  // the real 1541's per-cycle binding (drive/drive_cycles.h)


// The exact board's own records (core/exact_bus.h). The processor's
// registers, the memory and banking, the cartridge, the drive and the input
// are the Machine's, shared with the line board: the same hardware. The SID
// is the board's own cycle-exact chip (sid/exact_sid.h), with the resampler
// that brings its output to the host's rate (core/exact_sound.h).
#pragma pack(push, 1)
struct ExactBoard {
    CpuCycleState cycle;
    ExactVicState vic;
    ExactCiaState cia1;
    ExactCiaState cia2;
    // The 50 Hz pulse on both TOD pins, from the machine clock: 100 edges a
    // second, counted in 1/985,248 of a second.
    uint32_t todPhase;
    uint8_t readHeld;  // RDY held the read just served (for SHA/SHX/SHY/TAS)
    // The CIAs' steps are made lazily (core/exact_bus.cpp): the next
    // ciaQuiet steps change nothing but their phi2 timers' counters (nor
    // does the 50 Hz pulse move in them), so the board counts them down and
    // makes them at once when the record is needed; ciaPlanned is ciaQuiet
    // as last planned, so planned - quiet steps are owed. ciaAhead: the step
    // the next cycle's start would make is already made. Between frames
    // nothing is owed (a state holds 0, 0 and 1).
    uint8_t ciaAhead;
    uint8_t reserved[2];
    uint32_t ciaQuiet;
    uint32_t ciaPlanned;
    ExactPortCharge port;  // the processor port's unpulled pins (core/exact_port.h)
    ExactSidState sid;
    SidResamplerState resampler;
    // The real 1541's processor runs cycle by cycle here (drive/drive_cycles.h):
    // its latches and a cut instruction, beside its record in the Machine.
    DriveCycleState drive;
};
#pragma pack(pop)
static_assert(std::is_trivially_copyable_v<ExactBoard>);
static_assert(offsetof(ExactBoard, cycle) == 0);
static_assert(offsetof(ExactBoard, vic) == 8);
static_assert(offsetof(ExactBoard, cia1) == 8 + sizeof(ExactVicState));
static_assert(offsetof(ExactBoard, cia2) == 8 + sizeof(ExactVicState) + sizeof(ExactCiaState));
static_assert(offsetof(ExactBoard, todPhase) == 8 + sizeof(ExactVicState) + 2 * sizeof(ExactCiaState));
static_assert(offsetof(ExactBoard, ciaQuiet) == offsetof(ExactBoard, todPhase) + 8);
static_assert(offsetof(ExactBoard, port) == offsetof(ExactBoard, todPhase) + 16);
static_assert(offsetof(ExactBoard, sid) == offsetof(ExactBoard, port) + sizeof(ExactPortCharge));
static_assert(offsetof(ExactBoard, resampler) == offsetof(ExactBoard, sid) + 148);
static_assert(offsetof(ExactBoard, drive) == offsetof(ExactBoard, resampler) + 4616);
static_assert(sizeof(ExactBoard) == offsetof(ExactBoard, drive) + sizeof(DriveCycleState));

// The exact SID's catch-up (core/exact_sound.h) for the chip type chosen at
// cold start: `cycles` cycles of the chip, heard through the resampler or
// not.
struct Machine;
using ExactSidRunFunction = void (*)(Machine& m, int64_t cycles);

static_assert(offsetof(ExactBoard, port) == 472);
static_assert(offsetof(ExactBoard, resampler) % 4 == 0);

// RunFlags bits.
enum RunFlag : uint64_t {
    kRunError = 1,  // an emulation error happened; errorText says which
    kRunQuit = 2,   // the program is to end
    kRunDebugPort = 4,  // the exit-code port was written; RunFrame returns after the instruction
};

struct Machine {
    Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Saved state, in state-file order.
    CiaState cia1{};
    CiaState cia2{};
    CpuState cpu{};
    VicState vic{};
    SidState sid{};
    MemoryImage memory{};
    // The cartridge's record: saved after the six blocks while one is in.
    CartState cart{};

    // Processor.
    uint8_t lastNmiLines = 0;  // NMI byte after the previous step; not saved: a load takes the record's
    OpcodeTable<C64Bus> opcodeTable{};

    // Driver.
    uint64_t runFlags = 0;
    std::string errorText;
    // The ROM images for the current power-on, put in by the application
    // (SetRomImages); the cold start copies them into memory.
    std::vector<uint8_t> romImages[3];  // BASIC, character generator, KERNAL
    // The exit-code port: while debugPortOn is set (the headless runner's
    // --exit-on-debug-port), a write to $D7FF is kept here for test programs
    // to report their verdict; -1 until then. While it is off, $D7FF is only
    // the SID mirror it is on the real machine.
    uint8_t debugPortOn = 0;
    int debugPortValue = -1;

    // Chip wiring, bound to this machine's own records by the constructor.
    VicBus vicBus;
    CiaBus cia1Bus;
    CiaBus cia2Bus;
    AudioOutput audioOutput;

    DriveSlot drive;  // drive 8: the attached disk image
    // The cartridge's contents; empty roml when the port is free.
    CartImage cartImage;
    // Drive 8 as a real 1541 on the serial bus (core/serial_bus.h), while
    // realDriveOn is set.
    Drive realDrive;
    uint8_t realDriveOn = 0;

    VideoOutput video{};
    SidTables sidTables{};
    InputState input;
    // The board the next cold start builds (SetBoardModel) and the one
    // running; the exact board's records, its decode table (the drive trap
    // takes its JMP (indirect) entry too) and its CIAs' step, chosen once.
    uint8_t nextBoardModel = kBoardLine;
    uint8_t boardModel = kBoardLine;
    // Packed, the record has no alignment of its own; placed on an 8-byte
    // boundary, the resampler's samples (at an offset of a multiple of 4),
    // which the board fills through references, sit at their natural
    // alignment.
    alignas(8) ExactBoard exact{};
    OpcodeTable<ExactBus> exactOpcodes{};
    ExecuteFn<ExactBus> exactJmpIndirect = nullptr;
    ExactCiaStepFunction exactCiaStep = nullptr;
    OpcodeTable<DriveCycleBus> exactDriveOpcodes{};  // the real 1541's processor, cycle by cycle
    uint8_t nextSidChoice = kSidOfBoard;  // SetSidChoice
    // (After the line board's fields, which keep their places.)
    // The exact SID's tables for the chip of the last cold start (built at
    // the first exact cold start and again when the chip changes), the
    // resampler's for the open device's rate (built when the rate changes),
    // and the catch-up chosen for the chip, heard and silent. Never saved:
    // they follow from the record's model and the device.
    std::unique_ptr<ExactSidTables> exactSidTables;
    std::unique_ptr<SidResamplerTables> resamplerTables;
    ExactSidRunFunction exactSidHear = nullptr;
    ExactSidRunFunction exactSidSilent = nullptr;
};


