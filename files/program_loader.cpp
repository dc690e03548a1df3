#include "files/program_loader.h"

#include <algorithm>
#include <cstring>

#include "core/driver.h"
#include "files/status_message.h"
#include "core/machine.h"
#include "core/memory.h"
#include "files/crt.h"
#include "files/image_loader.h"
#include "files/image_loading.h"
#include "input/input.h"

namespace {

constexpr uint16_t kBasicStart = 0x0801;

// Upper-case hexadecimal without leading zeros: 801, 1201, C000, 0.
std::string Hex(unsigned value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[value & 15]);
        value >>= 4;
    } while (value != 0);
    return text;
}

int LoadFailed(Machine& m, const std::string& path, const std::string& reason, std::string* error) {
    const std::string message = NameInMessages(path) + " could not be loaded: " + reason;
    SetStatusMessage(m, message);
    if (error) *error = message;
    return 0;
}

}  // namespace

std::string FileNamePart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NameInMessages(const std::string& path) {
    const std::string name = FileNamePart(path);
    return name.empty() ? path : name;
}

int LoadProgram(Machine& m, const std::string& path, bool autostart, std::string* loadedAs, std::string* error) {
    if (path.empty()) return 0;
    if (IsCrtPath(path)) return LoadCartridge(m, path, loadedAs, error);
    const ImagePath image = SplitImagePath(path);
    if (image.named || ImageKindOf(path) != ImageKind::Program) return LoadImageProgram(m, image, autostart, loadedAs, error);

    // The load address and at most 64 KB of data: nothing beyond can land in RAM.
    std::string reason;
    const auto bytes = m.host.ReadFile(path, 2 + 65536, reason);
    if (!bytes) return LoadFailed(m, path, reason, error);
    if (bytes->size() < 2) {
        return LoadFailed(m, path, bytes->empty() ? "the file is empty" : "one byte is too short for a load address",
                          error);
    }
    PlaceProgram(m, *bytes, FileNamePart(path), FileNamePart(path), autostart);
    if (loadedAs) *loadedAs = path;
    return 1;
}

int LoadCartridge(Machine& m, const std::string& path, std::string* loadedAs, std::string* error) {
    std::string message;
    std::string note;
    if (!AttachCartridge(m, path, message, &note)) {
        m.host.MessageBox("Load", message, true, MessageButtons::Ok);
        if (error) *error = message;
        return 0;
    }
    // A flash write-back that failed on the way is worth a box of its own;
    // otherwise the status bar names the cartridge, with a note on an
    // EEPROM file it ignored.
    if (!message.empty()) m.host.MessageBox("Detach cartridge", message, true, MessageButtons::Ok);
    SetStatusMessage(m, "Cartridge: " + CartridgeTitle(m) + (note.empty() ? "" : "; " + note));
    if (loadedAs) *loadedAs = path;
    return 1;
}

void PlaceProgram(Machine& m, const std::vector<uint8_t>& bytes, const std::string& fileName,
                  const std::string& shownName, bool autostart) {
    const unsigned load = bytes[0] | (bytes[1] << 8);
    // Straight into RAM, whatever is banked in; what would lie beyond $FFFF
    // is dropped.
    const std::size_t count = std::min<std::size_t>(bytes.size() - 2, 65536 - load);
    if (count != 0) std::memcpy(m.memory.ram + load, bytes.data() + 2, count);
    const unsigned end = (load + count) & 0xFFFF;  // the address after the last byte

    const auto dot = fileName.find_last_of('.');
    m.front.stateDialogPath =
        "state/" + (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ".bin";

    if (autostart) {
        // The KERNAL's LOAD leaves its end pointer $AE/$AF on the address
        // after the last byte; programs and BASIC listings read it.
        PokeRamWord(m, 0x00AE, static_cast<uint16_t>(end));
        if (load == kBasicStart) {
            // BASIC text: set its start and the ends of variables and arrays as
            // LOAD would, then type RUN and RETURN over the next frames.
            PokeRamWord(m, 0x002B, kBasicStart);
            PokeRamWord(m, 0x002D, static_cast<uint16_t>(end));
            PokeRamWord(m, 0x002F, static_cast<uint16_t>(end));
            PokeRamWord(m, 0x0031, static_cast<uint16_t>(end));
            ResetInput(m);
            QueueKey(m.input, 0x21);  // R
            QueueKey(m.input, 0x36);  // U
            QueueKey(m.input, 0x47);  // N
            QueueKey(m.input, 0x01);  // RETURN
        } else {
            // Machine code goes on at its load address with the next
            // instruction; the other registers are left alone.
            m.cpu.PC = static_cast<uint16_t>(load);
        }
    }

    SetStatusMessage(m, shownName + " loaded (" + Hex(load) + " - " + Hex(end) + ")");
}
