// The expansion port's slot: attaching, detaching and writing flash back.
#include "core/driver.h"
#include "core/machine.h"
#include "core/memory.h"
#include "files/crt.h"
#include "files/program_loader.h"

std::string CartridgeTitle(const Machine& m) {
    const std::string type = CartTypeName(m.cartImage.hardwareType);
    return m.cartImage.name.empty() ? type : m.cartImage.name + " (" + type + ")";
}

// Returns an empty string both when nothing needed saving and when the save worked; any other text
// is the failure message.
std::string SaveCartridgeFlash(Machine& m) {
    CartImage& image = m.cartImage;
    if (image.roml.empty() || !image.flashWritten) return {};
    const std::vector<uint8_t> bytes = CrtFileBytes(image);
    const std::string failure = m.host.WriteFile(image.path, bytes.data(), bytes.size());
    if (!failure.empty()) return "The cartridge's flash could not be saved to " + NameInMessages(image.path) + ": " + failure;
    // Cleared only after a successful write, so a failed save leaves the flash still marked as
    // changed.
    image.flashWritten = 0;
    return {};
}

// The cartridge goes even if its flash could not be saved; the returned message is then the only
// trace.
std::string DetachCartridge(Machine& m, bool reset) {
    if (m.cartImage.roml.empty()) return {};
    const std::string failure = SaveCartridgeFlash(m);
    m.cartImage = CartImage{};
    // The fresh image has lost its clock pointer, so it is set again.
    m.cartImage.clock = &m.cpu.cycleCounter;
    m.cart = CartState{};
    UpdateBanking(m);
    if (reset) ColdStart(m);  // with the ROM images read at the last power-on
    return failure;
}

bool AttachCartridge(Machine& m, const std::string& path, std::string& error) {
    std::string reason;
    // One byte over the limit is asked for, so 4194304 bytes pass and 4194305 are refused below.
    const auto bytes = m.host.ReadFile(path, kMaxCrtBytes + 1, reason);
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
    // Only now, with the new image parsed, does the old cartridge go; no reset here, as ColdStart
    // follows.
    const std::string failure = DetachCartridge(m, false);
    image->path = path;
    image->clock = &m.cpu.cycleCounter;
    m.cartImage = std::move(*image);
    CartInsert(m.cart, m.cartImage);
    ColdStart(m);
    // True with a non-empty error means attached, but the previous cartridge's flash was not
    // saved.
    if (!failure.empty()) error = failure;
    return true;
}
