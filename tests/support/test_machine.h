// A machine on a scripted host, for tests: the Emulator as the application
// makes it, the board (t->machine) with the front end's state beside it. A
// chip test works on the board and calls nothing of app/; one that drives
// the front end includes the app/ headers it uses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/emulator.h"
#include "tests/support/scripted_host.h"

struct TestMachine {
    ScriptedHost host;
    ScriptedAudio audio;
    std::unique_ptr<Emulator> machine;

    // romFolder "" keeps the ROM images zero (no files); audioDevice, when
    // given, plays in place of the scripted one.
    explicit TestMachine(const std::string& romFolder = SharedRomFolder(), AudioDevice* audioDevice = nullptr);
    Emulator& operator*() { return *machine; }
    Emulator* operator->() { return machine.get(); }

    static std::string SharedRomFolder();  // ../shared/roms/
    static std::string ProgramPath(const std::string& name);  // assembled test program
};

std::vector<uint8_t> ReadBinaryFile(const std::string& path);

// The three ROM images from the front end's romFolder into the machine's
// romImages (a missing one stays empty), for chip tests that run the KERNAL
// without the application's power-on.
void ReadRomFolder(Emulator& e);

// Whether the free ROM images (BASIC, KERNAL, character ROM) lie in
// ../shared/roms: a clone without them builds and tests, skipping what needs
// them.
bool HaveFreeRoms();

// Skips the current test, with a message, when the free ROM images are absent.
#define SKIP_WITHOUT_FREE_ROMS()                                                                   \
    do {                                                                                           \
        if (!HaveFreeRoms()) GTEST_SKIP() << "no free ROM images in " << TestMachine::SharedRomFolder(); \
    } while (0)
