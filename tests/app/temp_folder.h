// A fresh folder under the system's temporary folder for one test, removed
// again afterwards, where a test puts files and looks at them.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/host_services.h"
#include "tests/support/test_machine.h"

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("tovik-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with its trailing '/'.
    std::string Folder() const { return path_.string() + "/"; }
    std::string File(const std::string& name) const { return Folder() + name; }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = File(name);
        WriteFileToDisk(path, bytes.data(), bytes.size());
        return path;
    }
    std::string WriteText(const std::string& name, const std::string& text) const {
        return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::string ReadText(const std::string& name) const {
        const std::vector<uint8_t> bytes = ReadBinaryFile(File(name));
        return {bytes.begin(), bytes.end()};
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

private:
    std::filesystem::path path_;
};

// The settings file's byte-order mark line.
inline const std::string kBomLine = "\xEF\xBB\xBF\r\n";
