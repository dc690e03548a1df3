// The expansion port's slot: attaching, detaching and writing flash and
// EEPROM back.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/driver.h"
#include "core/machine.h"
#include "core/memory.h"
#include "files/crt.h"
#include "files/file_names.h"

std::string CartridgeTitle(const Machine& m) {
    const std::string type = CartTypeName(m.cartImage.hardwareType);
    return m.cartImage.name.empty() ? type : m.cartImage.name + " (" + type + ")";
}

namespace {

constexpr uint16_t kGmod2Type = 60;

std::string EepromPath(const CartImage& image) { return image.path + kEepromFileSuffix; }

// Compares the chip's live words with the copy kept at the last load or save. With no full-sized
// copy to compare, nothing counts as changed.
bool EepromChanged(const Machine& m) {
    const uint8_t* words = m.cart.eeprom.words;
    return m.cartImage.hardwareType == kGmod2Type && m.cartImage.eepromOnFile.size() == kEepromFileSize &&
           !std::equal(words, words + kEepromFileSize, m.cartImage.eepromOnFile.begin());
}

// A GMod2's saved games from the file beside its .crt, if there is one of
// the chip's size; empty, or why the file was ignored.
std::string ReadEepromFile(Machine& m) {
    const std::string path = EepromPath(m.cartImage);
    uint8_t* words = m.cart.eeprom.words;
    std::string note;
    std::error_code ignored;
    // With the error code passed, a failing check gives false instead of throwing, and the path is
    // treated as having no file.
    if (std::filesystem::exists(path, ignored)) {
        std::string reason;
        // The limit is one byte above the chip's size, leaving room for an overlong file to show
        // itself by its size.
        const auto bytes = m.host.ReadFile(path, kEepromFileSize + 1, reason);
        if (!bytes) {
            note = NameInMessages(path) + " was ignored: " + reason;
        } else if (bytes->size() != kEepromFileSize) {
            note = NameInMessages(path) + " was ignored: it has " + std::to_string(bytes->size()) +
                   " bytes, the EEPROM " + std::to_string(kEepromFileSize);
        } else {
            std::copy(bytes->begin(), bytes->end(), words);
        }
    }
    // Done on every path, also when the file was ignored: that file is then not overwritten until
    // a program changes a word.
    m.cartImage.eepromOnFile.assign(words, words + kEepromFileSize);
    return note;
}

}  // namespace

// Flash and EEPROM are tried independently, so a failure of the first does not stop the second. A
// marker is updated after a successful write alone, which lets a later call try again. The result
// is empty when nothing failed; two failures are joined by a line break.
std::string SaveCartridgeFlash(Machine& m) {
    CartImage& image = m.cartImage;
    if (image.roml.empty()) return {};
    std::string failures;
    if (image.flashWritten) {
        const std::vector<uint8_t> bytes = CrtFileBytes(image);
        const std::string failure = m.host.WriteFile(image.path, bytes.data(), bytes.size());
        if (failure.empty()) {
            image.flashWritten = 0;
        } else {
            failures = "The cartridge's flash could not be saved to " + NameInMessages(image.path) + ": " + failure;
        }
    }
    if (EepromChanged(m)) {
        const std::string path = EepromPath(image);
        const uint8_t* words = m.cart.eeprom.words;
        const std::string failure = m.host.WriteFile(path, words, kEepromFileSize);
        if (failure.empty()) {
            image.eepromOnFile.assign(words, words + kEepromFileSize);
        } else {
            if (!failures.empty()) failures += "\n";
            failures += "The cartridge's EEPROM could not be saved to " + NameInMessages(path) + ": " + failure;
        }
    }
    return failures;
}

// Saves first, because the lines after it wipe the contents. A failed save does not keep the
// cartridge in: it is taken out all the same and the failure text goes back to the caller.
std::string DetachCartridge(Machine& m, bool reset) {
    if (m.cartImage.roml.empty()) return {};
    const std::string failure = SaveCartridgeFlash(m);
    m.cartImage = CartImage{};
    m.cartImage.clock = &m.cpu.cycleCounter;
    m.cart = CartState{};
    UpdateBanking(m);
    if (reset) ColdStart(m);  // with the ROM images read at the last power-on
    return failure;
}

// False means the new file was refused and the old cartridge is still in, untouched. True can
// still come with text in error, when the old cartridge's writes could not be saved.
bool AttachCartridge(Machine& m, const std::string& path, std::string& error, std::string* note) {
    std::string reason;
    const auto bytes = m.host.ReadFile(path, kMaxCrtBytes + 1, reason);
    if (!bytes) {
        error = NameInMessages(path) + " could not be loaded: " + reason;
        return false;
    }
    if (bytes->size() > kMaxCrtBytes) {
        error = "Not a cartridge image: " + NameInMessages(path) + ": it is larger than any cartridge";
        return false;
    }
    // Parsed before anything is detached, so a bad image leaves the running machine as it was.
    auto image = ReadCrt(*bytes, NameInMessages(path), error);
    if (!image) return false;
    // No reset here, since the cold start at the end serves for both the removal and the new
    // cartridge.
    const std::string failure = DetachCartridge(m, false);
    image->path = path;
    image->clock = &m.cpu.cycleCounter;
    m.cartImage = std::move(*image);
    CartInsert(m.cart, m.cartImage);
    // Must follow CartInsert and the setting of the path: the reader builds the EEPROM's file name
    // from m.cartImage and copies the words into m.cart.
    const std::string eepromNote = m.cartImage.hardwareType == kGmod2Type ? ReadEepromFile(m) : std::string();
    if (note) *note = eepromNote;
    ColdStart(m);
    if (!failure.empty()) error = failure;
    return true;
}
