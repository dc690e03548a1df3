#include "files/file_names.h"

std::string FileNamePart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NameInMessages(const std::string& path) {
    const std::string name = FileNamePart(path);
    return name.empty() ? path : name;
}
