// What each fuzz target does with one input, shared by the libFuzzer targets
// and the regression test that replays the inputs they found. Every input
// starts from a fresh power-on, so a finding replays the same way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/emulator.h"
#include "app/state_files.h"
#include "app/app.h"
#include "app/recent_files.h"
#include "core/driver.h"
#include "core/machine.h"
#include "app/program_loader.h"
#include "files/save_state.h"
#include "tests/support/scripted_host.h"
#include "app/settings_file.h"

namespace fuzz {

// A host whose only file is the fuzz input: no ROM images, and every write
// fails as on a full disk.
class InputHost : public ScriptedHost {
public:
    static constexpr const char* kInputPath = "fuzz-input";
    std::vector<uint8_t> input;

    InputHost() {
        manualClock = true;
        writeFailure = "No space left on device";
    }
    using HostServices::ReadFile;
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes,
                                                 std::string& error) override {
        if (path != kInputPath) {
            error = "No such file or directory";
            return std::nullopt;
        }
        return std::vector<uint8_t>(input.begin(),
                                    input.begin() + static_cast<std::ptrdiff_t>(std::min(maxBytes, input.size())));
    }
    bool PresentScreen(const uint32_t*, int) override { return true; }
};

// The six saved records back to back, as a state file holds them.
inline std::vector<uint8_t> StateImage(const Emulator& m) {
    std::vector<uint8_t> image;
    auto add = [&image](const void* record, std::size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(record);
        image.insert(image.end(), bytes, bytes + size);
    };
    add(&m.machine.cia1, sizeof m.machine.cia1);
    add(&m.machine.cia2, sizeof m.machine.cia2);
    add(&m.machine.cpu, sizeof m.machine.cpu);
    add(&m.machine.vic, sizeof m.machine.vic);
    add(&m.machine.sid, sizeof m.machine.sid);
    add(&m.machine.memory, sizeof m.machine.memory);
    return image;
}

// What running a loaded input came to: the frames that ended, and the
// emulation error (a jam) that stopped them early, if one did.
struct RunOutcome {
    uint64_t frames = 0;
    std::string stopped;
};

// Steps whole frames, stopping early at an emulation error (a jam).
inline RunOutcome RunFrames(Emulator& m, int frames) {
    const uint64_t start = m.front.framesEnded;
    const uint64_t target = start + static_cast<uint64_t>(frames);
    while (m.front.framesEnded < target && !(m.machine.runFlags & kRunError)) RunOneFrame(m);
    return {m.front.framesEnded - start, (m.machine.runFlags & kRunError) ? m.machine.errorText : std::string()};
}

// A run either ended all its frames or was stopped by an error it said.
inline bool RanOrSaidWhy(const RunOutcome& run, uint64_t frames) {
    return run.stopped.empty() ? run.frames == frames : run.frames < frames;
}

// One machine for all inputs: building one (its SID tables above all) costs
// far more than running an input. Everything an input can leave behind is
// put back before the next: the chips by power-on, the rest here.
struct FuzzMachine {
    InputHost host;
    ScriptedAudio audio;
    std::unique_ptr<Emulator> m = CreateEmulator(host, audio);

    static FuzzMachine& Prepare(const uint8_t* data, std::size_t size) {
        static FuzzMachine shared;
        shared.Reset(data, size);
        return shared;
    }

private:
    void Reset(const uint8_t* data, std::size_t size) {
        host.input.assign(data, data + size);
        host.sleeps.clear();
        host.clockMs = 0;
        m->front.romFolder = "/no-roms/";
        m->front = FrontEndState{};
        // Sound and pacing on, so that the SID runs on the loaded record too;
        // the clock is manual, so pacing never waits.
        m->front.settings.soundOn = 1;
        m->front.settings.vsyncOn = 1;
        m->machine.lastNmiLines = 0;
        m->machine.debugPortValue = -1;
        m->machine.audioOutput.owedCycles = 0;
        PowerOn(*m);
    }
};

struct StateOutcome {
    std::string refusal;  // why the input as it came was refused; empty: it was a whole state
    // The whole state was taken, its six records exactly the file's bytes.
    bool loadedAsFiled = false;
    RunOutcome run;  // the two frames after it
};

// A state file: every record as the file gives it, then two frames. An input
// that is not a whole state must be refused without changing the machine; it
// is then also tried as the start of a state whose rest is the powered-on
// machine's, so that short inputs still reach the records. Before that, the
// input is the end of a cartridge's state, where a media record is looked
// for with every length checked: the host has no cartridge, and no file but
// the input (which can't hold its own digest), so that state is refused too
// and changes nothing.
inline StateOutcome LoadStateInput(const uint8_t* data, std::size_t size) {
    FuzzMachine& fuzzMachine = FuzzMachine::Prepare(data, size);
    Emulator& m = *fuzzMachine.m;
    StateOutcome outcome;
    {
        const std::vector<uint8_t> image = StateImage(m);
        std::vector<uint8_t> withMedia = image;
        withMedia.resize(kCartStateFileSize, 0);
        withMedia.insert(withMedia.end(), data, data + size);
        fuzzMachine.host.input = std::move(withMedia);
        std::string error;
        if (LoadState(m, InputHost::kInputPath, &error) != 0 || error.empty() || StateImage(m) != image) {
            __builtin_trap();
        }
        fuzzMachine.host.input.assign(data, data + size);
    }
    if (size != kStateFileSize) {
        std::vector<uint8_t> image = StateImage(m);
        if (LoadState(m, InputHost::kInputPath, &outcome.refusal) != 0 || outcome.refusal.empty() ||
            StateImage(m) != image) {
            __builtin_trap();
        }
        std::copy(data, data + std::min(size, kStateFileSize), image.begin());
        fuzzMachine.host.input = std::move(image);
    }
    if (LoadState(m, InputHost::kInputPath) != kStateFileSize) __builtin_trap();
    outcome.loadedAsFiled = StateImage(m) == fuzzMachine.host.input;
    outcome.run = RunFrames(m, 2);
    if (!RanOrSaidWhy(outcome.run, 2)) __builtin_trap();
    return outcome;
}

struct ProgramOutcome {
    std::string refusal;  // empty: the program was loaded
    std::vector<uint8_t> ram;  // the 64 KB right after the load
    RunOutcome run;            // the frame after it
};

// A program file, autostarted (machine code jumps to its load address),
// then a frame of whatever it holds.
inline ProgramOutcome LoadProgramInput(const uint8_t* data, std::size_t size) {
    Emulator& m = *FuzzMachine::Prepare(data, size).m;
    ProgramOutcome outcome;
    const std::vector<uint8_t> before(m.machine.memory.ram, m.machine.memory.ram + sizeof m.machine.memory.ram);
    const bool loaded = LoadProgram(m, InputHost::kInputPath, true, nullptr, &outcome.refusal) != 0;
    // Loaded and refused are told apart, and a refusal changes no RAM.
    if (loaded != outcome.refusal.empty()) __builtin_trap();
    outcome.ram.assign(m.machine.memory.ram, m.machine.memory.ram + sizeof m.machine.memory.ram);
    if (!loaded && outcome.ram != before) __builtin_trap();
    outcome.run = RunFrames(m, 1);
    if (!RanOrSaidWhy(outcome.run, 1)) __builtin_trap();
    return outcome;
}

struct SettingsOutcome {
    std::string recent0;        // Recent0 of [Quickload], "-" when missing
    int64_t joystick[5] = {};   // JoystickUp ... JoystickFire of [JoystickKeys], 200 when missing
    std::string writeFailure;   // what Close said of the failed write
};

// A settings file: parsed, every key the program reads is read, the program's
// writes are made, and the result must parse back to the same bytes.
inline SettingsOutcome SettingsInput(const uint8_t* data, std::size_t size) {
    SettingsOutcome outcome;
    SettingsFile file;
    file.Parse(std::vector<uint8_t>(data, data + size));
    file.SelectGroup("Quickload");
    for (int i = 0; i < 20; ++i) {
        const std::string value = file.ReadString("Recent" + std::to_string(i), "-");
        if (i == 0) outcome.recent0 = value;
    }
    file.SelectGroup("JoystickKeys");
    int k = 0;
    for (const char* key : {"JoystickUp", "JoystickDown", "JoystickLeft", "JoystickRight", "JoystickFire"}) {
        outcome.joystick[k++] = file.ReadInteger(key, 200);
    }
    file.WriteInteger("JoystickFire", 57);
    file.SelectGroup("Quickload");
    file.WriteString("Recent0", "games/a.prg");

    const std::vector<uint8_t> once = file.Serialise();
    SettingsFile again;
    again.Parse(once);
    if (again.Serialise() != once) __builtin_trap();

    // Written back through a host whose writes fail: the failure is told.
    static InputHost host;
    host.input.assign(data, data + size);
    SettingsFile stored;
    if (!stored.Open(host, InputHost::kInputPath)) __builtin_trap();
    stored.SelectGroup("JoystickKeys");
    stored.WriteInteger("JoystickUp", 200);
    outcome.writeFailure = stored.Close(host);
    if (outcome.writeFailure.empty()) __builtin_trap();
    return outcome;
}

}  // namespace fuzz
