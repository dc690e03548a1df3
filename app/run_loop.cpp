// The program's life: the machine with its frame end, start-up, and the run
// loop that shows the error dialog.
#include <memory>

#include "app/app.h"
#include "app/command_line.h"
#include "app/open_file.h"
#include "app/remembered_settings.h"
#include "app/rom_search.h"
#include "app/settings_location.h"
#include "core/driver.h"
#include "core/machine.h"
#include "files/crt.h"
#include "sid/audio_output.h"

namespace {

void EndFrameHook(void* context) { EndFrame(*static_cast<Machine*>(context)); }

}  // namespace

std::unique_ptr<Machine> CreateMachine(HostServices& host, AudioDevice& audio) {
    auto m = std::make_unique<Machine>(host, audio);
    m->vicBus.endFrame = EndFrameHook;
    m->vicBus.endFrameContext = m.get();
    return m;
}

int RunLoop(Machine& m) {
    // Without an audio device the machine runs silent (core/sound.h).
    PowerOn(m);
    do {
        MachineStep(m);
        if (m.runFlags & kRunError) {
            const MessageResult answer =
                m.host.MessageBox("Error", m.errorText + "\nRestart?", true, MessageButtons::YesNo);
            if (answer == MessageResult::Yes) {
                PowerOn(m);
            } else {
                m.runFlags |= kRunQuit;
            }
        }
    } while (!(m.runFlags & kRunQuit));
    // Flash a program wrote goes back to its .crt file.
    const std::string flashFailure = SaveCartridgeFlash(m);
    if (!flashFailure.empty()) m.host.MessageBox("Quit", flashFailure, true, MessageButtons::Ok);
    CloseAudio(m.audioOutput);
    SaveWindowSize(m);
    m.host.Shutdown();
    // A program ended by an emulation error the user chose not to restart
    // from did not succeed.
    return (m.runFlags & kRunError) ? 1 : 0;
}

int StartUp(Machine& m, const CommandLine& commandLine) {
    m.front.settings = HostSettings{};
    m.front.programFolder = m.host.ProgramFolder();
    m.front.settingsPath = SettingsPath(m.host, m.front.programFolder);
    UseRomImages(m, FindRomImages(m.host, RomSearchFolders(commandLine.romsFolder)));
    if (!OpenMainWindow(m)) {
        m.host.Shutdown();
        return 1;
    }
    if (!commandLine.file.empty()) QueueOpen(m, commandLine.file);
    return RunLoop(m);
}
