// The "Save state..." and "Load state..." commands.
#include <string>

#include "app/state_files.h"
#include "app/app.h"
#include "core/driver.h"
#include "app/status_message.h"
#include "app/emulator.h"
#include "app/program_loader.h"
#include "files/save_state.h"

// A cancelled dialog does nothing; every other failure says why in the
// status bar.
void SaveStateCommand(Emulator& e) {
    const std::string path = e.host.SaveFileDialog("Save state", e.front.stateDialogPath, "State files|*.bin|All files|*");
    if (path.empty()) return;
    std::string error;
    SetStatusMessage(e, SaveState(e, path, &error) != 0 ? std::string("State saved") : error);
}

void LoadStateCommand(Emulator& e) {
    const std::string path = e.host.OpenFileDialog("Load state", e.front.stateDialogPath, "State files|*.bin|All files|*");
    if (path.empty()) return;
    std::string error;
    if (LoadState(e, path, &error) == 0) {
        SetStatusMessage(e, error);
        return;
    }
    SetStatusMessage(e, "State loaded");
    e.host.SetWindowTitle("Tovik - " + FileNamePart(path));
}
