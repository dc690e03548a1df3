// The whole road of a key on the free ROMs: host key or pasted text, the
// frame-end poll, CIA1's timer interrupt, the KERNAL's keyboard scan through
// $DC00/$DC01 and the screen editor. Guards against any link of that chain
// breaking while every part still passes on its own.
#include <gtest/gtest.h>

#include <string>

#include "app/emulator.h"
#include "app/app.h"
#include "app/recent_files.h"
#include "core/driver.h"
#include "core/memory.h"
#include "tests/support/test_machine.h"

namespace {

struct TypingFixture : ::testing::Test {
    TestMachine t;
    Emulator& m = *t;

    void SetUp() override {
        SKIP_WITHOUT_FREE_ROMS();
        ASSERT_TRUE(PowerOn(m));
        // Until the start-up screen ends in READY. and the cursor waits.
        for (int frames = 0; frames < 300 && Screen().find("READY.") == std::string::npos;
             frames += 5) {
            RunFrames(5);
        }
        RunFrames(5);
        ASSERT_NE(Screen().find("READY."), std::string::npos) << Screen();
    }
    void RunFrames(int frames) {
        for (int i = 0; i < frames && !(m.machine.runFlags & kRunError); ++i) {
            const uint64_t end = m.front.framesEnded + 1;
            while (m.front.framesEnded < end && !(m.machine.runFlags & kRunError)) RunOneFrame(m);
        }
        ASSERT_EQ(m.machine.runFlags & kRunError, 0u) << m.machine.errorText;
    }
    // The 25 screen lines at $0400 as text: screen codes 1-26 as letters,
    // 31 (the left arrow) as the underscore that types it.
    std::string Screen() {
        std::string text;
        for (int i = 0; i < 1000; ++i) {
            const uint8_t code = ReadMemory(m.machine, static_cast<uint16_t>(0x0400 + i)) & 0x7F;
            char c = '.';
            if (code >= 1 && code <= 26) c = static_cast<char>('A' + code - 1);
            if (code >= 32 && code < 64) c = static_cast<char>(code);
            if (code == 31) c = '_';
            text += c;
            if (i % 40 == 39) text += '\n';
        }
        return text;
    }
};

TEST_F(TypingFixture, PastedLineIsExecutedByBasic) {
    t.host.clipboard = u"print \"6#7_\"\r\n";
    PasteClipboard(m);
    RunFrames(80);
    EXPECT_NE(Screen().find("\n6#7_ "), std::string::npos) << Screen();
}

TEST_F(TypingFixture, HostKeysTypeOnTheScreen) {
    for (int scanCode : {35, 23, 35}) {  // H I H
        t.host.PressKey(scanCode);
        RunFrames(3);
        t.host.ReleaseKey(scanCode);
        RunFrames(3);
    }
    EXPECT_NE(Screen().find("HIH"), std::string::npos) << Screen();
}

}  // namespace
