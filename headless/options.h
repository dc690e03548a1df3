// Command line of the headless runner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The rate of the runner's --wav on the exact board (the line machine's is
// its 22,500 Hz stream).
constexpr int kExactWavRate = 44100;

struct RunOptions {
    std::string romFolder;  // --roms; "" to search the usual places only
    int64_t frames = -1;  // frame ends to run; -1 until given
    std::string screenshotPath;
    std::string programPath;
    std::string cartridgePath;  // --cartridge, or a .crt file given to --load
    // --attach, each time given: disk images for drive 8, nothing loaded.
    // With them the flip list, after the image --load names, if it does.
    std::vector<std::string> attachPaths;
    std::vector<int64_t> flipFrames;  // --flip-at, each time given, in order: frame ends before the next disk
    bool autostart = true;
    int64_t loadFrame = -1;  // frame ends before the program is loaded (or the disk attached); -1: default
    std::string typeText;    // UTF-8, "\n" already turned into a line feed
    bool typeGiven = false;
    int64_t typeFrame = -1;  // frame ends before the text is typed; -1: default
    std::string saveStatePath;
    std::string loadStatePath;
    bool exitOnDebugPort = false;
    std::string wavPath;
    bool help = false;
    uint8_t machine = 0;  // --machine: BoardModel (core/board.h), the line machine by default
    uint8_t sid = 0;      // --sid: SidChoice (core/board.h), the board's own by default
    // Drive 8 is the real 1541 when its DOS ROM is found, as in the desktop
    // program; --no-true-drive serves it by the trap instead.
    bool trueDrive = true;
    bool trueDriveGiven = false;  // --true-drive was given: a missing DOS ROM is warned about at once
};

// Frames the free and the original KERNAL both need to reach their READY
// prompt, with room to spare.
constexpr int64_t kDefaultStartupFrames = 150;
// Frame limit when none is given.
constexpr int64_t kDefaultFrames = 250;

// Parses argv[1..]. On failure returns nothing and sets error to a message
// that names the offending option.
std::optional<RunOptions> ParseOptions(int argc, const char* const* argv, std::string& error);

// "\n" becomes a line feed (RETURN) and "\\" a backslash; everything else is
// taken as it stands.
std::string UnescapeTypedText(const std::string& text);

extern const char* const kUsageText;
