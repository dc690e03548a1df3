#include "app/autostart.h"

#include <algorithm>

#include "app/app.h"
#include "app/disk_write_back.h"
#include "app/emulator.h"
#include "app/flip_list.h"
#include "app/image_loading.h"
#include "app/program_loader.h"
#include "app/status_message.h"
#include "core/board.h"
#include "files/crt.h"
#include "files/d64.h"
#include "input/input.h"
#include "media/cartridge_slot.h"
#include "media/drive_trap.h"

namespace {

// The KERNAL's screen editor: the page of the screen, the cursor's row, the
// number of keys waiting in the keyboard buffer.
constexpr uint16_t kScreenPage = 0x0288;
constexpr uint16_t kCursorRow = 0x00D6;
constexpr uint16_t kKeysWaiting = 0x00C6;
constexpr int kColumns = 40;
constexpr int kRows = 25;

// A row of the text screen as ASCII: letters, digits and punctuation as
// they show, the cursor's reversed cell as its character, anything else '~'.
std::string ScreenRow(const Emulator& e, int row) {
    const unsigned base = static_cast<unsigned>(PeekRam(e.machine, kScreenPage)) << 8;
    std::string text;
    for (int column = 0; column < kColumns; ++column) {
        const unsigned code = PeekRam(e.machine, (base + row * kColumns + column) & 0xFFFF) & 0x7F;
        if (code == 0) {
            text += '@';
        } else if (code <= 26) {
            text += static_cast<char>('A' + code - 1);
        } else if (code >= 0x20 && code <= 0x3F) {
            text += static_cast<char>(code);
        } else {
            text += '~';
        }
    }
    return text;
}

bool RowStarts(const Emulator& e, int row, const std::string& start) {
    return ScreenRow(e, row).compare(0, start.size(), start) == 0;
}

AutostartState& State(Emulator& e) { return e.front.autostart; }

void Finish(Emulator& e) {
    AutostartState& state = State(e);
    state = AutostartState{};
}

void GiveUp(Emulator& e, const std::string& why) {
    SetStatusMessage(e, State(e).shownName + ": " + why);
    Finish(e);
}

// The load typed at READY ended at READY: the line above the cursor reads
// READY. and above it, since the typed LOAD line, no error was reported.
// Nothing when the load has not ended there (yet); false for an error.
std::optional<bool> TypedLoadEnded(const Emulator& e) {
    if (!AtReadyPrompt(e)) return std::nullopt;
    const int readyRow = PeekRam(e.machine, kCursorRow) - 1;
    for (int row = readyRow - 1; row >= 0; --row) {
        if (RowStarts(e, row, "?")) return false;
        if (RowStarts(e, row, "LOAD\"")) return true;
    }
    return std::nullopt;  // the READY before the typed line
}

void BeginTypedLoad(Emulator& e) {
    AutostartState& state = State(e);
    QueueText(e.keyboard, LoadCommandText(state.name));
    state.step = AutostartStep::TypeLoad;
}

void PlaceAndStart(Emulator& e) {
    AutostartState& state = State(e);
    const PlacedProgram placed = PlaceProgram(e, state.program, state.fileName, state.shownName);
    if (!state.note.empty()) SetStatusMessage(e, state.note);
    StartPlacedProgram(e, placed);
    Finish(e);
}

}  // namespace

bool AtReadyPrompt(const Emulator& e) {
    const int row = PeekRam(e.machine, kCursorRow);
    return row >= 1 && row < kRows && PeekRam(e.machine, kKeysWaiting) == 0 && RowStarts(e, row - 1, "READY.");
}

std::u16string LoadCommandText(const std::vector<uint8_t>& petsciiName) {
    std::u16string text = u"LOAD\"";
    for (const uint8_t c : petsciiName) {
        // Space to Z and the brackets type as themselves; the quote, the
        // pound, the arrows and every shifted or graphic character match as
        // a wildcard.
        const bool typeable = c >= 0x20 && c <= 0x5D && c != '"' && c != 0x5C;
        text += typeable ? static_cast<char16_t>(c) : u'?';
    }
    return text + u"\",8,1\n";
}

bool StartProgram(Emulator& e, const std::string& path, bool autostart, std::string* loadedAs, std::string* error) {
    // A cartridge starts the machine by itself: attached and reset.
    if (IsCrtPath(path)) return LoadCartridge(e, path, loadedAs, error) != 0;
    auto program = OpenProgram(e, path, error);
    if (!program) return false;
    if (loadedAs) *loadedAs = program->loadedAs;
    if (program->disk) {
        AttachDisk(e, program->disk, program->writeProtected, program->tracks);
        e.front.drivePath = SplitImagePath(path).image;
        ShowDrive(e);
    }
    if (!autostart) {
        // A program file goes into memory as LOAD leaves it; a disk stays in
        // the drive for the user's own LOAD.
        if (program->disk) {
            SetStatusMessage(e, FileNamePart(e.front.drivePath) + " attached to drive 8");
        } else {
            PlaceProgram(e, program->bytes, program->fileName, program->shownName);
            if (!program->note.empty()) SetStatusMessage(e, program->note);
        }
        return true;
    }

    AutostartState& state = State(e);
    state = AutostartState{};
    state.program = std::move(program->bytes);
    state.disk = program->disk;
    state.name = std::move(program->name);
    state.fileName = program->fileName;
    state.shownName = program->shownName;
    state.note = std::move(program->note);
    PowerOn(e);
    state.step = AutostartStep::WaitReady;
    state.deadline = e.front.framesEnded + kReadyTimeoutFrames;
    SetStatusMessage(e, "Starting " + state.shownName);
    return true;
}

bool AutostartUnderWay(const Emulator& e) { return e.front.autostart.step != AutostartStep::Idle; }

void AdvanceAutostart(Emulator& e) {
    AutostartState& state = State(e);
    const uint64_t now = e.front.framesEnded;
    switch (state.step) {
        case AutostartStep::Idle:
            break;
        case AutostartStep::WaitReady:
            if (AtReadyPrompt(e)) {
                if (state.disk) {
                    BeginTypedLoad(e);
                } else {
                    PlaceAndStart(e);
                }
            } else if (now >= state.deadline) {
                // A cartridge starts itself at the reset, before BASIC: it is
                // the usual reason for a machine that never reaches READY.
                if (CartridgeIn(e.machine)) {
                    GiveUp(e, "not started, the cartridge " + CartridgeTitle(e.machine) +
                                  " started instead (File > Detach cartridge takes it out)");
                } else {
                    GiveUp(e, "the machine did not reach READY");
                }
            }
            break;
        case AutostartStep::TypeLoad:
            if (e.keyboard.pasteQueue.empty()) {
                state.step = AutostartStep::WaitLoad;
                state.deadline = now + kLoadQuietFrames;
            }
            break;
        case AutostartStep::WaitLoad: {
            // A drive at work holds the wait open: the drive served from the
            // image for a few frames after each call, the real drive while
            // its motor turns (a load through its DOS takes seconds, far
            // longer than the quiet frames; UpdateWarp keeps it busy).
            state.deadline = std::max(state.deadline, e.front.driveBusyUntil + kLoadQuietFrames);
            const auto ended = TypedLoadEnded(e);
            if (ended && *ended) {
                const unsigned load = state.program.size() >= 2 ? state.program[0] | (state.program[1] << 8) : 0;
                const unsigned end = PeekRamWord(e.machine, 0xAE);
                SetStatusMessage(e, LoadedText(state.shownName, load, end));
                const auto dot = state.fileName.find_last_of('.');
                e.front.stateDialogPath = "state/" + state.fileName.substr(0, dot) + ".bin";
                // RUN for a BASIC program; machine code that loaded elsewhere
                // is started where it loaded, as a program file would be.
                const PlacedProgram placed{load, end};
                std::u16string start = u"RUN\n";
                if (!StartsWithBasicLine(e, placed)) {
                    start = u"SYS";
                    for (const char digit : std::to_string(load)) start += static_cast<char16_t>(digit);
                    start += u'\n';
                }
                QueueText(e.keyboard, start);
                Finish(e);
            } else if (ended) {
                GiveUp(e, "LOAD ended with an error");
            } else if (now >= state.deadline) {
                Finish(e);  // the program started itself from inside LOAD
            }
            break;
        }
    }
}

bool AttachImage(Emulator& e, const std::string& path) {
    auto image = OpenDiskImage(e, path);
    if (!image) return false;
    AttachDisk(e, std::move(image->disk), !e.host.FileWritable(path), std::move(image->tracks));
    e.front.drivePath = path;
    ShowDrive(e);
    SetStatusMessage(e, FileNamePart(path) + " attached to drive 8");
    return true;
}

void DetachImage(Emulator& e) {
    if (!DiskInDrive(e.machine)) return;
    AttachDisk(e, nullptr);
    SetStatusMessage(e, FileNamePart(e.front.drivePath) + " detached");
    e.front.drivePath.clear();
    ShowDrive(e);
}

namespace {

// The real drive's LED, motor and head position in one number.
uint32_t RealDriveShown(const Emulator& e) {
    const DriveFront front = RealDriveFront(e.machine);
    if (!front.on) return 0;
    return 1u | (front.led ? 2u : 0u) | (front.motor ? 4u : 0u) | (front.jammed ? 8u : 0u) |
           static_cast<uint32_t>(front.halfTrack) << 4;
}

}  // namespace

void ShowDrive(Emulator& e) {
    std::string text;
    const DriveFront front = RealDriveFront(e.machine);
    if (front.on) {
        // The LED as a lit or dark dot, then the track (half-tracks as .5).
        const int halfTrack = front.halfTrack;
        text = std::string("8 ") + (front.led ? "\xE2\x97\x8F" : "\xE2\x97\x8B") + " track " +
               std::to_string(halfTrack / 2 + 1) + (halfTrack % 2 ? ".5" : "");
        if (DiskInDrive(e.machine)) text += ": " + DriveDiskText(e);
    } else if (DiskInDrive(e.machine)) {
        text = "8: " + DriveDiskText(e);
    }
    if (DiskInDrive(e.machine) && DiskWriteProtected(e.machine)) text += " (write-protected)";
    // A jammed drive says so as a jammed C64 does, and the C64 runs on.
    if (front.jammed) text += " - " + std::string(kDriveJamText);
    // Why drive 8 is served without a drive although the setting asks for one.
    if (!front.on && e.front.settings.trueDrive != 0 && !RealDriveHasRom(e.machine)) {
        text = text.empty() ? "8: no DOS ROM" : text + " - no DOS ROM";
    }
    e.front.driveShown = RealDriveShown(e);
    e.host.SetStatusText(kStatusDrive, text, false);
}

void ShowRealDrive(Emulator& e) {
    const uint32_t shown = RealDriveShown(e);
    if (shown == e.front.driveShown) return;
    const bool jammedNow = (shown & 8u) != 0 && (e.front.driveShown & 8u) == 0;
    ShowDrive(e);
    if (jammedNow) SetStatusMessage(e, "Drive 8: " + std::string(kDriveJamText));
}

void UseTrueDriveSetting(Emulator& e) {
    const bool on = e.front.settings.trueDrive != 0 && RealDriveHasRom(e.machine);
    if (on != RealDriveFront(e.machine).on) SetRealDrive(e.machine, on);
    ShowDrive(e);
}
