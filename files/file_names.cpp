/*
 * Works on host paths as text.
 */
#include "files/file_names.h"

#include <filesystem>
#include <system_error>

std::string FileNamePart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NameInMessages(const std::string& path) {
    const std::string name = FileNamePart(path);
    return name.empty() ? path : name;
}

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // The normalizing never looks at the disk: "a/../b" becomes "b" even where "a" is a link, and
    // links stay unresolved.
    return error ? path : absolute.lexically_normal().string();
}
