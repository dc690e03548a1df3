// The driver: what one machine step advances, power-on, and the run loop's
// error dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/emulator.h"
#include "app/app.h"
#include "core/driver.h"
#include "core/board.h"
#include "core/memory.h"
#include "core/sound.h"
#include "tests/support/test_machine.h"

namespace {

// Puts `code` at $C000 and points the processor at it.
void Program(Emulator& m, std::initializer_list<uint8_t> code) {
    uint16_t a = 0xC000;
    for (uint8_t byte : code) PokeRam(m.machine, a++, byte);
    m.machine.cpu.PC = 0xC000;
}

// One instruction, and the frame end after it when the frame ended there.
bool StepWithFrameEnd(Emulator& m) {
    if (!MachineStep(m.machine)) return false;
    if (m.machine.vicBus.frameEnded) {
        m.machine.vicBus.frameEnded = 0;
        EndFrame(m);
    }
    return (m.machine.runFlags & kRunError) == 0;
}

// A powered-on machine whose CIA1 timer A runs from a large latch, so its
// counter shows how far the timers were advanced.
void PowerOnWithRunningTimer(Emulator& m) {
    ASSERT_TRUE(PowerOn(m));
    WriteMemory(m.machine, 0xDC04, 0x00);
    WriteMemory(m.machine, 0xDC05, 0x40);
    WriteMemory(m.machine, 0xDC0E, 0x11);
}

TEST(MachineStep, AnInstructionOfNCyclesStepsEveryChipNTimes) {
    TestMachine t{""};
    Emulator& m = *t;
    PowerOnWithRunningTimer(m);
    Program(m, {0xEA, 0xAD, 0x00, 0xC0, 0xEA});  // NOP (2), LDA $C000 (4), NOP (2)
    for (const int cycles : {2, 4, 2}) {
        const int64_t cycleBefore = m.machine.cpu.cycleCounter;
        const int vicBefore = m.machine.vic.cycle;
        const int timerBefore = m.machine.cia1.timerA.counter;
        ASSERT_TRUE(MachineStep(m.machine));
        EXPECT_EQ(m.machine.cpu.cycleCounter - cycleBefore, cycles);
        EXPECT_EQ((m.machine.vic.cycle - vicBefore + 65) % 65, cycles) << "the VIC-II's cycle runs 1-65";
        EXPECT_EQ(timerBefore - m.machine.cia1.timerA.counter, cycles);
    }
}

// The frame's samples are made at its end: a device that refuses them
// raises the emulation error there, and that step reports the failure.
TEST(MachineStep, AnAudioFailureRaisesTheErrorAtTheFrameEnd) {
    TestMachine t{""};
    Emulator& m = *t;
    PowerOnWithRunningTimer(m);
    Program(m, {0x4C, 0x00, 0xC0});  // JMP $C000
    t.audio.failQueue = true;
    t.audio.error = "device gone";
    bool failed = false;
    for (int frame = 0; frame < 10 && !failed; ++frame) failed = !RunOneFrame(m);
    ASSERT_TRUE(failed);
    EXPECT_EQ(m.machine.runFlags & kRunError, kRunError);
    EXPECT_EQ(m.machine.errorText, "SID: device gone");
    EXPECT_EQ(m.machine.audioOutput.owedCycles, 0) << "the chip is still brought up to date";
}

// With sound off the SID is clocked only when a program looks at it (or
// after a second), silently and by jumps while quiet; with sound on, at
// every frame end through the audio output. The machine must come out the
// same either way: the same records after every instruction, the same
// memory, picture and SID (but for its sample buffer) at every frame end.
TEST(MachineStep, SoundOffRunsTheMachineExactlyAsSoundOn) {
    TestMachine quiet;
    TestMachine clocked;
    quiet->front.settings.soundOn = 0;
    clocked->front.settings.soundOn = 1;
    quiet->front.settings.vsyncOn = clocked->front.settings.vsyncOn = 1;
    ASSERT_TRUE(PowerOn(*quiet));
    ASSERT_TRUE(PowerOn(*clocked));
    Emulator& a = *quiet;
    Emulator& b = *clocked;
    // A tune of sorts on the free ROMs' READY screen: voice 3 noise, voice 1
    // a gated sawtooth through the filter.
    const std::pair<uint16_t, uint8_t> writes[] = {{0xD418, 0x1F}, {0xD417, 0xF1}, {0xD416, 0x40},
                                                   {0xD401, 0x12}, {0xD405, 0x22}, {0xD406, 0xA4},
                                                   {0xD404, 0x21}, {0xD40F, 0xFF}, {0xD412, 0x80}};
    // Far enough for the free ROMs to clear the screen and print READY.
    while (a.front.framesEnded < 40) {
        const uint64_t frames = a.front.framesEnded;
        ASSERT_TRUE(StepWithFrameEnd(a));
        ASSERT_TRUE(StepWithFrameEnd(b));
        ASSERT_EQ(std::memcmp(&a.machine.cpu, &b.machine.cpu, sizeof a.machine.cpu), 0) << "cycle " << int64_t{a.machine.cpu.cycleCounter};
        ASSERT_EQ(std::memcmp(&a.machine.vic, &b.machine.vic, sizeof a.machine.vic), 0) << "cycle " << int64_t{a.machine.cpu.cycleCounter};
        ASSERT_EQ(std::memcmp(&a.machine.cia1, &b.machine.cia1, sizeof a.machine.cia1), 0) << "cycle " << int64_t{a.machine.cpu.cycleCounter};
        ASSERT_EQ(std::memcmp(&a.machine.cia2, &b.machine.cia2, sizeof a.machine.cia2), 0) << "cycle " << int64_t{a.machine.cpu.cycleCounter};
        if (a.front.framesEnded != frames) {
            ASSERT_EQ(b.front.framesEnded, a.front.framesEnded);
            if (a.front.framesEnded == 25) {
                for (auto [address, value] : writes) {
                    WriteMemory(a.machine, address, value);
                    WriteMemory(b.machine, address, value);
                }
            }
            ASSERT_EQ(std::memcmp(&a.machine.memory, &b.machine.memory, sizeof a.machine.memory), 0) << "frame " << frames;
            ASSERT_EQ(quiet.host.screen, clocked.host.screen) << "frame " << frames;
            CatchUpSid(a.machine);
            CatchUpSid(b.machine);
            std::memcpy(a.machine.sid.sampleBuffer, b.machine.sid.sampleBuffer, sizeof a.machine.sid.sampleBuffer);
            ASSERT_EQ(std::memcmp(&a.machine.sid, &b.machine.sid, sizeof a.machine.sid), 0) << "frame " << frames;
        }
    }
    EXPECT_GT(clocked.audio.queueCalls, 0) << "the sound was heard on one side";
    EXPECT_EQ(quiet.audio.queueCalls, 0);
}

TEST(PowerOn, StartsFromTheResetVectorWithTheReadyMessage) {
    TestMachine t;
    Emulator& m = *t;
    m.machine.runFlags = kRunError | kRunQuit;
    ASSERT_TRUE(PowerOn(m));
    EXPECT_EQ(m.machine.runFlags, 0u);
    EXPECT_EQ(m.machine.cpu.PC, m.machine.memory.kernalRom[0x1FFC] | m.machine.memory.kernalRom[0x1FFD] << 8);
    EXPECT_EQ(m.machine.cpu.SP, 0);
    EXPECT_EQ(m.machine.cpu.I, 0);
    EXPECT_EQ(m.machine.cpu.B, 1);
    EXPECT_EQ(int64_t{m.machine.cpu.cycleCounter}, 6);
    EXPECT_EQ(m.machine.memory.ram[0], 0x00) << "the reset makes every port line an input";
    EXPECT_EQ(m.machine.memory.ram[1], 0x17);
    EXPECT_EQ(t.host.statusText[0], "*ready*");
    EXPECT_EQ(t.audio.opens, 1);
    EXPECT_TRUE(t.audio.open);
}

// A KERNAL image that jams at once: reset vector $E000, KIL there.
class JammingRom : public ::testing::Test {
protected:
    std::filesystem::path folder;
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tovik-jam-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder);
        std::string kernal(8192, '\0');
        kernal[0] = '\x02';
        kernal[0x1FFC] = '\x00';
        kernal[0x1FFD] = '\xE0';
        std::ofstream(folder / kKernalRomFile, std::ios::binary) << kernal;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(JammingRom, ErrorDialogOffersARestartAndNoEndsTheProgram) {
    TestMachine t{folder.string() + "/"};
    t.host.messageAnswers = {MessageResult::Yes, MessageResult::No};
    EXPECT_EQ(RunLoop(*t), 1) << "ended by an error: not a success";
    ASSERT_EQ(t.host.messages.size(), 2u);
    for (const auto& message : t.host.messages) {
        EXPECT_EQ(message.title, "Error");
        EXPECT_EQ(message.text, "CPU: Jam occured.\nRestart?");
        EXPECT_EQ(message.buttons, MessageButtons::YesNo);
        EXPECT_TRUE(message.errorIcon);
    }
    EXPECT_EQ(t.audio.opens, 2) << "Yes powers the machine on again";
    EXPECT_FALSE(t.audio.open) << "the audio output is closed at shutdown";
    EXPECT_TRUE(t.host.shutDown);
    EXPECT_EQ(t->machine.runFlags, kRunError | kRunQuit);
}

}  // namespace
