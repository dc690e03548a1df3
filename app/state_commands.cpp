// The "Save state..." and "Load state..." commands.
#include <string>

#include "app/app.h"
#include "core/driver.h"
#include "app/status_message.h"
#include "core/machine.h"
#include "app/program_loader.h"
#include "files/save_state.h"

// A cancelled dialog does nothing; every other failure says why in the
// status bar.
void SaveStateCommand(Machine& m) {
    const std::string path = m.host.SaveFileDialog("Save state", m.front.stateDialogPath, "State files|*.bin|All files|*");
    if (path.empty()) return;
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
}
