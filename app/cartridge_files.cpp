/*
 * Moves cartridges between their files and the machine's slot. Attaching checks the .crt first, so
 * a bad file returns before the machine is touched; from there it shares the path for images read
 * elsewhere. Attaching and detaching both save the outgoing cartridge's changes before the slot
 * changes. A failed save doesn't stop the swap: its text goes back to the caller, who has to show
 * it.
 */
#include "app/cartridge_files.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "app/emulator.h"
#include "app/machine_choice.h"
#include "files/crt.h"
#include "files/file_names.h"
#include "media/cartridge_slot.h"

namespace {

// A GMod2's saved games from the file beside its .crt, if there is one of
// the chip's size; the words, or in `note` why the file was ignored.
std::optional<std::vector<uint8_t>> ReadEepromFile(Emulator& e, const CartImage& image, std::string& note) {
    const std::string path = EepromPath(image);
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) return std::nullopt;
    std::string reason;
    // The limit is one byte above the expected size, so the size check below can tell a longer
    // file from an exact one.
    auto bytes = e.host.ReadFile(path, kEepromFileSize + 1, reason);
    if (!bytes) {
        note = NameInMessages(path) + " was ignored: " + reason;
        return std::nullopt;
    }
    if (bytes->size() != kEepromFileSize) {
        note = NameInMessages(path) + " was ignored: it has " + std::to_string(bytes->size()) + " bytes, the EEPROM " +
               std::to_string(kEepromFileSize);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::string SaveCartridgeFlash(Emulator& e) {
    std::string failures;
    for (const CartridgeFile& file : CartridgeFilesToSave(e.machine)) {
        const std::string failure = e.host.WriteFile(file.path, file.bytes.data(), file.bytes.size());
        if (failure.empty()) {
            // Only a file that was written is reported to the machine as saved. A failed one adds
            // a line to the text, and the loop goes on to the next.
            CartridgeFileSaved(e.machine, file);
            continue;
        }
        if (!failures.empty()) failures += "\n";
        failures += std::string(file.flash ? "The cartridge's flash" : "The cartridge's EEPROM") +
                    " could not be saved to " + NameInMessages(file.path) + ": " + failure;
    }
    return failures;
}

std::string DetachCartridge(Emulator& e, bool reset) {
    if (!CartridgeIn(e.machine)) return {};
    const std::string failure = SaveCartridgeFlash(e);
    {
        const RunningBoardKept kept(e);
        RemoveCartridge(e.machine, reset);
    }
    if (reset) ResetHostKeyboard(e.keyboard);  // with the machine's cold start
    return failure;
}

bool AttachCartridge(Emulator& e, const std::string& path, std::string& error, std::string* note) {
    std::string reason;
    const auto bytes = e.host.ReadFile(path, kMaxCrtBytes + 1, reason);
    if (!bytes) {
        error = NameInMessages(path) + " could not be loaded: " + reason;
        return false;
    }
    if (bytes->size() > kMaxCrtBytes) {
        error = "Not a cartridge image: " + NameInMessages(path) + ": it is larger than any cartridge";
        return false;
    }
    auto image = ReadCrt(*bytes, NameInMessages(path), error);
    if (!image) return false;
    // From here the attach counts as done: error is overwritten with the result of saving the
    // previous cartridge, so it can hold text although true is returned.
    AttachCartridgeImage(e, std::move(*image), path, error, note);
    return true;
}

void AttachCartridgeImage(Emulator& e, CartImage image, const std::string& path, std::string& error,
                          std::string* note) {
    // Saving comes before the EEPROM file is read: when the same cartridge is attached again,
    // ReadEepromFile then finds what was just written.
    const std::string failure = SaveCartridgeFlash(e);
    // EepromPath is given only the image, so the path has to be in it before ReadEepromFile runs.
    image.path = path;
    std::string eepromNote;
    const auto eeprom = KeepsEepromFile(image) ? ReadEepromFile(e, image, eepromNote) : std::nullopt;
    {
        const RunningBoardKept kept(e);
        InsertCartridge(e.machine, std::move(image), eeprom ? &*eeprom : nullptr);
    }
    ResetHostKeyboard(e.keyboard);  // with the machine's cold start
    if (note) *note = eepromNote;
    error = failure;
}
