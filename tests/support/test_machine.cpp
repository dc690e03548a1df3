#include "tests/support/test_machine.h"

#include "core/host_services.h"
#include "core/memory.h"

TestMachine::TestMachine(const std::string& romFolder) {
    host.manualClock = true;
    machine = CreateMachine(host, audio);
    machine->romFolder = romFolder.empty() ? std::string("/nonexistent/") : romFolder;
}

std::string TestMachine::SharedRomFolder() {
    // Appended in place: GCC 12's LTO takes the temporary's copy for an
    // overread of its inline buffer.
    std::string folder(TOVIK_SHARED_DIR);
    folder += "/roms/";
    return folder;
}

std::string TestMachine::ProgramPath(const std::string& name) {
    return std::string(TOVIK_PROGRAM_DIR) + "/" + name + ".prg";
}

std::vector<uint8_t> ReadBinaryFile(const std::string& path) {
    std::string error;
    auto bytes = ReadFileFromDisk(path, 1 << 24, error);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

bool HaveFreeRoms() {
    const std::string folder = TestMachine::SharedRomFolder();
    return ReadBinaryFile(folder + kBasicRomFile).size() == 8192 && ReadBinaryFile(folder + kKernalRomFile).size() == 8192 &&
           ReadBinaryFile(folder + kCharacterRomFile).size() == 4096;
}
