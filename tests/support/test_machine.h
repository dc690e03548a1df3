// A machine on a scripted host, for tests. It is the board alone, made as
// the application makes it: a chip test that includes this reaches nothing
// of app/; one that drives the front end includes the app/ headers it uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/machine.h"
#include "tests/support/scripted_host.h"

struct TestMachine {
    ScriptedHost host;
    ScriptedAudio audio;
    std::unique_ptr<Machine> machine;

    // romFolder "" keeps the ROM images zero (no files).
    explicit TestMachine(const std::string& romFolder = SharedRomFolder());
    Machine& operator*() { return *machine; }
    Machine* operator->() { return machine.get(); }

    static std::string SharedRomFolder();  // ../shared/roms/
    static std::string ProgramPath(const std::string& name);  // assembled test program
};

std::vector<uint8_t> ReadBinaryFile(const std::string& path);

// The three ROM images from the machine's romFolder into romImages (a
// missing one stays empty), for chip tests that run the KERNAL without the
// application's power-on.
void ReadRomFolder(Machine& m);

// Whether the free ROM images (BASIC, KERNAL, character ROM) lie in
// ../shared/roms: a clone without them builds and tests, skipping what needs
// them.
bool HaveFreeRoms();

// Skips the current test, with a message, when the free ROM images are absent.
#define SKIP_WITHOUT_FREE_ROMS()                                                                   \
    do {                                                                                           \
        if (!HaveFreeRoms()) GTEST_SKIP() << "no free ROM images in " << TestMachine::SharedRomFolder(); \
    } while (0)
