/*
 * Exercises SettingsFile in memory and on disk. The in-memory tests fill it through Create or
 * Parsed, then compare what the read calls return or the exact bytes Serialise produces. The last
 * test goes through Open and Close with a ScriptedHost and a TempFolder, and looks at the files
 * left behind. Reads and writes act on the group chosen last, so SelectGroup comes before them.
 */
#include <gtest/gtest.h>

#include "app/settings_file.h"
#include "tests/support/scripted_host.h"
#include "tests/app/temp_folder.h"

namespace {

// Copies byte for byte without decoding, so the mark and the CR LF line ends take part in the
// comparison.
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Gives the parser raw bytes, so a character such as \xE9 arrives as 0xE9 and not as a negative
// number. No path is involved.
SettingsFile Parsed(const std::string& text) {
    SettingsFile file;
    file.Parse(std::vector<uint8_t>(text.begin(), text.end()));
    return file;
}

}  // namespace

TEST(SettingsFile, WritesBomCrLfAndFirstWrittenOrder) {
    SettingsFile file;
    file.Create("unused");
    file.SelectGroup("Quickload");
    file.WriteString("Recent0", "games/a.prg");
    file.SelectGroup("JoystickKeys");
    file.WriteInteger("JoystickUp", 200);
    file.WriteInteger("JoystickFire", -3);
    file.SelectGroup("quickload");           // existing group, other case
    file.WriteString("Recent1", "b.prg");    // new key: end of its group
    file.WriteString("RECENT0", "  c.prg\t");  // existing key: stays in place, trimmed
    file.SelectGroup("Extra");               // new group: end of the file
    // The line break inside the value is dropped on writing. If it were kept, "[Forged]" would
    // stand on a line of its own and be read back as a group.
    file.WriteString("Key", "line\r\n[Forged]");
    EXPECT_EQ(Text(file.Serialise()),
              kBomLine +
                  "[Quickload]\r\nRecent0 = c.prg\r\nRecent1 = b.prg\r\n"
                  "[JoystickKeys]\r\nJoystickUp = 200\r\nJoystickFire = -3\r\n"
                  "[Extra]\r\nKey = line[Forged]\r\n");
}

TEST(SettingsFile, ReadsNamesIgnoringCaseAndSpacesAndSkipsComments) {
    // Mixes LF, CR LF and a lone CR as line ends. The CR after 17 must end its line, or
    // JOYSTICKFIRE would become part of that value. The blank line does not come back from
    // Serialise.
    const SettingsFile parsed = Parsed(
        "; leading comment\n"
        "  [ JoystickKeys ]  \r\n"
        "; JoystickUp = 1\r\n"
        "\tjoystickup\t=\t 17 \r"
        "JOYSTICKFIRE=57\n"
        "\n"
        "[Quickload]\r\n"
        "Recent0 = C:\\Emu\\a b.prg  \r\n");
    SettingsFile file = parsed;
    file.SelectGroup("joystickKEYS");
    EXPECT_EQ(file.ReadInteger("JoystickUp", -1), 17);
    EXPECT_EQ(file.ReadInteger("JoystickFire", -1), 57);
    EXPECT_EQ(file.ReadInteger("JoystickDown", 208), 208);
    file.SelectGroup("QUICKLOAD");
    EXPECT_EQ(file.ReadString("recent0", "-"), "C:\\Emu\\a b.prg");
    EXPECT_EQ(file.ReadString("Recent1", "-"), "-");
    file.SelectGroup("Missing");
    EXPECT_EQ(file.ReadString("Recent0", "none"), "none");
    // Reading a missing group does not add it; comments stay where they were.
    EXPECT_EQ(Text(file.Serialise()), kBomLine +
                                          "; leading comment\r\n[JoystickKeys]\r\n; JoystickUp = 1\r\n"
                                          "joystickup = 17\r\nJOYSTICKFIRE = 57\r\n"
                                          "[Quickload]\r\nRecent0 = C:\\Emu\\a b.prg\r\n");
}

TEST(SettingsFile, ByteOrderMarkDecidesBetweenUtf8AndLatin1) {
    SettingsFile utf8 = Parsed("\xEF\xBB\xBF\r\n[Q]\r\nRecent0 = caf\xC3\xA9.prg\r\n");
    utf8.SelectGroup("Q");
    EXPECT_EQ(utf8.ReadString("Recent0", ""), "caf\xC3\xA9.prg");

    // Without the mark each byte is one Latin-1 character: 0xE9 is U+00E9, which becomes the two
    // UTF-8 bytes C3 A9. With the mark, above, those two bytes pass through unchanged.
    SettingsFile latin1 = Parsed("[Q]\r\nRecent0 = caf\xE9.prg\r\n");
    latin1.SelectGroup("Q");
    EXPECT_EQ(latin1.ReadString("Recent0", ""), "caf\xC3\xA9.prg");
}

TEST(SettingsFile, IntegersAreSignedDecimalAndNonNumbersReadZero) {
    const struct {
        const char* value;
        int64_t expected;
    } cases[] = {
        {"57", 57},
        {"-12", -12},
        {"+7", 7},
        {"300", 300},
        {"abc", 0},
        {"", 0},
        {"12abc", 12},
        {"9223372036854775807", INT64_MAX},
        {"99999999999999999999999", INT64_MAX},
        {"-99999999999999999999999", INT64_MIN},
    };
    for (const auto& c : cases) {
        SettingsFile file = Parsed(std::string("[G]\r\nKey = ") + c.value + "\r\n");
        file.SelectGroup("G");
        // The default 1234 matches no expected value, so a key that is present but empty or not a
        // number must give 0 and not the default. Numbers beyond 64 bits stop at the nearest
        // limit.
        EXPECT_EQ(file.ReadInteger("Key", 1234), c.expected) << c.value;
    }
}

TEST(SettingsFile, OpenAndCloseWriteBackOnlyWhenWritten) {
    TempFolder folder;
    ScriptedHost host;
    SettingsFile file;
    // A missing file makes Open return false, and the Close after it neither reports an error nor
    // creates the file.
    EXPECT_FALSE(file.Open(host, folder.File("missing.ini")));
    EXPECT_EQ(file.Close(host), "");
    EXPECT_FALSE(folder.Exists("missing.ini"));

    // Read only: the file keeps its own bytes (LF line ends, no mark).
    const std::string original = "[G]\nKey=1\n";
    folder.WriteText("s.ini", original);
    ASSERT_TRUE(file.Open(host, folder.File("s.ini")));
    file.SelectGroup("G");
    EXPECT_EQ(file.ReadInteger("Key", 0), 1);
    EXPECT_EQ(file.Close(host), "");
    EXPECT_EQ(folder.ReadText("s.ini"), original);

    ASSERT_TRUE(file.Open(host, folder.File("s.ini")));
    file.SelectGroup("G");
    // One write is enough for Close to save the whole file in its own format, so the untouched
    // group line also gains CR LF.
    file.WriteInteger("Key", 2);
    EXPECT_EQ(file.Close(host), "");
    EXPECT_EQ(folder.ReadText("s.ini"), kBomLine + "[G]\r\nKey = 2\r\n");

    // Create writes an empty file: just the mark line.
    file.Create(folder.File("new.ini"));
    // Create alone counts as a change, so Close writes the file although no key was set.
    EXPECT_EQ(file.Close(host), "");
    EXPECT_EQ(folder.ReadText("new.ini"), kBomLine);

    file.Create(folder.File("no/such/folder.ini"));
    // The failure surfaces at Close, as the system's error text, because a missing parent folder
    // is not created.
    EXPECT_EQ(file.Close(host), "No such file or directory");
}
