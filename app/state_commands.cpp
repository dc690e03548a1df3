// The "Save state..." and "Load state..." commands.
#include <string>

#include "app/app.h"
#include "app/autostart.h"
#include "core/driver.h"
#include "files/status_message.h"
#include "core/machine.h"
#include "files/program_loader.h"
#include "files/save_state.h"

namespace {

// A name typed without an extension gets ".bin", so that the Load State
// dialog lists the file and opening it takes it for a state.
std::string WithStateExtension(const std::string& path) {
    const std::string name = FileNamePart(path);
    return name.empty() || name.find('.', 1) != std::string::npos ? path : path + ".bin";
}

}  // namespace

// A cancelled dialog does nothing; every other failure says why in the
// status bar.
void SaveStateCommand(Machine& m) {
    const std::string chosen = m.host.SaveFileDialog("Save state", m.front.stateDialogPath, "State files|*.bin|All files|*");
    if (chosen.empty()) return;
    const std::string path = WithStateExtension(chosen);
    std::string error;
    SetStatusMessage(m, SaveState(m, path, &error) != 0 ? std::string("State saved") : error);
}

void LoadStateCommand(Machine& m) {
    const std::string path = m.host.OpenFileDialog("Load state", m.front.stateDialogPath, "State files|*.bin|All files|*");
    if (path.empty()) return;
    std::string error;
    if (LoadState(m, path, &error) == 0) {
        SetStatusMessage(m, error);
        return;
    }
    SetStatusMessage(m, "State loaded");
    m.host.SetWindowTitle("Tovik - " + FileNamePart(path));
    ShowDrive(m);  // the state may have brought its disk
}
