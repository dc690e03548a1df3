// Placeholder: program loading is being written.
#include "files/program_loader.h"

#include "core/machine.h"

int LoadProgram(Machine&, const std::string&, bool) { return 0; }
std::string RelativePath(const std::string&, const std::string& target, char) { return target; }
std::string FileNamePart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
void LoadCommand(Machine&) {}
void RecentEntryCommand(Machine&, int) {}
