// The driver: what one machine step advances, power-on, and the run loop's
// error dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/driver.h"
#include "core/memory.h"
#include "tests/support/test_machine.h"

namespace {

// Puts `code` at $C000 and points the processor at it.
void Program(Machine& m, std::initializer_list<uint8_t> code) {
    uint16_t a = 0xC000;
    for (uint8_t byte : code) PokeRam(m, a++, byte);
    m.cpu.PC = 0xC000;
}

// A powered-on machine whose CIA1 timer A runs from a large latch, so its
// counter shows how far the timers were advanced.
void PowerOnWithRunningTimer(Machine& m) {
    ASSERT_TRUE(PowerOn(m));
    WriteMemory(m, 0xDC04, 0x00);
    WriteMemory(m, 0xDC05, 0x40);
    WriteMemory(m, 0xDC0E, 0x11);
}

TEST(MachineStep, AnInstructionOfNCyclesStepsEveryChipNTimes) {
    TestMachine t{""};
    Machine& m = *t;
    PowerOnWithRunningTimer(m);
    Program(m, {0xEA, 0xAD, 0x00, 0xC0, 0xEA});  // NOP (2), LDA $C000 (4), NOP (2)
    for (const int cycles : {2, 4, 2}) {
        const int64_t cycleBefore = m.cpu.cycleCounter;
        const int vicBefore = m.vic.cycle;
        const int timerBefore = m.cia1.timerA.counter;
        ASSERT_TRUE(MachineStep(m));
        EXPECT_EQ(m.cpu.cycleCounter - cycleBefore, cycles);
        EXPECT_EQ((m.vic.cycle - vicBefore + 65) % 65, cycles) << "the VIC-II's cycle runs 1-65";
        EXPECT_EQ(timerBefore - m.cia1.timerA.counter, cycles);
    }
}

TEST(MachineStep, AnAudioFailureEndsTheStepBeforeTheVicAndTimers) {
    TestMachine t{""};
    Machine& m = *t;
    PowerOnWithRunningTimer(m);
    Program(m, {0xEA});
    // The next SID clock completes a buffer, and the device refuses it.
    m.audioOutput.sampleIndex = 511;
    m.audioOutput.decimationCounter = m.sid.cyclesPerSample - 1;
    t.audio.failQueue = true;
    t.audio.error = "device gone";
    const VicState vicBefore = m.vic;
    const uint16_t timerBefore = m.cia1.timerA.counter;
    EXPECT_FALSE(MachineStep(m));
    EXPECT_EQ(m.runFlags & kRunError, kRunError);
    EXPECT_EQ(m.errorText, "SID: device gone");
    EXPECT_EQ(m.vic.cycle, vicBefore.cycle) << "the SID step comes first in each cycle";
    EXPECT_EQ(m.cia1.timerA.counter, timerBefore);
}

// With sound off the SID's step does nothing, and the VIC-II takes each
// instruction's cycles in a row. The machine must come out exactly as when
// the SID is clocked and every cycle is stepped one by one: the same records
// after every instruction, the same memory and picture at every frame end.
TEST(MachineStep, SoundOffRunsTheMachineExactlyAsSoundOn) {
    TestMachine quiet;
    TestMachine clocked;
    quiet->front.settings.soundOn = 0;
    clocked->front.settings.soundOn = 1;
    quiet->front.settings.vsyncOn = clocked->front.settings.vsyncOn = 1;
    ASSERT_TRUE(PowerOn(*quiet));
    ASSERT_TRUE(PowerOn(*clocked));
    Machine& a = *quiet;
    Machine& b = *clocked;
    // Far enough for the free ROMs to clear the screen and print READY.
    while (a.front.framesEnded < 20) {
        const uint64_t frames = a.front.framesEnded;
        ASSERT_TRUE(MachineStep(a));
        ASSERT_TRUE(MachineStep(b));
        ASSERT_EQ(std::memcmp(&a.cpu, &b.cpu, sizeof a.cpu), 0) << "cycle " << int64_t{a.cpu.cycleCounter};
        ASSERT_EQ(std::memcmp(&a.vic, &b.vic, sizeof a.vic), 0) << "cycle " << int64_t{a.cpu.cycleCounter};
        ASSERT_EQ(std::memcmp(&a.cia1, &b.cia1, sizeof a.cia1), 0) << "cycle " << int64_t{a.cpu.cycleCounter};
        ASSERT_EQ(std::memcmp(&a.cia2, &b.cia2, sizeof a.cia2), 0) << "cycle " << int64_t{a.cpu.cycleCounter};
        if (a.front.framesEnded != frames) {
            ASSERT_EQ(b.front.framesEnded, a.front.framesEnded);
            ASSERT_EQ(std::memcmp(&a.memory, &b.memory, sizeof a.memory), 0) << "frame " << frames;
            ASSERT_EQ(quiet.host.screen, clocked.host.screen) << "frame " << frames;
        }
    }
    EXPECT_GT(clocked.audio.queueCalls, 0) << "the SID really ran on one side";
    EXPECT_EQ(quiet.audio.queueCalls, 0);
}

TEST(PowerOn, StartsFromTheResetVectorWithTheReadyMessage) {
    TestMachine t;
    Machine& m = *t;
    m.runFlags = kRunError | kRunQuit;
    ASSERT_TRUE(PowerOn(m));
    EXPECT_EQ(m.runFlags, 0u);
    EXPECT_EQ(m.cpu.PC, m.memory.kernalRom[0x1FFC] | m.memory.kernalRom[0x1FFD] << 8);
    EXPECT_EQ(m.cpu.SP, 0);
    EXPECT_EQ(m.cpu.I, 0);
    EXPECT_EQ(m.cpu.B, 1);
    EXPECT_EQ(int64_t{m.cpu.cycleCounter}, 6);
    EXPECT_EQ(m.memory.ram[1], 0x37);
    EXPECT_EQ(t.host.statusText[0], "*ready*");
    EXPECT_EQ(t.audio.opens, 1);
    EXPECT_TRUE(t.audio.open);
}

TEST(PowerOn, AnAudioDeviceThatWontOpenEndsTheProgram) {
    for (const auto& [result, title] :
         {std::pair{AudioOpenResult::InitFailed, "SDL_Init"},
          std::pair{AudioOpenResult::OpenFailed, "SDL_OpenAudioDevice"}}) {
        TestMachine t{""};
        t.audio.openResult = result;
        t.audio.error = "no device";
        EXPECT_EQ(RunLoop(*t), 1);
        ASSERT_EQ(t.host.messages.size(), 1u);
        EXPECT_EQ(t.host.messages[0].title, title);
        EXPECT_EQ(t.host.messages[0].text, "no device");
        EXPECT_EQ(t.host.messages[0].buttons, MessageButtons::Ok);
        EXPECT_TRUE(t.host.shutDown);
    }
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
    EXPECT_EQ(RunLoop(*t), 0);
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
    EXPECT_EQ(t->runFlags, kRunError | kRunQuit);
}

}  // namespace
