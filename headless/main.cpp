// tovik-headless: the emulated machine without window or sound, for tests,
// fixtures and benchmarks. It runs the same machine as the desktop program
// on a silent host and reports through files and its exit status; see
// kUsageText in options.cpp for the command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/board.h"
#include "app/cartridge_files.h"
#include "app/state_files.h"
#include "app/emulator.h"
#include "media/drive_trap.h"
#include "core/memory.h"
#include "vic/renderer.h"
#include "files/crt.h"
#include "app/disk_write_back.h"
#include "files/image_loader.h"
#include "app/program_loader.h"
#include "files/save_state.h"
#include "app/app.h"
#include "app/audio_feed.h"
#include "app/autostart.h"
#include "app/flip_list.h"
#include "app/rom_search.h"
#include "headless/silent_host.h"
#include "headless/options.h"
#include "headless/output_files.h"
#include "headless/wav_audio.h"

namespace {

enum ExitStatus : int {
    kExitOk = 0,
    kExitEmulationError = 1,
    kExitUsage = 2,
    kExitFile = 3,
    kExitNoVerdict = 4,
};

// The clipboard holds UTF-16; the command line gives UTF-8.
std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string result;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            result += u'\uFFFD';  // a stray byte
            ++i;
            continue;
        }
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (code > 0xFFFF) {
            code -= 0x10000;
            result += static_cast<char16_t>(0xD800 + (code >> 10));
            result += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            result += static_cast<char16_t>(code);
        }
        i += static_cast<std::size_t>(length);
    }
    return result;
}

// False when a folder given with --roms can't be read. The ROM images are
// looked for as the desktop program does (--roms, rom/, the user's data
// folder, other emulators' folders, then the built-in free images); unless
// all three originals are found, a warning names the ones found and missing.
bool FindRoms(Emulator& e, HostServices& host, const std::string& romsOption) {
    std::error_code error;
    if (!romsOption.empty() && !std::filesystem::is_directory(romsOption, error)) {
        std::fprintf(stderr, "tovik-headless: can't read the ROM folder \"%s\"\n", romsOption.c_str());
        return false;
    }
    const RomSearchResult found = FindRomImages(host, RomSearchFolders(romsOption));
    const std::string note = RomNote(found);
    if (!note.empty()) std::fprintf(stderr, "tovik-headless: warning: %s\n", note.c_str());
    UseRomImages(e, found);
    return true;
}

// A disk or tape image, or a .p00 file, is taken apart before the machine
// runs, so that a damaged one ends the run at once with its message.
bool CheckImage(HostServices& host, const std::string& path) {
    const ImagePath image = SplitImagePath(path);
    if (!image.named && ImageKindOf(path) == ImageKind::Program) return true;
    const auto bytes = host.ReadFile(image.image, kMaxImageBytes);
    std::string error;
    if (bytes && PeekImageProgram(*bytes, image, error)) return true;
    std::fprintf(stderr, "tovik-headless: %s\n",
                 bytes ? error.c_str() : ("can't read \"" + image.image + "\"").c_str());
    return false;
}

class Runner {
public:
    Runner(const RunOptions& options, Emulator& e, SilentHost& host, bool attached)
        : options_(options), e_(e), host_(host), attached_(attached) {}

    // Steps the machine until `frames` frame ends have happened since it was
    // created, or the run has to stop. False when it has to stop.
    bool RunUntilFrame(int64_t frames) {
        const uint64_t target = frames < 0 ? 0 : static_cast<uint64_t>(frames);
        while (e_.front.framesEnded < target) {
            // The machine runs a frame and returns; the frame end (picture,
            // sound, events) follows between frames.
            const FrameResult result = RunFrame(e_.machine);
            if (result == FrameResult::Ended) EndFrame(e_);
            // The frame an emulation error stopped is kept as far as it was
            // drawn (the lines below the beam black): it shows what the
            // program had on the screen when it went wrong.
            if (result == FrameResult::Error && !options_.screenshotPath.empty()) {
                host_.keepPicture = true;
                host_.PresentScreen(VisiblePicture(e_.machine), kFrameWidth);
            }
            if (EmulationFailed(e_.machine) || QuitRequested(e_.machine)) return false;
            if (options_.exitOnDebugPort && ExitCodePortValue(e_.machine) >= 0) return false;
        }
        return true;
    }

    // Runs to the frame limit, attaching, loading and typing on the way.
    int Run() {
        bool dosRomNoted = false;
        // A disk image to load is the flip list's first; the disks to
        // attach follow it, or go into the drive themselves without one.
        const bool loadsDisk = ImageKindOf(SplitImagePath(options_.programPath).image) == ImageKind::Disk;
        bool attachPending = !options_.attachPaths.empty() && !loadsDisk && !attached_;
        bool listPending = !options_.attachPaths.empty() || loadsDisk;
        std::size_t flipsDone = 0;
        bool loadPending = !options_.programPath.empty();
        bool typePending = options_.typeGiven;
        // The picture is copied only for the last frame, unless the debug
        // port may end the run at any frame.
        const bool everyPicture = !options_.screenshotPath.empty() && options_.exitOnDebugPort;
        for (;;) {
            const auto frame = static_cast<int64_t>(e_.front.framesEnded);
            if (attachPending && frame >= options_.loadFrame) {
                attachPending = false;
                if (!AttachImage(e_, options_.attachPaths.front())) {
                    return FileFailed(options_.attachPaths.front(), "");
                }
            }
            // A program loaded at the same frame as text is typed comes
            // first; the text waits until its autostart has typed RUN.
            if (loadPending && frame >= options_.loadFrame) {
                loadPending = false;
                std::string error;
                if (!StartProgram(e_, options_.programPath, options_.autostart, nullptr, &error)) {
                    return FileFailed(options_.programPath, error);
                }
            }
            // Without a DOS ROM drive 8 is served by the trap, as the
            // desktop program's drive field says; noted once a disk is in,
            // or at once when --true-drive asked for the real drive.
            if (!dosRomNoted && options_.trueDrive && !RealDriveHasRom(e_.machine) &&
                (options_.trueDriveGiven || DiskInDrive(e_.machine))) {
                dosRomNoted = true;
                std::fprintf(stderr, "tovik-headless: warning: %s\n", kNoDosRomNote);
            }
            if (listPending && frame >= options_.loadFrame) {
                listPending = false;
                std::vector<std::string> list;
                if (loadsDisk) list.push_back(SplitImagePath(options_.programPath).image);
                list.insert(list.end(), options_.attachPaths.begin(), options_.attachPaths.end());
                SetFlipList(e_, list, 0);
                ShowDrive(e_);
            }
            // Each flip as its frame comes, once the list is there.
            while (!listPending && flipsDone < options_.flipFrames.size() && frame >= options_.flipFrames[flipsDone]) {
                ++flipsDone;
                if (!TurnDisk(e_, 1)) {
                    const auto& list = e_.front.flipList;
                    return FileFailed(list.empty() ? std::string() : list[e_.front.flipPlace], "");
                }
            }
            if (typePending && frame >= options_.typeFrame && !AutostartUnderWay(e_)) {
                typePending = false;
                host_.clipboard = Utf8ToUtf16(options_.typeText);
                PasteClipboard(e_);
            }
            if (frame >= options_.frames) break;
            host_.keepPicture = everyPicture || (!options_.screenshotPath.empty() && frame + 1 >= options_.frames);
            if (!RunUntilFrame(frame + 1)) return Finish();
        }
        if (attachPending || loadPending || typePending) {
            std::fprintf(stderr, "tovik-headless: warning: the run ended before the %s was due\n",
                         typePending && !loadPending ? "typing" : "program load");
        } else if (flipsDone < options_.flipFrames.size()) {
            std::fprintf(stderr, "tovik-headless: warning: the run ended before the disk flip at frame %lld\n",
                         static_cast<long long>(options_.flipFrames[flipsDone]));
        }
        return Finish();
    }

private:
    // A file that can't be loaded or attached; a refused image said why in
    // its message box.
    int FileFailed(const std::string& path, std::string error) {
        if (error.empty()) error = host_.lastMessage.empty() ? "can't load" : host_.lastMessage;
        std::fprintf(stderr, "tovik-headless: %s (\"%s\")\n", error.c_str(), path.c_str());
        return kExitFile;
    }

    int Finish() {
        int status = kExitOk;
        // What was written to the disk goes to its file, even if the drive's
        // motor still turns.
        WriteBackDisk(e_, true);
        if (EmulationFailed(e_.machine)) {
            std::fprintf(stderr, "tovik-headless: emulation error after %llu frames: %s\n",
                         static_cast<unsigned long long>(e_.front.framesEnded), EmulationErrorText(e_.machine).c_str());
            status = kExitEmulationError;
        } else if (options_.exitOnDebugPort) {
            if (ExitCodePortValue(e_.machine) >= 0) {
                status = ExitCodePortValue(e_.machine);
            } else {
                std::fprintf(stderr, "tovik-headless: no write to $D7FF within %lld frames\n",
                             static_cast<long long>(options_.frames));
                status = kExitNoVerdict;
            }
        }
        // The output files are written whatever ended the run: they are what
        // one looks at when it went wrong.
        std::string error;
        if (!options_.saveStatePath.empty() && SaveState(e_, options_.saveStatePath, &error) == 0) {
            std::fprintf(stderr, "tovik-headless: %s (\"%s\")\n", error.c_str(), options_.saveStatePath.c_str());
            status = status == kExitOk ? kExitFile : status;
        }
        if (!options_.screenshotPath.empty()) {
            if (host_.screen.empty()) {
                std::fprintf(stderr, "tovik-headless: no frame was presented; no screenshot written\n");
                status = status == kExitOk ? kExitFile : status;
            } else if (!WritePng(options_.screenshotPath, host_.screen, kScreenWidth, kScreenHeight)) {
                std::fprintf(stderr, "tovik-headless: can't write \"%s\"\n", options_.screenshotPath.c_str());
                status = status == kExitOk ? kExitFile : status;
            }
        }
        return status;
    }

    const RunOptions& options_;
    Emulator& e_;
    SilentHost& host_;
    bool attached_;  // the disk went in before the state was loaded
};

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto parsed = ParseOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "tovik-headless: %s\n(tovik-headless --help lists the options)\n", error.c_str());
        return kExitUsage;
    }
    const RunOptions& options = *parsed;
    if (options.help) {
        std::fputs(kUsageText, stdout);
        return kExitOk;
    }

    SilentHost host;
    // Sound only for --wav, streamed to its file as it is made.
    const bool sound = !options.wavPath.empty();
    SilentAudio silentAudio;
    WavAudio wavAudio;
    const int wavRate = options.machine == kBoardLine ? kAudioFrequency : kExactWavRate;
    if (sound && !wavAudio.Create(options.wavPath, wavRate)) {
        std::fprintf(stderr, "tovik-headless: can't write \"%s\"\n", options.wavPath.c_str());
        return kExitFile;
    }
    AudioDevice& audio = sound ? static_cast<AudioDevice&>(wavAudio) : silentAudio;
    if (!options.programPath.empty() && !CheckImage(host, options.programPath)) return kExitFile;

    auto machine = CreateEmulator(host, audio);
    Emulator& e = *machine;
    if (!FindRoms(e, host, options.romFolder)) return kExitFile;
    UseExitCodePort(e.machine, options.exitOnDebugPort);
    SetBoardModel(e.machine, options.machine);
    SetSidChoice(e.machine, options.sid);
    // No settings file is read: the runner's joystick keys and recent list
    // stay empty whatever lies beside it.
    host.programFolder = "/nonexistent/";
    e.front.programFolder = host.programFolder;
    e.front.settingsPath = host.programFolder + kSettingsFileName;
    // Pacing and sound are off unless the sound is wanted; the clock is
    // manual, so pacing never waits. The menu's check marks follow, since
    // the paste queue restores vsyncOn from the "Vsync" item.
    e.front.settings.soundOn = sound ? 1 : 0;
    e.front.settings.vsyncOn = sound ? 1 : 0;
    // The runner never waits for the clock, so warp would only mute --wav.
    e.front.settings.warpWhileLoading = 0;
    if (!OpenMainWindow(e)) {
        std::fprintf(stderr, "tovik-headless: the silent host could not be set up\n");
        return kExitEmulationError;
    }
    if (!PowerOn(e)) {
        std::fprintf(stderr, "tovik-headless: power-on failed: %s\n", audio.ErrorText().c_str());
        return kExitEmulationError;
    }
    // Drive 8 as in the desktop program: the DOS ROM is looked for in the
    // same folders, and when one is read the drive is the real 1541 unless
    // --no-true-drive; a state saved with the real drive loads either way.
    const std::string dos = FindDosRom(host, RomSearchFolders(options.romFolder));
    if (!dos.empty()) UseDosRom(e, host, dos);
    if (options.trueDrive && RealDriveHasRom(e.machine)) SetRealDrive(e.machine, true);
    if (!options.cartridgePath.empty()) {
        std::string note;
        if (!AttachCartridge(e, options.cartridgePath, error, &note)) {
            std::fprintf(stderr, "tovik-headless: %s\n", error.c_str());
            return kExitFile;
        }
        if (!note.empty()) std::fprintf(stderr, "tovik-headless: %s\n", note.c_str());
    }
    // A disk due at the first frame goes in before the state is loaded: the
    // state's drive then finds it in as it was when saved, where attaching
    // it afterwards would be a disk change under a drive in mid-load.
    const bool attachFirst = !options.loadStatePath.empty() && !options.attachPaths.empty() &&
                             options.programPath.empty() && options.loadFrame == 0;
    if (attachFirst && !AttachImage(e, options.attachPaths.front())) {
        std::fprintf(stderr, "tovik-headless: %s (\"%s\")\n",
                     host.lastMessage.empty() ? "can't load" : host.lastMessage.c_str(),
                     options.attachPaths.front().c_str());
        return kExitFile;
    }
    if (!options.loadStatePath.empty() && LoadState(e, options.loadStatePath, &error) == 0) {
        std::fprintf(stderr, "tovik-headless: %s (\"%s\")\n", error.c_str(), options.loadStatePath.c_str());
        return kExitFile;
    }
    // A line machine's state makes the machine the line board, whose sound
    // leaves at its own 22,500 Hz whatever the device's rate: the file takes
    // that rate. (An exact board's state on the line board resamples to the
    // rate the line board opened the file with, so nothing changes there.)
    if (sound && RunningBoardModel(e.machine) == kBoardLine) wavAudio.SetRate(kAudioFrequency);

    Runner runner(options, e, host, attachFirst);
    int status = runner.Run();

    // Flash a program wrote goes back to its .crt file.
    const std::string flashFailure = SaveCartridgeFlash(e);
    if (!flashFailure.empty()) {
        std::fprintf(stderr, "tovik-headless: %s\n", flashFailure.c_str());
        if (status == kExitOk) status = kExitFile;
    }
    if (sound && !wavAudio.Finish()) {
        std::fprintf(stderr, "tovik-headless: can't write \"%s\"\n", options.wavPath.c_str());
        if (status == kExitOk) status = kExitFile;
    }
    CloseAudio(e.audio, SoundOutput(e.machine));
    return status;
}
