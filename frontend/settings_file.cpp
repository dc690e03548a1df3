// Placeholder: the settings file is being written.
#include "frontend/settings_file.h"

#include "core/host_services.h"

bool SettingsFile::Open(HostServices&, const std::string&) { return false; }
// Only notes the path and marks the file open; the host is not involved, so nothing reaches the
// disk here.
void SettingsFile::Create(const std::string& path) { path_ = path; open_ = true; }
void SettingsFile::SelectGroup(const std::string&) {}
// Hands back the caller's default whatever the key, so a setting read here keeps the value its
// caller passed in.
std::string SettingsFile::ReadString(const std::string&, const std::string& d) const { return d; }
int64_t SettingsFile::ReadInteger(const std::string&, int64_t d) const { return d; }
void SettingsFile::WriteString(const std::string&, const std::string&) {}
void SettingsFile::WriteInteger(const std::string&, int64_t) {}
bool SettingsFile::Close(HostServices&) { return true; }
std::vector<uint8_t> SettingsFile::Serialise() const { return {}; }
void SettingsFile::Parse(const std::vector<uint8_t>&) {}
