// Running the tovik-headless binary from tests: a scratch folder per test,
// the exit status and what it printed on stderr, and the saved state file
// taken apart into its records.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cia/cia_state.h"
#include "core/memory_state.h"
#include "cpu/cpu_state.h"
#include "files/save_state.h"
#include "sid/sid_state.h"
#include "tests/support/test_machine.h"
#include "vic/vic_state.h"

namespace integration {

// A fresh folder for the current test's files.
inline std::string ScratchFolder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) /
                                         ("tovik_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct HeadlessResult {
    int status = -1;
    std::string errors;  // stderr
};

// Runs tovik-headless with the given arguments (already quoted as needed).
inline HeadlessResult RunHeadless(const std::string& arguments, const std::string& scratch) {
    const std::string errorsPath = scratch + "stderr.txt";
    const std::string command =
        Quote(TOVIK_HEADLESS) + " " + arguments + " > /dev/null 2> " + Quote(errorsPath);
    const int raw = std::system(command.c_str());
    HeadlessResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream errors(errorsPath);
    std::stringstream text;
    text << errors.rdbuf();
    result.errors = text.str();
    return result;
}

inline std::string SharedRoms() { return Quote(TestMachine::SharedRomFolder()); }

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A saved state taken apart into its six records.
struct SavedState {
    CiaState cia1{};
    CiaState cia2{};
    CpuState cpu{};
    VicState vic{};
    SidState sid{};
    std::unique_ptr<MemoryImage> memory = std::make_unique<MemoryImage>();

    // False unless the file holds exactly one state (with the real drive's
    // record after it or not).
    bool Read(const std::string& path) {
        const std::vector<uint8_t> bytes = ReadBinaryFile(path);
        if (!LooksLikeStateFile(bytes)) return false;  // the six blocks lead every format
        const uint8_t* p = bytes.data();
        auto take = [&p](void* record, std::size_t size) {
            std::memcpy(record, p, size);
            p += size;
        };
        take(&cia1, sizeof cia1);
        take(&cia2, sizeof cia2);
        take(&cpu, sizeof cpu);
        take(&vic, sizeof vic);
        take(&sid, sizeof sid);
        take(memory.get(), sizeof *memory);
        return true;
    }

    // The byte the VIC-II sees at an address of its 16 KB bank.
    uint8_t VicByte(unsigned address) const {
        const unsigned a = (vic.bankBase + (address & 0x3FFF)) & 0xFFFF;
        if ((a & 0x7000) == 0x1000) return memory->characterRom[a & 0x0FFF];
        return memory->ram[a];
    }

    // Screen memory row as text: screen codes 1-26 as letters, 32-63 as
    // themselves, anything else as '?'.
    std::string ScreenRow(int row) const {
        std::string text;
        for (int column = 0; column < 40; ++column) {
            const uint8_t code = VicByte(vic.screenBase + row * 40 + column);
            if (code >= 1 && code <= 26) {
                text += static_cast<char>('A' + code - 1);
            } else if (code >= 32 && code <= 63) {
                text += static_cast<char>(code);
            } else {
                text += '?';
            }
        }
        return text;
    }

    // The first row that starts with text, or -1.
    int FindRow(const std::string& start, int fromRow = 0) const {
        for (int row = fromRow; row < 25; ++row) {
            if (ScreenRow(row).compare(0, start.size(), start) == 0) return row;
        }
        return -1;
    }

    std::string Screen() const {
        std::string text;
        for (int row = 0; row < 25; ++row) text += ScreenRow(row) + "\n";
        return text;
    }
};

// A program file: load address, then the bytes.
inline std::vector<uint8_t> ProgramFile(uint16_t loadAddress, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> file(bytes.size() + 2);
    file[0] = static_cast<uint8_t>(loadAddress);
    file[1] = static_cast<uint8_t>(loadAddress >> 8);
    std::copy(bytes.begin(), bytes.end(), file.begin() + 2);
    return file;
}

}  // namespace integration
