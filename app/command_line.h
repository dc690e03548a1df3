// The desktop program's command line:
//   tovik [FILE] [--roms DIR] [--help] [--version]
// FILE is a program, disk or tape image, cartridge or state file, opened as
// if dropped on the window.
// Parsed without Qt, so the tests need no window; the window system's own
// options (-platform, -style...) are taken by Qt before this sees argv.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    std::string file;        // "" for none
    std::string romsFolder;  // "" for none
    bool help = false;
    bool version = false;
    std::string error;       // set when the command line is bad
};

// arguments without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
// True for an option the window system takes (so it may stand in argv before
// Qt has removed it).
bool IsWindowSystemOption(const std::string& argument);

std::string UsageText();    // for --help and, on stderr, for a bad command line
std::string VersionText();  // "tovik 0.1"
