// The desktop program's command line, parsed without Qt.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

// Each row goes through ParseCommandLine on its own and must give no error. An argument that is no
// option becomes the file, before or after the options, and --roms takes its folder from the next
// argument or from after an equals sign. After a bare "--" even "--odd name.prg" is a file.
TEST(CommandLine, FileRomsHelpAndVersion) {
    const struct {
        std::vector<std::string> arguments;
        std::string file, roms;
        bool help, version;
    } cases[] = {
        {{}, "", "", false, false},
        {{"game.prg"}, "game.prg", "", false, false},
        {{"--roms", "/opt/roms", "saved.bin"}, "saved.bin", "/opt/roms", false, false},
        {{"game.prg", "--roms=r"}, "game.prg", "r", false, false},
        {{"--help"}, "", "", true, false},
        {{"-h", "--version"}, "", "", true, true},
        {{"--", "--odd name.prg"}, "--odd name.prg", "", false, false},
        {{"-"}, "-", "", false, false},  // a file called "-"
    };
    for (const auto& c : cases) {
        const CommandLine parsed = ParseCommandLine(c.arguments);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.file, c.file);
        EXPECT_EQ(parsed.romsFolder, c.roms);
        EXPECT_EQ(parsed.help, c.help);
        EXPECT_EQ(parsed.version, c.version);
    }
}

// A --roms with an empty folder fails just as one with nothing after it, and of two files the
// second is the one named.
TEST(CommandLine, BadCommandLinesNameTheirFault) {
    const struct {
        std::vector<std::string> arguments;
        const char* mention;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-x", "game.prg"}, "-x"},
        {{"--roms"}, "--roms"},
        {{"--roms", ""}, "--roms"},
        {{"a.prg", "b.prg"}, "b.prg"},
    };
    for (const auto& c : cases) {
        const CommandLine parsed = ParseCommandLine(c.arguments);
        // Only the mention is looked for, so the rest of the message can be reworded freely.
        EXPECT_NE(parsed.error.find(c.mention), std::string::npos) << parsed.error;
    }
    EXPECT_NE(UsageText().find("tovik [FILE] [--roms DIR] [--help] [--version]"), std::string::npos);
    // The help names every kind of file the program opens.
    for (const char* kind : {".prg", ".p00", ".d64", ".g64", ".t64", ".crt", ".bin", "IMAGE:NAME", "111,682"}) {
        EXPECT_NE(UsageText().find(kind), std::string::npos) << kind;
    }
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(VersionText().rfind("tovik ", 0), 0u);
}

// One dash or two will do, and a value may follow an equals sign, but the name must match whole:
// -platformx is refused.
TEST(CommandLine, WindowSystemOptionsAreToldApart) {
    for (const char* option : {"-platform", "--platform", "-style=fusion", "-reverse", "-display"}) {
        EXPECT_TRUE(IsWindowSystemOption(option)) << option;
    }
    for (const char* argument : {"--roms", "--help", "platform", "-platformx", "game.prg"}) {
        EXPECT_FALSE(IsWindowSystemOption(argument)) << argument;
    }
}

}  // namespace
