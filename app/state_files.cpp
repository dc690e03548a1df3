#include "app/state_files.h"

#include <vector>

#include "app/cartridge_files.h"
#include "app/emulator.h"
#include "files/file_names.h"
#include "files/save_state.h"

std::size_t SaveState(Emulator& e, const std::string& path, std::string* error) {
    const std::vector<uint8_t> image = StateFileBytes(e.machine);
    const std::string failure = e.host.WriteFile(path, image.data(), image.size());
    if (!failure.empty()) {
        if (error) *error = "State could not be saved as " + NameInMessages(path) + ": " + failure;
        return 0;
    }
    e.front.stateDialogPath = path;
    return image.size();
}

std::size_t LoadState(Emulator& e, const std::string& path, std::string* error) {
    // One byte more than a state tells a longer file from a state.
    std::string reason;
    const auto image = e.host.ReadFile(path, kCartDriveStateFileSize + 1, reason);
    if (!image) {
        if (error) *error = NameInMessages(path) + " could not be loaded: " + reason;
        return 0;
    }
    bool takeCartridgeOut = false;
    const std::size_t used = LoadStateImage(e.machine, *image, path, error, takeCartridgeOut);
    if (used == 0) return 0;
    e.front.stateDialogPath = path;
    if (takeCartridgeOut) DetachCartridge(e, false);
    return used;
}
