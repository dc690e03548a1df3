// Soak run: the whole program (StartUp, the run loop with its error dialog,
// every menu command) on a scripted host that plays a seeded stream of random
// keys, joystick moves, pastes and menu commands for a stretch of emulated
// time. Built under AddressSanitizer and UndefinedBehaviorSanitizer by
// tools/soak.sh; any report ends the run. Once an emulated minute it stops
// the stream, releases every key, cancels any paste and checks that no key or
// joystick direction is left held and that the heap has not grown since the
// first minute. The same seed plays the same run.
//
// Usage: tovik_soak [--seed N] [--minutes M] [--roms DIR] [--work DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime: the bytes the program holds, without the
// freed blocks the sanitizer keeps in quarantine.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "app/emulator.h"
#include "app/app.h"
#include "app/command_line.h"
#include "app/recent_files.h"
#include "core/machine.h"
#include "files/save_state.h"
#include "tests/support/scripted_host.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kFramesPerMinute = 50 * 60;

std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

void MakeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!WriteFileToDisk(path, bytes.data(), bytes.size()).empty()) {
        std::fprintf(stderr, "soak: can't write %s\n", path.c_str());
        std::exit(2);
    }
}

std::vector<uint8_t> Program(uint16_t load, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), {static_cast<uint8_t>(load), static_cast<uint8_t>(load >> 8)});
    return bytes;
}

struct Counts {
    std::map<std::string, uint64_t> events;
    void Add(const std::string& what) { ++events[what]; }
};

class SoakHost : public ScriptedHost {
public:
    SoakHost(uint64_t seed, uint64_t frames, const std::string& work) : random_(seed), frames_(frames), work_(work) {
        manualClock = true;
        programFolder = work + "bin/";
        fs::create_directories(programFolder);
        fs::create_directories(work + "progs/dir.prg");
        fs::create_directories(work + "state");
        fs::create_directories(work + "cwd");
        MakeFiles();
    }

    Emulator* m = nullptr;
    Counts counts;
    std::size_t heapBaseline = 0, heapHighest = 0, heapLast = 0;
    int quietChecks = 0;

    // Once per frame, before the frame's keys are polled and its events handled.
    void TakeKeyboardSnapshot() override {
        ScriptedHost::TakeKeyboardSnapshot();
        if (!m || m->front.framesEnded == lastFrame_) return;
        lastFrame_ = m->front.framesEnded;
        if (lastFrame_ >= frames_) {
            events.push_back({WindowEventKind::CloseRequest, 0});
            return;
        }
        if (lastFrame_ % kFramesPerMinute == kFramesPerMinute - 30) quietUntil_ = lastFrame_ + 30;
        if (lastFrame_ < quietUntil_) {
            Quiet();
        } else {
            Play();
        }
    }

    MessageResult MessageBox(const std::string& title, const std::string& text, bool errorIcon,
                             MessageButtons buttons) override {
        counts.Add("error dialog, restarted");
        ScriptedHost::MessageBox(title, text, errorIcon, buttons);
        messages.clear();
        return MessageResult::Yes;
    }

private:
    int Below(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }
    bool Chance(int percentTenths) { return Below(1000) < percentTenths; }

    void MakeFiles() {
        const std::string progs = work_ + "progs/";
        // 10 PRINT "HI";:GOTO 10
        MakeFile(progs + "hello.prg",
                  Program(0x0801, {0x12, 0x08, 0x0A, 0x00, 0x99, 0x22, 'H', 'I', 0x22, ';', ':', 0x89, ' ', '1',
                                   '0', 0x00, 0x00, 0x00}));
        // Border colours and a note on voice 1, in a loop.
        MakeFile(progs + "border.prg",
                  Program(0xC000, {0xA9, 0x0F, 0x8D, 0x18, 0xD4, 0xA9, 0x21, 0x8D, 0x04, 0xD4, 0xA9, 0x20, 0x8D,
                                   0x01, 0xD4, 0xEE, 0x20, 0xD0, 0x4C, 0x0F, 0xC0}));
        MakeFile(progs + "jam.prg", Program(0xC000, {0xEA, 0x02}));
        MakeFile(progs + "one.prg", {0x01});
        MakeFile(progs + "empty.prg", {});
        programs_ = {progs + "hello.prg", progs + "border.prg", progs + "jam.prg", progs + "one.prg",
                     progs + "empty.prg", progs + "dir.prg",    progs + "missing.prg"};
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(TOVIK_PROGRAM_DIR, ignored)) {
            if (entry.path().extension() == ".prg") programs_.push_back(entry.path().string());
        }
        std::sort(programs_.begin() + 7, programs_.end());

        // States that are no states, and one of random bytes.
        std::vector<uint8_t> bytes(kStateFileSize);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random_());
        MakeFile(work_ + "state/random.bin", bytes);
        bytes.resize(8192);
        MakeFile(work_ + "state/rom-sized.bin", bytes);
        bytes.resize(24);
        MakeFile(work_ + "state/short.bin", bytes);
        states_ = {work_ + "state/random.bin", work_ + "state/rom-sized.bin", work_ + "state/short.bin",
                   work_ + "state/missing.bin", work_ + "state/s0.bin", work_ + "state/s1.bin",
                   work_ + "state/s2.bin"};
    }

    void Press(int scanCode, int frames) {
        PressKey(scanCode);
        held_[scanCode] = lastFrame_ + static_cast<uint64_t>(frames);
    }

    void ReleaseDue(bool all) {
        for (auto it = held_.begin(); it != held_.end();) {
            if (all || it->second <= lastFrame_) {
                ReleaseKey(it->first);
                it = held_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Keys a player would use: letters, digits, RETURN, SPACE, the cursor
    // keys (the default joystick), SHIFT, Escape (RUN/STOP, cancels a paste),
    // Tab (RESTORE), F-keys, and a few odd ones.
    int RandomKey() {
        static const int kKeys[] = {1,  2,  3,  4,  11, 14, 15, 16, 17, 18, 19, 28, 30, 31, 32, 42,
                                    44, 45, 54, 57, 59, 61, 128, 199, 200, 201, 203, 205, 207, 208};
        return kKeys[Below(static_cast<int>(std::size(kKeys)))];
    }

    std::u16string RandomText() {
        static const char16_t kCharacters[] = u"abcXYZ0123456789 \"#$%&'()*+,-./:;<=>?@[]_\r\n{}\u00A3\u00E9\u0142\u03B1";
        const int length = Chance(20) ? 70000 + Below(1000) : Below(40);
        std::u16string text;
        for (int i = 0; i < length; ++i) text += kCharacters[Below(static_cast<int>(std::size(kCharacters)) - 1)];
        return text;
    }

    // Before a write, now and then: a full disk. The files a failed write
    // would have replaced must come through whole.
    void MaybeFullDisk(const std::string& path) {
        writeFailure.clear();
        guarded_.clear();
        if (!Chance(100)) return;
        writeFailure = "No space left on device";
        guarded_ = path;
        guardedBytes_ = ReadBinaryFile(path);
    }

    void CheckGuardedFile() {
        if (guarded_.empty()) return;
        if (ReadBinaryFile(guarded_) != guardedBytes_) {
            std::fprintf(stderr, "soak: a failed write changed %s\n", guarded_.c_str());
            std::exit(1);
        }
        counts.Add("full disk, file kept whole");
        guarded_.clear();
        writeFailure.clear();
    }

    void Play() {
        CheckGuardedFile();
        ReleaseDue(false);
        if (Chance(150)) Press(RandomKey(), 1 + Below(20));
        if (Chance(15)) {
            clipboard = RandomText();
            ChooseMenu(kMenuPaste);
            counts.Add(clipboard.size() > kPasteTextLimit ? "paste (cut)" : "paste");
        }
        if (!Chance(25)) return;
        const int command = Below(12);
        switch (command) {
        case 0:
        case 1:
            openDialogAnswers.push_back(Below(10) == 0 ? std::string() : programs_[Below(static_cast<int>(programs_.size()))]);
            MaybeFullDisk(m->front.settingsPath);
            ChooseMenu(kMenuLoad);
            counts.Add("load");
            break;
        case 2:
        case 3:
            MaybeFullDisk(m->front.settingsPath);
            ChooseMenu(Below(kRecentEntries));
            counts.Add("recent entry");
            break;
        case 4: {
            const std::string path = Below(8) == 0 ? work_ + "no/such/s.bin" : states_[4 + Below(3)];
            saveDialogAnswers.push_back(path);
            MaybeFullDisk(path);
            ChooseMenu(kMenuSaveState);
            counts.Add("save state");
            break;
        }
        case 5:
            openDialogAnswers.push_back(states_[Below(static_cast<int>(states_.size()))]);
            ChooseMenu(kMenuLoadState);
            counts.Add("load state");
            break;
        case 6:
            ChooseMenu(kMenuReset);
            counts.Add("reset");
            break;
        case 7: {
            static const int kSwitches[] = {kMenuAutostart, kMenuVsync, kMenuSound, kMenuJoystickPort1,
                                            kMenuJoystickPort2, kMenuEnabled};
            ChooseMenu(kSwitches[Below(6)]);
            counts.Add("switch");
            break;
        }
        case 8:
            // Set Keys takes the lowest key held; one is held for it.
            Press(RandomKey(), 1 + Below(5));
            MaybeFullDisk(m->front.settingsPath);
            ChooseMenu(kMenuKeyUp + Below(5));
            counts.Add("set key");
            break;
        default:
            break;  // a quiet frame for the machine
        }
    }

    // The last 30 frames of each minute: every key let go, any paste
    // cancelled with Escape, then the matrix and joysticks must be at rest.
    void Quiet() {
        CheckGuardedFile();
        const uint64_t left = quietUntil_ - lastFrame_;
        if (left == 30) {
            ReleaseDue(true);
        } else if (left == 28) {
            Press(1, 2);  // Escape
        } else if (left == 26) {
            ReleaseDue(true);
        } else if (left == 1) {
            CheckAtRest();
        }
    }

    void CheckAtRest() {
        const InputMatrix& matrix = m->machine.input.matrix;
        bool atRest = m->keyboard.pasteQueue.empty() && matrix.joystickBits[0] == 0 && matrix.joystickBits[1] == 0;
        for (const uint8_t column : matrix.keyColumns) atRest = atRest && column == 0xFF;
        if (!atRest) {
            std::fprintf(stderr, "soak: keys held at frame %llu with every host key up:",
                         static_cast<unsigned long long>(lastFrame_));
            for (const uint8_t column : matrix.keyColumns) std::fprintf(stderr, " %02X", column);
            std::fprintf(stderr, " joysticks %02X %02X\n", matrix.joystickBits[0], matrix.joystickBits[1]);
            std::exit(1);
        }
        ++quietChecks;
        heapLast = HeapInUse();
        if (quietChecks == 1) heapBaseline = heapLast;
        heapHighest = std::max(heapHighest, heapLast);
        // The paste queue's blocks and the settings file come and go; a
        // megabyte over the first minute's figure would be growth.
        if (heapLast > heapBaseline + (1u << 20)) {
            std::fprintf(stderr, "soak: heap grew from %zu to %zu bytes\n", heapBaseline, heapLast);
            std::exit(1);
        }
    }

    std::mt19937_64 random_;
    uint64_t frames_;
    std::string work_;
    uint64_t lastFrame_ = ~uint64_t{0};
    uint64_t quietUntil_ = 0;
    std::map<int, uint64_t> held_;  // scan code -> frame of its release
    std::vector<std::string> programs_;
    std::vector<std::string> states_;
    std::string guarded_;
    std::vector<uint8_t> guardedBytes_;
};

}  // namespace

int main(int argc, char** argv) {
    uint64_t seed = 1;
    double minutes = 60;
    std::string roms = std::string(TOVIK_SHARED_DIR) + "/roms/";
    std::string work = (fs::temp_directory_path() / "tovik-soak").string();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (option == "--minutes") minutes = std::strtod(argv[i + 1], nullptr);
        else if (option == "--roms") roms = std::string(argv[i + 1]) + "/";
        else if (option == "--work") work = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: tovik_soak [--seed N] [--minutes M] [--roms DIR] [--work DIR]\n");
            return 2;
        }
    }
    work += "-" + std::to_string(seed) + "/";
    fs::remove_all(work);
    const uint64_t frames = static_cast<uint64_t>(minutes * static_cast<double>(kFramesPerMinute));

    SoakHost host(seed, frames, work);
    ScriptedAudio audio;
    auto machine = CreateEmulator(host, audio);
    Emulator& m = *machine;
    m.front.romFolder = roms;
    host.m = &m;
    // Started from elsewhere than the program folder, as from a shell.
    fs::current_path(work + "cwd");

    const auto started = std::chrono::steady_clock::now();
    const int status = StartUp(m, CommandLine{});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("seed %llu: %llu frames (%.1f emulated minutes) in %.0f s, exit status %d\n",
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(m.front.framesEnded),
                static_cast<double>(m.front.framesEnded) / kFramesPerMinute, seconds, status);
    for (const auto& [what, count] : host.counts.events) {
        std::printf("  %-28s %llu\n", what.c_str(), static_cast<unsigned long long>(count));
    }
    std::printf("  at-rest checks passed       %d\n", host.quietChecks);
    std::printf("  heap in use after minute 1  %zu bytes; highest later %zu; at the end %zu\n", host.heapBaseline,
                host.heapHighest, host.heapLast);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);
    return status == 0 && m.front.framesEnded >= frames ? 0 : 1;
}
