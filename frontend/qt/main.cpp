// The desktop program: a Qt window, SDL audio, one machine. It reads no
// command line (Qt takes its own options, such as -platform, itself).
#include <QApplication>
#include <SDL.h>

#include "core/driver.h"
#include "core/machine.h"
#include "frontend/qt/qt_host.h"
#include "frontend/sdl/sdl_audio.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // SDL would otherwise catch SIGINT and SIGTERM for an event queue nobody
    // reads, and the program could not be stopped from outside.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QtHost host;
    SdlAudio audio;
    auto machine = CreateMachine(host, audio);
    return StartUp(*machine);
}
