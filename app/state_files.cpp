#include "app/state_files.h"

#include <vector>

#include "app/cartridge_files.h"
#include "app/emulator.h"
#include "app/state_media_files.h"
#include "files/exact_save_state.h"
#include "files/file_names.h"
#include "files/save_state.h"

std::size_t SaveState(Emulator& e, const std::string& path, std::string* error) {
    // The running board's format (files/save_state.h, files/exact_save_state.h).
    std::vector<uint8_t> image = StateFileBytes(e.machine);
    // The media that are in, for the formats that go beyond the six blocks.
    if (StateFileTakesMedia(e.machine, image.size())) {
        const std::vector<uint8_t> media = MediaRecord(e);
        image.insert(image.end(), media.begin(), media.end());
    }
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
    const auto image = e.host.ReadFile(path, kMaxAnyStateFileSize + 1, reason);
    if (!image) {
        if (error) *error = NameInMessages(path) + " could not be loaded: " + reason;
        return 0;
    }
    return LoadStateFrom(e, path, *image, error);
}

std::size_t LoadStateFrom(Emulator& e, const std::string& path, const std::vector<uint8_t>& bytes, std::string* error,
                          bool* mediaRefused) {
    if (mediaRefused) *mediaRefused = false;
    StateFileContents contents;
    std::string failure;
    if (!CheckStateFile(e.machine, bytes, path, contents, failure)) {
        if (error) *error = failure;
        return 0;
    }
    // The media first: a cartridge going in resets the machine, which the
    // records then replace.
    if (contents.mediaLength != 0) {
        MediaPlan plan;
        if (!PlanMedia(e, contents.media, path, contents.withCartridge ? contents.cartridgeType : 0, plan, failure)) {
            if (error) *error = failure;
            if (mediaRefused) *mediaRefused = true;
            return 0;
        }
        PutMediaBack(e, plan);
    }
    e.front.stateDialogPath = path;
    bool takeCartridgeOut = false;
    const std::size_t used = ApplyStateFile(e.machine, bytes, contents, takeCartridgeOut);
    ResetHostKeyboard(e.keyboard);  // as the load reset the machine's input
    if (takeCartridgeOut) DetachCartridge(e, false);
    return used;
}
