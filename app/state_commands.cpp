// The "Save state..." and "Load state..." commands.
#include <string>

#include "app/app.h"
#include "core/driver.h"
#include "core/machine.h"
#include "files/save_state.h"

void SaveStateCommand(Machine& m) {
    const std::string path = m.host.SaveFileDialog("Save state", m.front.stateDialogPath, "*.bin|*.bin");
    if (SaveState(m, path) != 0) SetStatusMessage(m, "State saved");
}

void LoadStateCommand(Machine& m) {
    const std::string path = m.host.OpenFileDialog("Load state", m.front.stateDialogPath, "*.bin|*.bin");
    if (LoadState(m, path) != 0) SetStatusMessage(m, "State loaded");
}
