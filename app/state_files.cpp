#include "app/state_files.h"

#include <vector>

#include "app/cartridge_files.h"
#include "app/emulator.h"
#include "core/board.h"
#include "app/state_media_files.h"
#include "files/file_names.h"
#include "files/save_state.h"

namespace {

// The state format holds the line machine's records; the exact board has
// none of its own yet, so its state is neither saved in that format nor
// replaced from it.
bool LineBoardRunning(const Emulator& e, std::string* error) {
    if (RunningBoardModel(e.machine) == kBoardLine) return true;
    if (error) *error = "The exact C64 has no state files yet: states are for the line machine";
    return false;
}

}  // namespace

std::size_t SaveState(Emulator& e, const std::string& path, std::string* error) {
    if (!LineBoardRunning(e, error)) return 0;
    std::vector<uint8_t> image = StateFileBytes(e.machine);
    // The media that are in, for the formats that go beyond the six blocks.
    if (image.size() != kStateFileSize) {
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
    if (!LineBoardRunning(e, error)) return 0;
    // One byte more than a state tells a longer file from a state.
    std::string reason;
    const auto image = e.host.ReadFile(path, kMaxStateFileSize + 1, reason);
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
