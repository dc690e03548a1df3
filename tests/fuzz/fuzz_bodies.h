// What each fuzz target does with one input, shared by the libFuzzer targets
// and the regression test that replays the inputs they found. Every input
// starts from a fresh power-on, so a finding replays the same way.
#pragma once

#include <algorithm>
#include <cstring>
#include <initializer_list>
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
#include "core/board.h"
#include "core/driver.h"
#include "core/exact_bus.h"
#include "core/machine.h"
#include "app/program_loader.h"
#include "files/exact_save_state.h"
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

    // `model`: the board the power-on builds.
    static FuzzMachine& Prepare(const uint8_t* data, std::size_t size, uint8_t model = kBoardLine) {
        static FuzzMachine shared;
        shared.Reset(data, size, model);
        return shared;
    }

private:
    void Reset(const uint8_t* data, std::size_t size, uint8_t model) {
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
        SetBoardModel(m->machine, model);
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

// The exact board's records with every counter, index and flag brought into
// its range (the same ranges ExactBoardValid checks), so that records of
// arbitrary bytes reach the chips.
inline void BringIntoRange(ExactBoard& b, uint8_t model) {
    CpuCycleState& c = b.cycle;
    c.lastNmiLine &= 1;
    c.nmiLatch &= 1;
    c.sampledLatest &= 3;
    c.sampledBefore &= 3;
    c.jammed &= 1;
    ExactVicState& v = b.vic;
    v.rasterLine = static_cast<uint16_t>(v.rasterLine % 312);
    v.cycle = static_cast<uint8_t>(v.cycle % 63 + 1);
    v.rasterCompare &= 0x1FF;
    v.vc &= 0x3FF;
    v.vcBase &= 0x3FF;
    v.rc &= 7;
    v.vmli &= 63;
    v.baLowCycles = static_cast<uint8_t>(v.baLowCycles % 5);
    for (uint8_t* bit : {&v.badLine, &v.denSeen, &v.displayState, &v.ba, &v.aec, &v.mainBorder, &v.verticalBorder,
                         &v.lightPenPin, &v.lightPenLatched, &v.pairToggle}) {
        *bit &= 1;
    }
    v.pair &= 3;
    for (unsigned n = 0; n < 8; ++n) {
        v.mc[n] &= 63;
        v.mcBase[n] &= 63;
        v.spriteBitsLeft[n] = static_cast<uint8_t>(v.spriteBitsLeft[n] % 25);
        v.spritePair[n] &= 3;
        v.spriteData[n] &= 0xFFFFFF;
    }
    for (ExactCiaState* cia : {&b.cia1, &b.cia2}) {
        cia->model = model == kBoardC64C ? kCia6526A : kCia6526;
        for (ExactCiaTimer* t : {&cia->timerA, &cia->timerB}) {
            t->pipeline &= 0x3F;
            t->output &= 3;
        }
        for (uint8_t* bit : {&cia->irq, &cia->irqPending, &cia->serialLoaded, &cia->cntOut, &cia->spOut,
                             &cia->todStopped, &cia->todLatched, &cia->alarmMatch}) {
            *bit &= 1;
        }
        cia->shiftCount = static_cast<uint8_t>((cia->timerA.control & 0x40) ? cia->shiftCount % 17 : cia->shiftCount & 7);
        cia->todDivider = static_cast<uint8_t>(cia->todDivider % 6);
    }
    b.todPhase %= 985248;
    b.readHeld &= 1;
    b.sid.model &= 1;
    b.ciaAhead = 1;
    CpuCycleState& d = b.drive.cycle;
    d.lastNmiLine &= 1;
    d.nmiLatch &= 1;
    d.sampledLatest &= 3;
    d.sampledBefore &= 3;
    d.jammed &= 1;
    b.drive.cutCycles %= kDriveStepMostCycles;
    b.ciaQuiet = b.ciaPlanned = 0;
    // The bank is CIA2's, as a load derives it.
    v.bankBase = static_cast<uint16_t>((3 - (ExactCiaPortAOutput(b.cia2) & 3)) * 0x4000);
}

struct ExactStateOutcome {
    std::string refusal;  // why the input as the board's records was refused; empty: taken
    bool loadedAsFiled = false;  // the board's records, in range, were taken exactly as the file gave them
    RunOutcome run;              // the two frames after them
};

// An exact board's state file (files/exact_save_state.h) on the C64 or the
// C64C (the input's first bit). The input is first a whole file: refused
// without a change, or loaded and run. Then it is the records behind a
// good header, as far as it reaches (the powered-on machine's beyond it;
// bytes past the records are where a media record would be): refused
// without a change, or taken. Then the same records brought into range
// must be taken exactly as the file gives them, and the machine runs two
// frames on them.
inline ExactStateOutcome LoadExactStateInput(const uint8_t* data, std::size_t size) {
    const uint8_t model = size > 0 && (data[0] & 1) ? kBoardC64C : kBoardC64;
    FuzzMachine& fuzzMachine = FuzzMachine::Prepare(data, size, model);
    Emulator& m = *fuzzMachine.m;
    ExactStateOutcome outcome;
    auto load = [&](std::vector<uint8_t> file, std::string& refusal) {
        const std::vector<uint8_t> before = StateFileBytes(m.machine);
        const uint8_t board = RunningBoardModel(m.machine);
        fuzzMachine.host.input = std::move(file);
        const std::size_t used = LoadState(m, InputHost::kInputPath, &refusal);
        if (used == 0 && (refusal.empty() || StateFileBytes(m.machine) != before || RunningBoardModel(m.machine) != board)) {
            __builtin_trap();
        }
        return used;
    };
    {
        std::string refusal;
        if (load(std::vector<uint8_t>(data, data + size), refusal) != 0) {
            outcome.run = RunFrames(m, 2);
            if (!RanOrSaidWhy(outcome.run, 2)) __builtin_trap();
            return outcome;
        }
    }
    std::vector<uint8_t> file = ExactStateFileBytes(m.machine);
    const std::size_t records = file.size();
    file.resize(std::max(records, kExactStateHeaderSize + size));
    std::copy(data, data + size, file.begin() + static_cast<std::ptrdiff_t>(kExactStateHeaderSize));
    load(file, outcome.refusal);  // bytes past the records are taken only as a media record
    file.resize(records);
    ExactBoard board{};
    std::memcpy(&board, file.data() + kExactStateHeaderSize, sizeof board);
    BringIntoRange(board, model);
    if (!ExactBoardValid(board, model)) __builtin_trap();
    std::memcpy(file.data() + kExactStateHeaderSize, &board, sizeof board);
    std::string refusal;
    if (load(file, refusal) != records) __builtin_trap();
    // The board's and the processor's records as filed (memory's banking is
    // decoded again from the port and the cartridge's lines).
    const std::size_t filed = kExactStateHeaderSize + sizeof(ExactBoard) + sizeof(CpuState);
    const std::vector<uint8_t> loaded = ExactStateFileBytes(m.machine);
    outcome.loadedAsFiled = std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(filed), loaded.begin());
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
