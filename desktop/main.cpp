// The desktop program: a Qt window, SDL audio, one machine. It reads no
// command line (Qt takes its own options, such as -platform, itself).
#include <QApplication>
#include <SDL.h>

#include "app/app.h"
#include "app/recent_files.h"
#include "core/driver.h"
#include "core/machine.h"
#include "desktop/qt_host.h"
#include "desktop/sdl_audio.h"
#include "desktop/sdl_gamepad.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // SDL would otherwise catch SIGINT and SIGTERM for an event queue nobody
    // reads, and the program could not be stopped from outside.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QtHost host;
    SdlAudio audio;
    SdlGamepad gamepad;
    host.SetGamepad(&gamepad);
    auto machine = CreateMachine(host, audio);
    return StartUp(*machine);
}
