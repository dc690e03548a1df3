/*
 * Turns the command line into a RunOptions value and holds the help text that describes it.
 * ParseOptions walks the arguments once from left to right, using ParseCount for frame numbers and
 * UnescapeTypedText for the text to type, and stops at the first argument it can't accept. What
 * depends on several options together, such as the default frames and the check on disk flips, is
 * settled after the walk, so the options may come in any order. Failure is an empty result with
 * the reason in error; nothing is printed and no file is opened here.
 */
#include "headless/options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/board.h"
#include "files/crt.h"
#include "files/image_loader.h"

// Has to be kept in step by hand with the branches of ParseOptions: a new option, or a changed
// default frame count, doesn't show up here by itself. The runner prints it with fputs, so a
// percent sign needs no doubling, while a backslash to be shown does, as in the --type entry.
const char* const kUsageText =
    "Usage: tovik-headless [options]\n"
    "Runs the emulated machine without window or sound.\n"
    "\n"
    "  --roms DIR             look first in DIR for basic.901226-01.bin,\n"
    "                         kernal.901227-03.bin and characters.901225-01.bin;\n"
    "                         then in rom/, ~/.local/share/tovik/rom/ and the\n"
    "                         system's C64 ROM folders (the free built-in set\n"
    "                         stands in unless all three are found)\n"
    "  --true-drive           drive 8 is a real 1541 running its DOS ROM\n"
    "                         (dos1541-325302-01+901229-05.bin,\n"
    "                         dos1541ii-251968-03.bin or dos1541, looked for\n"
    "                         where the C64's images are): the default when one\n"
    "                         is found, as in the window program\n"
    "  --no-true-drive        drive 8 serves LOAD, SAVE and files from the disk\n"
    "                         image without a drive (the default without a DOS\n"
    "                         ROM)\n"
    "  --machine MODEL        line (the default): the line machine, a simplified\n"
    "                         C64 of 65-cycle lines run a whole instruction at a\n"
    "                         time; c64: the exact PAL C64, cycle by cycle at\n"
    "                         985,248 Hz (6510, 6569 VIC-II, two 6526 CIAs, a\n"
    "                         6581 SID, the real 1541's processor cycle by\n"
    "                         cycle); c64c: the same with 6526A CIAs and an 8580\n"
    "  --sid CHIP             6581 or 8580: the exact board's SID (by default\n"
    "                         the 6581 on c64, the 8580 on c64c); the line\n"
    "                         machine keeps its own\n"
    "  --frames N             stop after N frames (default: 250)\n"
    "  --screenshot FILE.png  write the last frame's visible 403 x 284 picture\n"
    "                         (after an emulation error, the frame as far as\n"
    "                         it was drawn)\n"
    "  --load FILE            start a program as a user would: reset, wait for\n"
    "                         READY, then a .prg or .p00 file, or the program of\n"
    "                         a .t64 image, is put into memory as LOAD leaves it\n"
    "                         and started; a .d64 or .g64 image goes into\n"
    "                         drive 8 and LOAD\"NAME\",8,1 and RUN are typed\n"
    "                         (the first program, or IMAGE:NAME for a named one)\n"
    "  --no-autostart         only load it, once the machine has started up: a\n"
    "                         program goes into memory, a disk image into drive 8\n"
    "  --attach IMAGE         put a .d64 or .g64 disk image into drive 8, loading\n"
    "                         nothing; given again, or after --load IMAGE, the\n"
    "                         images form the flip list in that order (the\n"
    "                         loaded image first), the first in the drive\n"
    "  --flip-at FRAME        turn to the flip list's next image at that frame\n"
    "                         (after the last, the first again); repeatable\n"
    "  --load-delay FRAMES    frames before loading (default: 0, or 150 with\n"
    "                         --no-autostart)\n"
    "  --cartridge FILE       attach a .crt cartridge image and start with it\n"
    "                         (--load takes a .crt file the same way)\n"
    "  --type TEXT            type TEXT as if pasted; \\n types RETURN\n"
    "  --type-delay FRAMES    frames before typing (default: 150, or the load's\n"
    "                         frame when --load is given); never before an\n"
    "                         autostart has typed its RUN\n"
    "  --load-state FILE      load a saved state before the first frame: either\n"
    "                         board's state, which makes the machine that board\n"
    "                         (the line machine, c64 or c64c) whatever --machine\n"
    "                         says\n"
    "  --save-state FILE      save the state at the end of the run (after an\n"
    "                         emulation error too), in the running board's format\n"
    "  --exit-on-debug-port   end when a program writes to $D7FF; the value\n"
    "                         written is the exit status\n"
    "  --wav FILE.wav         switch sound and pacing on (without waiting) and\n"
    "                         write the sound as mono 16-bit PCM: 22,500 Hz on\n"
    "                         the line machine, 44,100 Hz on c64 and c64c (the\n"
    "                         board --machine names; 22,500 Hz when\n"
    "                         --load-state makes it the line machine)\n"
    "  --help                 show this text\n"
    "\n"
    "Exit status: 0 at the frame limit; the debug port's value with\n"
    "--exit-on-debug-port; 1 for an emulation error, with the error on stderr;\n"
    "2 for a bad command line; 3 for a file that can't be read, loaded or\n"
    "written (a program too short for its load address, a state of the wrong\n"
    "size, an image refused), with the reason on stderr; 4 when\n"
    "--exit-on-debug-port saw no write within the frame limit.\n";

namespace {

// Takes decimal digits that fill the whole text. "250" gives 250; "", "+5", " 5", "12x" and "-1"
// fail, as does a number too large for 64 bits. The result is stored before the last checks, so
// after a failure value may already have changed ("12x" leaves 12) and mustn't be used.
bool ParseCount(std::string_view text, int64_t& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the end of the text is what refuses trailing characters, since from_chars
    // succeeds on the leading digits alone. Refusing negative numbers also keeps them free to mean
    // "not given" in the defaults at the end of ParseOptions.
    return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

// Turns a backslash followed by n into a line end and a doubled backslash into a single one. Other
// backslashes stay as they are, including one at the very end of the text.
std::string UnescapeTypedText(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            result += text[i + 1] == 'n' ? '\n' : '\\';
            // Skips the second character of the pair so that it can't start another. Two
            // backslashes followed by n therefore give one backslash and the letter n, not a line
            // end.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// When an option with a single value is repeated, the later one replaces the earlier; --attach and
// --flip-at collect theirs instead.
std::optional<RunOptions> ParseOptions(int argc, const char* const* argv, std::string& error) {
    RunOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Options that take a value.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the value isn't read as an option next. Whatever
            // follows is taken, even if it looks like an option: "--load --frames" names a file
            // called "--frames".
            out = argv[++i];
            return true;
        };
        auto count = [&](int64_t& out) {
            std::string text;
            if (!value(text)) return false;
            if (!ParseCount(text, out)) {
                error = std::string(name) + ": not a whole number of frames: \"" + text + "\"";
                return false;
            }
            return true;
        };
        bool ok = true;
        if (name == "--roms") {
            ok = value(options.romFolder);
        } else if (name == "--true-drive") {
            options.trueDrive = true;
            options.trueDriveGiven = true;
        } else if (name == "--no-true-drive") {
            options.trueDrive = false;
            // Cleared as well, so that the later of the two drive options wins completely. The
            // flag makes the runner warn of a missing DOS ROM at once instead of waiting for a
            // disk.
            options.trueDriveGiven = false;
        } else if (name == "--frames") {
            ok = count(options.frames);
        } else if (name == "--screenshot") {
            ok = value(options.screenshotPath);
        } else if (name == "--load") {
            ok = value(options.programPath);
        } else if (name == "--cartridge") {
            ok = value(options.cartridgePath);
        } else if (name == "--attach") {
            std::string path;
            ok = value(path);
            // On a missing value this adds an empty path, which does no harm: the failed ok drops
            // the whole result below.
            options.attachPaths.push_back(path);
        } else if (name == "--flip-at") {
            int64_t frame = 0;
            ok = count(frame);
            options.flipFrames.push_back(frame);
        } else if (name == "--no-autostart") {
            options.autostart = false;
        } else if (name == "--load-delay") {
            ok = count(options.loadFrame);
        } else if (name == "--type") {
            std::string text;
            ok = value(text);
            options.typeText = UnescapeTypedText(text);
            // Kept apart from the text, so that an empty --type still counts as given.
            options.typeGiven = true;
        } else if (name == "--type-delay") {
            ok = count(options.typeFrame);
        } else if (name == "--save-state") {
            ok = value(options.saveStatePath);
        } else if (name == "--load-state") {
            ok = value(options.loadStatePath);
        } else if (name == "--exit-on-debug-port") {
            options.exitOnDebugPort = true;
        } else if (name == "--wav") {
            ok = value(options.wavPath);
        } else if (name == "--machine") {
            std::string model;
            ok = value(model);
            if (ok) {
                if (model == "line") {
                    options.machine = kBoardLine;
                } else if (model == "c64") {
                    options.machine = kBoardC64;
                } else if (model == "c64c") {
                    options.machine = kBoardC64C;
                } else {
                    error = "--machine takes line, c64 or c64c, not \"" + model + "\"";
                    ok = false;
                }
            }
        } else if (name == "--sid") {
            std::string chip;
            ok = value(chip);
            if (ok) {
                if (chip == "6581") {
                    options.sid = kSidChoice6581;
                } else if (chip == "8580") {
                    options.sid = kSidChoice8580;
                } else {
                    error = "--sid takes 6581 or 8580, not \"" + chip + "\"";
                    ok = false;
                }
            }
        } else if (name == "--help" || name == "-h") {
            // Parsing goes on after it, so a bad argument further along still gives an error
            // instead of the help.
            options.help = true;
        } else {
            error = "unknown option \"" + std::string(name) + "\"";
            ok = false;
        }
        if (!ok) return std::nullopt;
    }
    // Done before the defaults below: with programPath emptied, typing counts as having no load to
    // follow and gets the start-up delay. A .crt given to --load also replaces the file named with
    // --cartridge.
    if (IsCrtPath(options.programPath)) {
        options.cartridgePath = options.programPath;  // attached at the start, not loaded
        options.programPath.clear();
    }
    if (!options.flipFrames.empty() && options.attachPaths.empty() &&
        ImageKindOf(SplitImagePath(options.programPath).image) != ImageKind::Disk) {
        error = "--flip-at needs disk images: --attach IMAGE, or --load IMAGE";
        return std::nullopt;
    }
    // The runner goes through the flips with one index and waits for the entry it points at. With
    // 900 before 300, the flip meant for frame 300 would wait until 900. Equal frames are kept,
    // and each turns the list once.
    std::sort(options.flipFrames.begin(), options.flipFrames.end());
    if (options.frames < 0) options.frames = kDefaultFrames;
    // An autostart resets the machine and waits for READY by itself.
    if (options.loadFrame < 0) options.loadFrame = options.autostart ? 0 : kDefaultStartupFrames;
    // Must follow the loadFrame default, which it copies. "--load a.prg --load-delay 400" types
    // from frame 400, and with --no-autostart and no delay both frames are 150. With an autostart
    // both are 0, and the runner holds the text back until the autostart is over.
    if (options.typeFrame < 0) {
        options.typeFrame = options.programPath.empty() ? kDefaultStartupFrames : options.loadFrame;
    }
    return options;
}
