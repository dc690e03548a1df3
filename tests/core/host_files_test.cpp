// Real files for the hosts: reads say why they failed, and a write replaces a
// file whole or leaves the old one as it was, even on a full disk.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "host/host_services.h"
#include "tests/app/temp_folder.h"

namespace {

std::vector<std::string> FolderContents(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Folder())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes beyond a size limit fail with "File too large", as writes to a full
// disk fail: a real failure of the system's write that the tests can cause
// whoever runs them. The signal the limit raises is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(ReadFileFromDisk, GivesTheBytesOrTheSystemsReason) {
    TempFolder folder;
    folder.WriteText("ten.bin", "0123456789");
    std::string error;
    auto bytes = ReadFileFromDisk(folder.File("ten.bin"), 4, error);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "0123");
    EXPECT_EQ(error, "");

    EXPECT_FALSE(ReadFileFromDisk(folder.File("missing.bin"), 4, error));
    EXPECT_EQ(error, "No such file or directory");
    std::filesystem::create_directories(folder.File("sub"));
    EXPECT_FALSE(ReadFileFromDisk(folder.File("sub"), 4, error)) << "a folder is no empty file";
    EXPECT_EQ(error, "Is a directory");
    EXPECT_FALSE(ReadFileFromDisk("", 4, error));
    EXPECT_FALSE(error.empty());
}

TEST(WriteFileToDisk, ReplacesTheFileWholeAndLeavesNothingBeside) {
    TempFolder folder;
    const std::string path = folder.WriteText("settings.ini", "old contents, longer than the new");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string text = "new";
    EXPECT_EQ(WriteFileToDisk(path, reinterpret_cast<const uint8_t*>(text.data()), text.size()), "");
    EXPECT_EQ(folder.ReadText("settings.ini"), "new");
    EXPECT_EQ(FolderContents(folder), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Through a link the file it points at is replaced; the link stays.
    const std::string link = folder.File("link.ini");
    std::filesystem::create_symlink(path, link);
    EXPECT_EQ(WriteFileToDisk(link, reinterpret_cast<const uint8_t*>("linked"), 6), "");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(folder.ReadText("settings.ini"), "linked");

    // An empty file is a file too.
    EXPECT_EQ(WriteFileToDisk(path, nullptr, 0), "");
    EXPECT_EQ(folder.ReadText("settings.ini"), "");
}

TEST(WriteFileToDisk, FailedWriteKeepsTheOldFileAndSaysWhy) {
    TempFolder folder;
    const std::vector<uint8_t> old(5000, 0x11);
    const std::string path = folder.Write("state.bin", old);
    std::filesystem::create_directories(folder.File("a folder"));
    const std::vector<uint8_t> bigger(111682, 0x22);
    {
        FileSizeLimit limit(8192);
        EXPECT_EQ(WriteFileToDisk(path, bigger.data(), bigger.size()), "File too large");
    }
    EXPECT_EQ(ReadBinaryFile(path), old);
    EXPECT_EQ(FolderContents(folder), (std::vector<std::string>{"a folder", "state.bin"}))
        << "the temporary file is removed";

    EXPECT_EQ(WriteFileToDisk(folder.File("no/such/x.bin"), bigger.data(), 10), "No such file or directory");
    EXPECT_EQ(WriteFileToDisk(folder.File("a folder"), bigger.data(), 10), "Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("a folder")));
    EXPECT_FALSE(WriteFileToDisk("", bigger.data(), 10).empty());
}

TEST(UpperCaseSimple, CapitalsOneUnitForOne) {
    const struct {
        std::u16string text;
        std::u16string upper;
    } cases[] = {
        {u"print \"hello\", 1_2", u"PRINT \"HELLO\", 1_2"},
        {u"\u00E9\u00E4\u00FF\u00B5\u00F7\u00DF", u"\u00C9\u00C4\u0178\u039C\u00F7\u00DF"},
        {u"\u0101\u0142\u0148\u017E\u0131\u017F\u0138", u"\u0100\u0141\u0147\u017D\u0049\u0053\u0138"},
        {u"\u03B1\u03C2\u03C9\u0430\u044F\u0451", u"\u0391\u03A3\u03A9\u0410\u042F\u0401"},
        {u"\U0001F600\u4E2D", u"\U0001F600\u4E2D"},
    };
    for (const auto& c : cases) EXPECT_EQ(UpperCaseSimple(c.text), c.upper);
}

}  // namespace
