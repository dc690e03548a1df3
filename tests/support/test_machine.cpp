/*
 * Puts an Emulator on the scripted host, and finds and reads the ROM and program files that tests
 * use. The constructor here only notes the ROM folder; ReadRomFolder fills the images from it.
 */
#include "tests/support/test_machine.h"

#include "app/emulator.h"
#include "core/memory.h"
#include "host/host_services.h"

TestMachine::TestMachine(const std::string& romFolder, AudioDevice* audioDevice) {
    // Set before the emulator is built, so it never sees the real clock through this host.
    host.manualClock = true;
    machine = std::make_unique<Emulator>(host, audioDevice ? *audioDevice : static_cast<AudioDevice&>(audio));
    machine->front.romFolder = romFolder.empty() ? std::string("/nonexistent/") : romFolder;
}

std::string TestMachine::SharedRomFolder() {
    // One literal: GCC 12's link-time optimiser misreads the concatenation of
    // two strings as reading past the first one's buffer.
    return TOVIK_SHARED_DIR "/roms/";
}

std::string TestMachine::ProgramPath(const std::string& name) {
    return std::string(TOVIK_PROGRAM_DIR) + "/" + name + ".prg";
}

std::vector<uint8_t> ReadBinaryFile(const std::string& path) {
    std::string error;
    // A failed read and an empty file both come back as an empty vector.
    auto bytes = ReadFileFromDisk(path, 1 << 24, error);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

void ReadRomFolder(Emulator& e) {
    for (int image = 0; image < kRomImageCount; ++image) {
        // Joined without a separator, so romFolder must end in a slash.
        e.machine.romImages[image] = ReadBinaryFile(e.front.romFolder + kRomFileNames[image]);
    }
}

bool HaveFreeRoms() {
    const std::string folder = TestMachine::SharedRomFolder();
    return ReadBinaryFile(folder + kBasicRomFile).size() == 8192 && ReadBinaryFile(folder + kKernalRomFile).size() == 8192 &&
           ReadBinaryFile(folder + kCharacterRomFile).size() == 4096;
}
