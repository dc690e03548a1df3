#include "app/autostart.h"

#include <algorithm>

#include "app/app.h"
#include "app/flip_list.h"
#include "core/driver.h"
#include "core/machine.h"
#include "core/serial_bus.h"
#include "drive/drive.h"
#include "files/crt.h"
#include "files/d64.h"
#include "files/drive_trap.h"
#include "files/image_loading.h"
#include "files/program_loader.h"
#include "files/status_message.h"
#include "input/input.h"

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
std::string ScreenRow(const Machine& m, int row) {
    const unsigned base = static_cast<unsigned>(m.memory.ram[kScreenPage]) << 8;
    std::string text;
    for (int column = 0; column < kColumns; ++column) {
        const unsigned code = m.memory.ram[(base + row * kColumns + column) & 0xFFFF] & 0x7F;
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

bool RowStarts(const Machine& m, int row, const std::string& start) {
    return ScreenRow(m, row).compare(0, start.size(), start) == 0;
}

AutostartState& State(Machine& m) { return m.front.autostart; }

void Finish(Machine& m) {
    AutostartState& state = State(m);
    state = AutostartState{};
}

void GiveUp(Machine& m, const std::string& why) {
    SetStatusMessage(m, State(m).shownName + ": " + why);
    Finish(m);
}

// The load typed at READY ended at READY: the line above the cursor reads
// READY. and above it, since the typed LOAD line, no error was reported.
// Nothing when the load has not ended there (yet); false for an error.
std::optional<bool> TypedLoadEnded(const Machine& m) {
    if (!AtReadyPrompt(m)) return std::nullopt;
    const int readyRow = m.memory.ram[kCursorRow] - 1;
    for (int row = readyRow - 1; row >= 0; --row) {
        if (RowStarts(m, row, "?")) return false;
        if (RowStarts(m, row, "LOAD\"")) return true;
    }
    return std::nullopt;  // the READY before the typed line
}

void BeginTypedLoad(Machine& m) {
    AutostartState& state = State(m);
    QueueText(m.input, LoadCommandText(state.name));
    state.step = AutostartStep::TypeLoad;
}

void PlaceAndStart(Machine& m) {
    AutostartState& state = State(m);
    const PlacedProgram placed = PlaceProgram(m, state.program, state.fileName, state.shownName);
    if (!state.note.empty()) SetStatusMessage(m, state.note);
    StartPlacedProgram(m, placed);
    Finish(m);
}

}  // namespace

bool AtReadyPrompt(const Machine& m) {
    const int row = m.memory.ram[kCursorRow];
    return row >= 1 && row < kRows && m.memory.ram[kKeysWaiting] == 0 && RowStarts(m, row - 1, "READY.");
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

bool StartProgram(Machine& m, const std::string& path, bool autostart, std::string* loadedAs, std::string* error) {
    // A cartridge starts the machine by itself: attached and reset.
    if (IsCrtPath(path)) return LoadCartridge(m, path, loadedAs, error) != 0;
    auto program = OpenProgram(m, path, error);
    if (!program) return false;
    if (loadedAs) *loadedAs = program->loadedAs;
    if (program->disk) {
        AttachDisk(m, program->disk, program->writeProtected, program->tracks);
        m.front.drivePath = SplitImagePath(path).image;
        ShowDrive(m);
    }
    if (!autostart) {
        // A program file goes into memory as LOAD leaves it; a disk stays in
        // the drive for the user's own LOAD.
        if (program->disk) {
            SetStatusMessage(m, FileNamePart(m.front.drivePath) + " attached to drive 8");
        } else {
            PlaceProgram(m, program->bytes, program->fileName, program->shownName);
            if (!program->note.empty()) SetStatusMessage(m, program->note);
        }
        return true;
    }

    AutostartState& state = State(m);
    state = AutostartState{};
    state.program = std::move(program->bytes);
    state.disk = program->disk;
    state.name = std::move(program->name);
    state.fileName = program->fileName;
    state.shownName = program->shownName;
    state.note = std::move(program->note);
    PowerOn(m);
    state.step = AutostartStep::WaitReady;
    state.deadline = m.front.framesEnded + kReadyTimeoutFrames;
    SetStatusMessage(m, "Starting " + state.shownName);
    return true;
}

bool AutostartUnderWay(const Machine& m) { return m.front.autostart.step != AutostartStep::Idle; }

void AdvanceAutostart(Machine& m) {
    AutostartState& state = State(m);
    const uint64_t now = m.front.framesEnded;
    switch (state.step) {
        case AutostartStep::Idle:
            break;
        case AutostartStep::WaitReady:
            if (AtReadyPrompt(m)) {
                if (state.disk) {
                    BeginTypedLoad(m);
                } else {
                    PlaceAndStart(m);
                }
            } else if (now >= state.deadline) {
                // A cartridge starts itself at the reset, before BASIC: it is
                // the usual reason for a machine that never reaches READY.
                if (!m.cartImage.roml.empty()) {
                    GiveUp(m, "not started, the cartridge " + CartridgeTitle(m) +
                                  " started instead (File > Detach cartridge takes it out)");
                } else {
                    GiveUp(m, "the machine did not reach READY");
                }
            }
            break;
        case AutostartStep::TypeLoad:
            if (m.input.pasteQueue.empty()) {
                state.step = AutostartStep::WaitLoad;
                state.deadline = now + kLoadQuietFrames;
            }
            break;
        case AutostartStep::WaitLoad: {
            // A drive at work holds the wait open: the drive served from the
            // image for a few frames after each call, the real drive while
            // its motor turns (a load through its DOS takes seconds, far
            // longer than the quiet frames; UpdateWarp keeps it busy).
            state.deadline = std::max(state.deadline, m.front.driveBusyUntil + kLoadQuietFrames);
            const auto ended = TypedLoadEnded(m);
            if (ended && *ended) {
                const unsigned load = state.program.size() >= 2 ? state.program[0] | (state.program[1] << 8) : 0;
                const unsigned end = m.memory.ram[0xAE] | (m.memory.ram[0xAF] << 8);
                SetStatusMessage(m, LoadedText(state.shownName, load, end));
                const auto dot = state.fileName.find_last_of('.');
                m.front.stateDialogPath = "state/" + state.fileName.substr(0, dot) + ".bin";
                // RUN for a BASIC program; machine code that loaded elsewhere
                // is started where it loaded, as a program file would be.
                const PlacedProgram placed{load, end};
                std::u16string start = u"RUN\n";
                if (!StartsWithBasicLine(m, placed)) {
                    start = u"SYS";
                    for (const char digit : std::to_string(load)) start += static_cast<char16_t>(digit);
                    start += u'\n';
                }
                QueueText(m.input, start);
                Finish(m);
            } else if (ended) {
                GiveUp(m, "LOAD ended with an error");
            } else if (now >= state.deadline) {
                Finish(m);  // the program started itself from inside LOAD
            }
            break;
        }
    }
}

bool AttachImage(Machine& m, const std::string& path) {
    auto image = OpenDiskImage(m, path);
    if (!image) return false;
    AttachDisk(m, std::move(image->disk), !m.host.FileWritable(path), std::move(image->tracks));
    m.front.drivePath = path;
    ShowDrive(m);
    SetStatusMessage(m, FileNamePart(path) + " attached to drive 8");
    return true;
}

void DetachImage(Machine& m) {
    if (!m.drive.disk) return;
    AttachDisk(m, nullptr);
    SetStatusMessage(m, FileNamePart(m.front.drivePath) + " detached");
    m.front.drivePath.clear();
    ShowDrive(m);
}

namespace {

// The real drive's LED, motor and head position in one number.
uint32_t RealDriveShown(const Machine& m) {
    if (m.realDriveOn == 0) return 0;
    const DriveState& s = m.realDrive.state;
    return 1u | (DriveLed(s) ? 2u : 0u) | (DriveMotor(s) ? 4u : 0u) | (DriveJammed(s) ? 8u : 0u) |
           static_cast<uint32_t>(DriveHalfTrack(s)) << 4;
}

}  // namespace

void ShowDrive(Machine& m) {
    std::string text;
    if (m.realDriveOn != 0) {
        // The LED as a lit or dark dot, then the track (half-tracks as .5).
        const DriveState& s = m.realDrive.state;
        const int halfTrack = DriveHalfTrack(s);
        text = std::string("8 ") + (DriveLed(s) ? "\xE2\x97\x8F" : "\xE2\x97\x8B") + " track " +
               std::to_string(halfTrack / 2 + 1) + (halfTrack % 2 ? ".5" : "");
        if (m.drive.disk) text += ": " + DriveDiskText(m);
    } else if (m.drive.disk) {
        text = "8: " + DriveDiskText(m);
    }
    if (m.drive.disk && m.drive.writeProtected) text += " (write-protected)";
    // A jammed drive says so as a jammed C64 does, and the C64 runs on.
    if (m.realDriveOn != 0 && DriveJammed(m.realDrive.state)) text += " - " + std::string(kDriveJamText);
    // Why drive 8 is served without a drive although the setting asks for one.
    if (m.realDriveOn == 0 && m.front.settings.trueDrive != 0 && !m.realDrive.romLoaded) {
        text = text.empty() ? "8: no DOS ROM" : text + " - no DOS ROM";
    }
    m.front.driveShown = RealDriveShown(m);
    m.host.SetStatusText(kStatusDrive, text, false);
}

void ShowRealDrive(Machine& m) {
    const uint32_t shown = RealDriveShown(m);
    if (shown == m.front.driveShown) return;
    const bool jammedNow = (shown & 8u) != 0 && (m.front.driveShown & 8u) == 0;
    ShowDrive(m);
    if (jammedNow) SetStatusMessage(m, "Drive 8: " + std::string(kDriveJamText));
}

void UseTrueDriveSetting(Machine& m) {
    const bool on = m.front.settings.trueDrive != 0 && m.realDrive.romLoaded;
    if (on != (m.realDriveOn != 0)) SetRealDrive(m, on);
    ShowDrive(m);
}
