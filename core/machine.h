// The whole emulated machine and what it is wired to, in one aggregate: no
// emulator state lives anywhere else, so a test can build as many machines as
// it needs. The six chip and memory records are the save-state blocks; the
// rest is host-side state that is never saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cia/cia.h"
#include "cia/input.h"
#include "core/audio_device.h"
#include "core/drive_slot.h"
#include "core/host_services.h"
#include "core/memory_state.h"
#include "cpu/cpu_state.h"
#include "cpu/opcode_table.h"
#include "frontend/host_settings.h"
#include "sid/audio_output.h"
#include "sid/sid.h"
#include "vic/renderer.h"
#include "vic/vic.h"

// RunFlags bits.
enum RunFlag : uint64_t {
    kRunError = 1,  // an emulation error happened; errorText says which
    kRunQuit = 2,   // the program is to end
};

struct Machine {
    Machine(HostServices& hostServices, AudioDevice& audioDevice);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Saved state, in state-file order.
    CiaState cia1{};
    CiaState cia2{};
    CpuState cpu{};
    VicState vic{};
    SidState sid{};
    MemoryImage memory{};

    // Processor.
    uint8_t lastNmiLines = 0;  // NMI byte after the previous step; not saved, not reset
    OpcodeTable opcodeTable{};

    // Driver.
    uint64_t runFlags = 0;
    std::string errorText;
    std::string romFolder = "rom/";  // ROM images are read from here at every power-on
    // Last value a program wrote to $D7FF, the exit-code port test programs
    // use to report their verdict to the headless runner; -1 until then.
    int debugPortValue = -1;

    // Chip wiring, bound to this machine's own records by the constructor.
    VicBus vicBus;
    CiaBus cia1Bus;
    CiaBus cia2Bus;
    AudioOutput audioOutput;

    DriveSlot drive;  // drive 8: the attached disk image

    VideoOutput video{};
    SidTables sidTables{};
    InputState input;
    FrontEndState front;

    HostServices& host;
    AudioDevice& audio;
};

// Machines are about 1.2 MB: build them on the heap.
std::unique_ptr<Machine> CreateMachine(HostServices& host, AudioDevice& audio);
