#include "app/settings_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/menu_ids.h"
#include "app/settings_file.h"
#include "app/status_message.h"
#include "host/host_services.h"
#include "app/emulator.h"

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The same words as a failed write of the file (CloseSettings).
void ReportNotSaved(Emulator& e, const std::string& reason) {
    SetStatusMessage(e, "Settings could not be saved: " + reason);
}

}  // namespace

std::string SettingsPath(HostServices& host, const std::string& programFolder) {
    const std::string beside = programFolder + kSettingsFileName;
    if (host.ReadFile(beside, 1)) return beside;
    // XDG: a relative XDG_CONFIG_HOME is to be ignored.
    const std::string xdg = Environment("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg[0] == '/') return WithSlash(xdg) + "tovik/" + kSettingsFileName;
    const std::string home = Environment("HOME");
    if (!home.empty()) return WithSlash(home) + ".config/tovik/" + kSettingsFileName;
    return beside;  // no home folder at all: beside the program as before
}

bool OpenSettingsToWrite(Emulator& e, SettingsFile& file) {
    const std::string& path = e.front.settingsPath;
    if (path.empty()) return false;  // a machine without a settings file keeps none
    if (file.Open(e.host, path)) return true;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            ReportNotSaved(e, "can't make " + folder.string() + ": " + error.message());
            return false;
        }
    }
    file.Create(path);
    return true;
}

