// The desktop program: a Qt window, SDL audio, one machine.
//   tovik [FILE] [--roms DIR] [--help] [--version]
#include <QApplication>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/command_line.h"
#include "app/emulator.h"
#include "core/board.h"
#include "desktop/qt_host.h"
#include "desktop/sdl_audio.h"
#include "desktop/sdl_gamepad.h"

namespace {

constexpr int kExitUsage = 2;

std::vector<std::string> Arguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

// Help, version and a bad command line are answered on the terminal; 0 or
// kExitUsage, or -1 to go on.
int Answer(const CommandLine& commandLine) {
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "tovik: %s\n%s", commandLine.error.c_str(), UsageText().c_str());
        return kExitUsage;
    }
    if (commandLine.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the window system is reached, so that they work without
    // a display; only options that may be Qt's wait until Qt has taken its own.
    const std::vector<std::string> early = Arguments(argc, argv);
    std::vector<std::string> ours;
    for (std::size_t i = 0; i < early.size(); ++i) {
        if (IsWindowSystemOption(early[i])) {
            // The option's value, when it is given as the next argument.
            if (early[i].find('=') == std::string::npos && i + 1 < early.size() && early[i + 1][0] != '-') ++i;
            continue;
        }
        ours.push_back(early[i]);
    }
    if (const int status = Answer(ParseCommandLine(ours)); status >= 0) return status;

    QApplication application(argc, argv);  // takes Qt's own options out of argv
    const CommandLine commandLine = ParseCommandLine(Arguments(argc, argv));
    if (const int status = Answer(commandLine); status >= 0) return status;

    std::error_code error;
    if (!commandLine.romsFolder.empty() && !std::filesystem::is_directory(commandLine.romsFolder, error)) {
        // The search goes on in the other places; the status bar tells what was found.
        std::fprintf(stderr, "tovik: warning: can't read the ROM folder \"%s\"\n", commandLine.romsFolder.c_str());
    }

    // SDL would otherwise catch SIGINT and SIGTERM for an event queue nobody
    // reads, and the program could not be stopped from outside.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QtHost host;
    SdlAudio audio;
    SdlGamepad gamepad;
    host.SetGamepad(&gamepad);
    auto machine = CreateEmulator(host, audio);
    return StartUp(*machine, commandLine);
}
