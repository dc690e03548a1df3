// The program's life: the machine with its frame end, start-up, and the run
// loop that shows the error dialog.
#include <memory>

#include "app/app.h"
#include "core/driver.h"
#include "core/machine.h"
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
    int status = 0;
    if (PowerOn(m)) {
        do {
            MachineStep(m);
            if (m.runFlags & kRunError) {
                const MessageResult answer = m.host.MessageBox(
                    "Error", m.errorText + "\nRestart?", true, MessageButtons::YesNo);
                if (answer == MessageResult::Yes) {
                    if (!PowerOn(m)) status = 1;
                } else {
                    m.runFlags |= kRunQuit;
                }
            }
        } while (!(m.runFlags & kRunQuit));
    } else {
        status = 1;
    }
    CloseAudio(m.audioOutput);
    m.host.Shutdown();
    return status;
}

int StartUp(Machine& m) {
    m.front.settings = HostSettings{};
    m.front.programFolder = m.host.ProgramFolder();
    m.front.settingsPath = m.front.programFolder + kSettingsFileName;
    if (!OpenMainWindow(m)) {
        m.host.Shutdown();
        return 1;
    }
    return RunLoop(m);
}
