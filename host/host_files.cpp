// Real files for the hosts. Reading reports the system's reason when a file
// can't be read (a folder reads as "Is a directory", not as an empty file).
// Writing never leaves a half-written file behind: the bytes go to a
// temporary file in the same folder, every write, the flush to the disk and
// the close are checked, and only then is the temporary file renamed over the
// old one, which a rename within one file system replaces in one step.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define TOVIK_HAVE_FSYNC 1
#endif

#include "host/host_services.h"

namespace {

// The system's text for an error number; a failure that left none still
// gets a reason.
std::string Reason(int error, const char* fallback) {
    return error != 0 ? std::string(std::strerror(error)) : std::string(fallback);
}

std::string TemporaryName(const std::string& target, unsigned attempt) {
    static unsigned counter = 0;
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%llx%x%x.tmp", stamp & 0xFFFFFFFFFFull, counter++, attempt);
    return target + suffix;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileFromDisk(const std::string& path, std::size_t maxBytes,
                                                     std::string& error) {
    error.clear();
    if (path.empty()) {
        error = Reason(ENOENT, "no file name");
        return std::nullopt;
    }
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = Reason(errno, "can't be opened");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    constexpr std::size_t kChunk = 65536;
    while (bytes.size() < maxBytes) {
        const std::size_t want = std::min(kChunk, maxBytes - bytes.size());
        const std::size_t old = bytes.size();
        bytes.resize(old + want);
        errno = 0;
        const std::size_t got = std::fread(bytes.data() + old, 1, want, file);
        bytes.resize(old + got);
        if (got < want) {
            if (std::ferror(file)) {
                error = Reason(errno, "can't be read");
                std::fclose(file);
                return std::nullopt;
            }
            break;  // end of file
        }
    }
    std::fclose(file);
    return bytes;
}

bool FileWritableOnDisk(const std::string& path) {
    if (path.empty()) return false;
#ifdef TOVIK_HAVE_FSYNC
    return ::access(path.c_str(), W_OK) == 0;
#else
    namespace fs = std::filesystem;
    std::error_code error;
    const auto status = fs::status(path, error);
    return !error && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) != fs::perms::none;
#endif
}

bool HostServices::FileWritable(const std::string& path) { return FileWritableOnDisk(path); }

std::string WriteFileToDisk(const std::string& path, const uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    if (path.empty()) return Reason(ENOENT, "no file name");
    std::error_code ignored;
    std::string target = path;
    // A link stays a link: the file it points at is the one replaced.
    if (fs::is_symlink(target, ignored)) {
        std::error_code failed;
        const fs::path resolved = fs::weakly_canonical(target, failed);
        if (!failed) target = resolved.string();
    }
    const bool exists = fs::exists(target, ignored);
    if (exists) {
        // A file we may not write (or a folder) stays as it is, as it would
        // if it were written in place; the rename alone could replace it.
        errno = 0;
        std::FILE* probe = std::fopen(target.c_str(), "r+b");
        if (!probe) return Reason(errno, "can't be written");
        std::fclose(probe);
    }

    std::string temporary;
    std::FILE* file = nullptr;
    for (unsigned attempt = 0; attempt < 16 && !file; ++attempt) {
        temporary = TemporaryName(target, attempt);
        errno = 0;
        file = std::fopen(temporary.c_str(), "wbx");  // never an existing file
        if (!file && errno != EEXIST) return Reason(errno, "can't be created");
    }
    if (!file) return Reason(EEXIST, "can't be created");

    std::string failure;
    errno = 0;
    if (size != 0 && std::fwrite(data, 1, size, file) != size) failure = Reason(errno, "write failed");
    errno = 0;
    if (failure.empty() && std::fflush(file) != 0) failure = Reason(errno, "write failed");
#ifdef TOVIK_HAVE_FSYNC
    errno = 0;
    if (failure.empty() && ::fsync(::fileno(file)) != 0) failure = Reason(errno, "write failed");
#endif
    errno = 0;
    if (std::fclose(file) != 0 && failure.empty()) failure = Reason(errno, "close failed");
    if (failure.empty() && exists) {
        // The new file keeps the old one's permissions.
        const fs::file_status status = fs::status(target, ignored);
        fs::permissions(temporary, status.permissions(), ignored);
    }
    if (failure.empty()) {
        std::error_code renamed;
        fs::rename(temporary, target, renamed);
        if (renamed) failure = renamed.message();
    }
    if (!failure.empty()) std::remove(temporary.c_str());
    return failure;
}
