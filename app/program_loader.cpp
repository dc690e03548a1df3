#include "app/program_loader.h"

#include <algorithm>
#include <cstring>

#include "app/cartridge_files.h"
#include "app/disk_write_back.h"
#include "app/emulator.h"
#include "app/image_loading.h"
#include "app/status_message.h"
#include "core/board.h"
#include "core/memory.h"
#include "files/crt.h"
#include "files/image_loader.h"
#include "input/input.h"
#include "media/cartridge_slot.h"
#include "media/drive_trap.h"

namespace {

constexpr uint16_t kBasicStart = 0x0801;
// The KERNAL's zero page: current device, I/O status, end of a load.
constexpr uint16_t kCurrentDevice = 0x00BA;
constexpr uint16_t kStatus = 0x0090;
constexpr uint16_t kLoadEnd = 0x00AE;
constexpr uint8_t kStatusEndOfFile = 0x40;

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

std::nullopt_t LoadFailed(Emulator& e, const std::string& path, const std::string& reason, std::string* error) {
    const std::string message = NameInMessages(path) + " could not be loaded: " + reason;
    SetStatusMessage(e, message);
    if (error) *error = message;
    return std::nullopt;
}

}  // namespace

std::string LoadedText(const std::string& shownName, unsigned load, unsigned end) {
    return shownName + " loaded (" + Hex(load) + " - " + Hex(end) + ")";
}

std::optional<ProgramToLoad> OpenProgram(Emulator& e, const std::string& path, std::string* error) {
    if (path.empty()) return std::nullopt;
    const ImagePath image = SplitImagePath(path);
    if (image.named || ImageKindOf(path) != ImageKind::Program) return OpenImageProgram(e, image, error);

    // The load address and at most 64 KB of data: nothing beyond can land in RAM.
    std::string reason;
    auto bytes = e.host.ReadFile(path, 2 + 65536, reason);
    if (!bytes) return LoadFailed(e, path, reason, error);
    if (bytes->size() < 2) {
        return LoadFailed(e, path, bytes->empty() ? "the file is empty" : "one byte is too short for a load address",
                          error);
    }
    ProgramToLoad program;
    program.bytes = std::move(*bytes);
    program.fileName = FileNamePart(path);
    program.shownName = program.fileName;
    program.loadedAs = path;
    return program;
}

int LoadProgram(Emulator& e, const std::string& path, bool autostart, std::string* loadedAs, std::string* error) {
    if (IsCrtPath(path)) return LoadCartridge(e, path, loadedAs, error);
    const auto program = OpenProgram(e, path, error);
    if (!program) return 0;
    const PlacedProgram placed = PlaceProgram(e, program->bytes, program->fileName, program->shownName);
    if (program->disk) AttachDisk(e, program->disk, program->writeProtected, program->tracks);
    if (!program->note.empty()) SetStatusMessage(e, program->note);
    if (autostart) StartPlacedProgram(e, placed);
    if (loadedAs) *loadedAs = program->loadedAs;
    return 1;
}

int LoadCartridge(Emulator& e, const std::string& path, std::string* loadedAs, std::string* error) {
    std::string message;
    std::string note;
    if (!AttachCartridge(e, path, message, &note)) {
        e.host.MessageBox("Load", message, true, MessageButtons::Ok);
        if (error) *error = message;
        return 0;
    }
    // A flash write-back that failed on the way is worth a box of its own;
    // otherwise the status bar names the cartridge, with a note on an
    // EEPROM file it ignored.
    if (!message.empty()) e.host.MessageBox("Detach cartridge", message, true, MessageButtons::Ok);
    SetStatusMessage(e, "Cartridge: " + CartridgeTitle(e.machine) + (note.empty() ? "" : "; " + note));
    if (loadedAs) *loadedAs = path;
    return 1;
}

PlacedProgram PlaceProgram(Emulator& e, const std::vector<uint8_t>& bytes, const std::string& fileName,
                           const std::string& shownName) {
    PlacedProgram placed;
    if (bytes.size() < 2) return placed;
    placed.load = bytes[0] | (bytes[1] << 8);
    // Straight into RAM, whatever is banked in; what would lie beyond $FFFF
    // is dropped.
    const std::size_t count = std::min<std::size_t>(bytes.size() - 2, 65536 - placed.load);
    PokeRamBytes(e.machine, static_cast<uint16_t>(placed.load), bytes.data() + 2, count);
    placed.end = (placed.load + count) & 0xFFFF;

    const auto dot = fileName.find_last_of('.');
    e.front.stateDialogPath =
        "state/" + (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ".bin";

    // What the KERNAL's LOAD from drive 8 leaves: the device, the end of
    // file in the status, the end pointer on the address after the last
    // byte (programs and BASIC listings read it).
    PokeRam(e.machine, kCurrentDevice, 8);
    PokeRam(e.machine, kStatus, kStatusEndOfFile);
    PokeRamWord(e.machine, kLoadEnd, static_cast<uint16_t>(placed.end));
    if (placed.load <= kBasicStart && (placed.end == 0 || placed.end > kBasicStart)) {
        // Over the start of BASIC: its program ends where the bytes end, and
        // variables and arrays follow, as BASIC's LOAD sets them.
        PokeRamWord(e.machine, 0x002B, kBasicStart);
        const auto end = static_cast<uint16_t>(placed.end == 0 ? 0xFFFF : placed.end);
        PokeRamWord(e.machine, 0x002D, end);
        PokeRamWord(e.machine, 0x002F, end);
        PokeRamWord(e.machine, 0x0031, end);
    }

    SetStatusMessage(e, LoadedText(shownName, placed.load, placed.end));
    return placed;
}

bool StartsWithBasicLine(const Emulator& e, const PlacedProgram& placed) {
    // The link and the line number, $0801-$0804, all loaded by the program.
    const bool covers = placed.load <= kBasicStart && (placed.end == 0 || placed.end >= kBasicStart + 4);
    const unsigned link = PeekRamWord(e.machine, kBasicStart);
    return covers && link > kBasicStart + 4;
}

void StartPlacedProgram(Emulator& e, const PlacedProgram& placed) {
    if (StartsWithBasicLine(e, placed)) {
        ResetInput(e.machine);
        ResetHostKeyboard(e.keyboard);
        QueueKey(e.keyboard, 0x21);  // R
        QueueKey(e.keyboard, 0x36);  // U
        QueueKey(e.keyboard, 0x47);  // N
        QueueKey(e.keyboard, 0x01);  // RETURN
    } else {
        // Machine code goes on at its load address with the next
        // instruction; the other registers are left alone.
        JumpTo(e.machine, static_cast<uint16_t>(placed.load));
    }
}
