// A machine on a scripted host, for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/recent_files.h"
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

// Whether the free ROM images (BASIC, KERNAL, character ROM) lie in
// ../shared/roms: a clone without them builds and tests, skipping what needs
// them.
bool HaveFreeRoms();

// Skips the current test, with a message, when the free ROM images are absent.
#define SKIP_WITHOUT_FREE_ROMS()                                                                   \
    do {                                                                                           \
        if (!HaveFreeRoms()) GTEST_SKIP() << "no free ROM images in " << TestMachine::SharedRomFolder(); \
    } while (0)
