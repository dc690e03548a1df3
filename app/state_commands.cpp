// The "Save State" and "Load State" commands, on either board.
#include <string>

#include "app/state_files.h"
#include "app/app.h"
#include "app/autostart.h"
#include "core/board.h"
#include "app/status_message.h"
#include "app/emulator.h"
#include "app/program_loader.h"
#include "app/machine_choice.h"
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
void SaveStateCommand(Emulator& e) {
    const std::string chosen = e.host.SaveFileDialog("Save state", e.front.stateDialogPath, "State files|*.bin|All files|*");
    if (chosen.empty()) return;
    const std::string path = WithStateExtension(chosen);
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
    ShowWindowName(e, FileNamePart(path));
    ShowDrive(e);  // the state may have brought its disk
}
