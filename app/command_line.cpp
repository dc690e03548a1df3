/*
 * Turns the program's arguments into a CommandLine and supplies the help and version texts.
 * Nothing here prints or exits: the caller acts on the error, help and version it gets back. The
 * test for window system options stands apart from the parser, which would report such an option
 * as unknown, so they have to be taken out before parsing.
 */
#include "app/command_line.h"

#include <string_view>

#ifndef TOVIK_VERSION
// Has to be a quoted string, since VersionText joins it to other text; a build that defines none
// reports "tovik unknown".
#define TOVIK_VERSION "unknown"
#endif

// Expects the arguments without the program's own name, which would be taken as the file. The loop
// ends at the first error, and what was read before it stays in the result.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    bool optionsEnded = false;  // after "--" everything is a file name
    for (std::size_t i = 0; i < arguments.size() && result.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            result.help = true;
        } else if (!optionsEnded && argument == "--version") {
            result.version = true;
        } else if (!optionsEnded && argument == "--roms") {
            // The next argument is taken as the folder whatever it looks like: "--roms --help"
            // looks in "--help" and shows no help. When the option is repeated, the last folder
            // counts.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                result.error = "--roms needs a folder";
            } else {
                result.romsFolder = arguments[++i];
            }
        } else if (!optionsEnded && argument.rfind("--roms=", 0) == 0 && argument.size() > 7) {
            // 7 is the length of "--roms=", so "--roms=my/roms" gives "my/roms". With nothing
            // after the equals sign the size test fails and the argument ends up as an unknown
            // option.
            result.romsFolder = argument.substr(7);
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // A lone "-" is too short for this test and is taken as a file name.
            result.error = "unknown option \"" + argument + "\"";
        } else if (!result.file.empty()) {
            result.error = "only one file can be opened, not \"" + argument + "\" too";
        } else if (argument.empty()) {
            result.error = "an empty file name";
        } else {
            result.file = argument;
        }
    }
    return result;
}

// Judges one argument by its name alone. In "-style fusion" the value is an argument of its own
// without a dash, so it gives false and the caller has to deal with it.
bool IsWindowSystemOption(const std::string& argument) {
    // Qt's options, with one dash or two.
    static constexpr std::string_view kOptions[] = {
        "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "style",
        "stylesheet", "widgetcount", "reverse", "session", "display", "geometry", "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "name", "title", "visual", "nograb", "dograb", "sync"};
    std::string_view name = argument;
    // Two dashes are tried first, because "--style" also begins with one dash and would be left as
    // "-style", which matches no entry.
    if (name.rfind("--", 0) == 0) {
        name.remove_prefix(2);
    } else if (name.rfind("-", 0) == 0) {
        name.remove_prefix(1);
    } else {
        return false;
    }
    // "platform=offscreen" becomes "platform"; without an equals sign find returns npos and the
    // whole name is kept.
    name = name.substr(0, name.find('='));
    for (const std::string_view option : kOptions) {
        if (name == option) return true;
    }
    return false;
}

// The text is fixed, so changed sizes, ROM names or exit codes have to be carried over by hand.
// The state sizes add up: 111,682 plus 2,336 for one record is 114,018, plus 2,184 for the other
// is 113,866, and with both 116,202.
std::string UsageText() {
    return "Usage: tovik [FILE] [--roms DIR] [--help] [--version]\n"
           "A PAL Commodore 64 emulator.\n"
           "\n"
           "  FILE        a program (.prg, .p00), a disk image (.d64, .g64), a tape\n"
           "              archive (.t64) or a cartridge image (.crt), opened as File >\n"
           "              \"Load...\" opens it and put into the recent list: a program\n"
           "              is started when Autostart is on (an image's first program,\n"
           "              or IMAGE:NAME for a named one; a disk stays in drive 8), a\n"
           "              cartridge is attached and started; or a state file, continued\n"
           "              at once: a .bin file of any state's size (with or without a\n"
           "              cartridge's or the real drive's record), or a file without a\n"
           "              program's or image's extension that has a state's size\n"
           "              (111,682 bytes; 114,018, 113,866 or 116,202 with those\n"
           "              records), ends in a state's media record or begins as the\n"
           "              exact C64's states do; the state's board runs it\n"
           "  --roms DIR  look for the ROM images in DIR first (basic.901226-01.bin,\n"
           "              kernal.901227-03.bin, characters.901225-01.bin, and for the\n"
           "              real 1541 dos1541-325302-01+901229-05.bin,\n"
           "              dos1541ii-251968-03.bin or dos1541); then in rom/, in\n"
           "              ~/.local/share/tovik/rom/ and in the system's C64 ROM folders;\n"
           "              the free built-in set stands in unless all three C64 ROMs are\n"
           "              found, and without a DOS ROM drive 8 is served without a drive\n"
           "  --help      show this text\n"
           "  --version   show the version\n"
           "  --          what follows is the file, even if it starts with -\n"
           "\n"
           "The machine (\"Simplified C64\", \"C64 (PAL)\" or \"C64C (PAL)\") and\n"
           "the exact board's SID are chosen in Emulation > Settings > Machine and\n"
           "SID, for the next reset.\n"
           "\n"
           "Exit status: 0; 1 after an emulation error the machine was not restarted\n"
           "from, or when the window can't be opened; 2 for a bad command line.\n";
}

std::string VersionText() { return std::string("tovik ") + TOVIK_VERSION + "\n"; }
