// Typing the clipboard: character translation, the queued events and their
// pace of one per frame.
#include <gtest/gtest.h>

#include <vector>

#include "app/emulator.h"
#include "app/app.h"
#include "app/recent_files.h"
#include "core/driver.h"
#include "app/status_message.h"
#include "input/input.h"
#include "tests/support/test_machine.h"

namespace {

constexpr int64_t kFrame = 20280;

struct PasteFixture : ::testing::Test {
    TestMachine t{""};
    Emulator& m = *t;

    void SetUp() override {
        ResetInputState(m.machine.input);
        ResetHostKeyboard(m.keyboard);
    }
    std::vector<std::pair<int, int>> Queue() const {
        std::vector<std::pair<int, int>> events;
        for (const PasteEvent& e : m.keyboard.pasteQueue) events.emplace_back(e.action, e.code);
        return events;
    }
    bool Held(int code) const {
        return (m.machine.input.matrix.keyColumns[code >> 4] & (1 << (code & 7))) == 0;
    }
};

using Events = std::vector<std::pair<int, int>>;

struct PasteCase {
    const char* name;
    std::u16string text;
    Events events;
};

class Translation : public PasteFixture, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(Translation, QueuesTheKeysOfEachCharacter) {
    t.host.clipboard = GetParam().text;
    PasteClipboard(m);
    EXPECT_EQ(Queue(), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Translation,
    ::testing::Values(
        PasteCase{"LowerCase", u"a", {{1, 18}, {0, 18}}},
        PasteCase{"UpperCase", u"A", {{1, 18}, {0, 18}}},
        PasteCase{"ShiftedCharacter", u"#", {{1, 23}, {1, 16}, {0, 16}, {0, 23}}},
        PasteCase{"LineBreakIsOneReturn", u"\r\n", {{1, 1}, {0, 1}}},
        PasteCase{"Question", u"?", {{1, 23}, {1, 103}, {0, 103}, {0, 23}}},
        PasteCase{"DoubleQuote", u"\"", {{1, 23}, {1, 115}, {0, 115}, {0, 23}}},
        PasteCase{"Pound", u"\u00A3", {{1, 96}, {0, 96}}},
        PasteCase{"UnderscoreIsLeftArrow", u"_", {{1, 113}, {0, 113}}},
        // The C64's own characters as Unicode has them: the two arrow keys,
        // and pi (SHIFT + up arrow), small or as the host upper-cased it.
        PasteCase{"LeftArrow", u"\u2190", {{1, 113}, {0, 113}}},
        PasteCase{"UpArrow", u"\u2191", {{1, 102}, {0, 102}}},
        PasteCase{"Pi", u"\u03C0", {{1, 23}, {1, 102}, {0, 102}, {0, 23}}},
        PasteCase{"CapitalPi", u"\u03A0", {{1, 23}, {1, 102}, {0, 102}, {0, 23}}},
        PasteCase{"LowByteOfWideCharacter", u"\u0141", {{1, 18}, {0, 18}}},
        // The host upper-cases beyond Latin-1 too: l with stroke becomes
        // U+0141 and types A (its own low byte would name B).
        PasteCase{"UpperCasedBeyondLatin1", u"\u0142", {{1, 18}, {0, 18}}},
        PasteCase{"BraceTypesNothing", u"{", {}},
        PasteCase{"AccentedLettersTypeNothing", u"\u00E9\u00E4\u00FF", {}},
        PasteCase{"SurrogatePairTypesNothing", u"\U0001F600", {}},
        PasteCase{"Empty", u"", {}},
        PasteCase{"Mixed", u"1{ b", {{1, 112}, {0, 112}, {1, 116}, {0, 116}, {1, 52}, {0, 52}}}),
    [](const auto& c) { return std::string(c.param.name); });

// What a paste could not type is named in the status bar, each character
// once, in the order met, as the host upper-cased it; a host line break's
// carriage return is no such character. A paste that types everything leaves the status bar alone.
TEST_F(PasteFixture, TheStatusBarNamesWhatCouldNotBeTyped) {
    const struct {
        std::u16string text;
        const char* status;
    } cases[] = {
        {u"10 PRINT \"\u00A3\u2190\u2191\u03C0\"\r\n", "-"},
        {u"A{B}C{\u00E9\t\U0001F600\U0001F600~", "Paste could not type: { } \xC3\x89 U+0009 \xF0\x9F\x98\x80 ~"},
        {u"\u00E4\u00FF\u2192", "Paste could not type: \xC3\x84 \xC5\xB8 \xE2\x86\x92"},
        {u"{|}~`^\\\u00C0\u00C1\u00C2\u00C3\u00C4", "Paste could not type: { | } ~ ` ^ \\ \xC3\x80 \xC3\x81 \xC3\x82 ..."},
    };
    for (const auto& c : cases) {
        SetStatusMessage(m, "-");
        t.host.clipboard = c.text;
        PasteClipboard(m);
        EXPECT_EQ(t.host.statusText[0], c.status);
        CancelPaste(m.keyboard, m.machine.input);
    }
}

// The characters the keys print, each typed by its own key: every printable
// ASCII character either has a key or is one of those the keyboard lacks.
TEST_F(PasteFixture, PrintableAsciiWithoutAKeyIsExactlyTheKnownSet) {
    std::vector<char> missing;
    for (char c = 32; c < 127; ++c) {
        if (m.keyboard.charToKey[c >= 'a' && c <= 'z' ? c - 32 : c] < 0) missing.push_back(c);
    }
    EXPECT_EQ(std::string(missing.begin(), missing.end()), "\\^`{|}~");
}

TEST_F(PasteFixture, OneEventPerFrameAndNoneWithinAThousandCycles) {
    t.host.clipboard = u"#";
    PasteClipboard(m);
    int64_t now = 6;  // just after power-on: the deadline 0 has passed
    PasteStep(m.keyboard, m.machine.input, now);
    EXPECT_TRUE(Held(23));
    EXPECT_FALSE(Held(16));
    PasteStep(m.keyboard, m.machine.input, now + 1000);
    EXPECT_FALSE(Held(16)) << "not before the deadline";
    now += 1000 + kFrame;
    PasteStep(m.keyboard, m.machine.input, now);
    EXPECT_TRUE(Held(16));
    now += kFrame;
    PasteStep(m.keyboard, m.machine.input, now);
    EXPECT_FALSE(Held(16));
    EXPECT_TRUE(Held(23));
    now += kFrame;
    PasteStep(m.keyboard, m.machine.input, now);
    EXPECT_FALSE(Held(23));
    EXPECT_TRUE(m.keyboard.pasteQueue.empty());
    // With every key let go, CIA1 presents the reset's device again.
    EXPECT_EQ(m.machine.input.matrix.activeDevice, kInputJoystickPort1);
    EXPECT_EQ(m.keyboard.pasteDeadline, now + 1000);
}

// The counter comes from a state file and may stand anywhere in its range;
// the deadline counts on modulo 2^64, and a counter a load set back does not
// hold the paste up.
TEST_F(PasteFixture, DeadlineCountsOnPastTheEndOfTheCounterRange) {
    t.host.clipboard = u"ab";
    PasteClipboard(m);
    int64_t now = INT64_MAX - 500;
    PasteStep(m.keyboard, m.machine.input, now);
    EXPECT_TRUE(Held(18));
    EXPECT_EQ(m.keyboard.pasteDeadline, INT64_MIN + 499);
    PasteStep(m.keyboard, m.machine.input, INT64_MIN + 499);
    EXPECT_TRUE(Held(18)) << "not before the deadline";
    PasteStep(m.keyboard, m.machine.input, INT64_MIN + 500 + kFrame);
    EXPECT_FALSE(Held(18));
    PasteStep(m.keyboard, m.machine.input, 100);  // set back
    EXPECT_TRUE(Held(52));
}

// One paste takes at most 64 Ki characters, and the queue never holds more
// than the events of that many shifted characters; the status bar says
// when text was cut.
TEST_F(PasteFixture, LongClipboardIsCutAndSaysSo) {
    t.host.clipboard = std::u16string(70000, u'a');
    PasteClipboard(m);
    EXPECT_EQ(m.keyboard.pasteQueue.size(), 2 * kPasteTextLimit);
    EXPECT_EQ(t.host.statusText[0], "Paste cut after 65536 of 70000 characters");

    t.host.clipboard = std::u16string(65536, u'#');
    PasteClipboard(m);
    EXPECT_EQ(t.host.statusText[0], "Paste cut after 32768 of 65536 characters");
    EXPECT_EQ(m.keyboard.pasteQueue.size(), kPasteQueueLimit);
    t.host.clipboard = u"a";
    PasteClipboard(m);
    EXPECT_EQ(t.host.statusText[0], "Paste cut after 0 of 1 characters");
    EXPECT_EQ(m.keyboard.pasteQueue.size(), kPasteQueueLimit);

    SetStatusMessage(m, "before");
    m.keyboard.pasteQueue.clear();
    t.host.clipboard = std::u16string(kPasteTextLimit, u'a');
    PasteClipboard(m);
    EXPECT_EQ(t.host.statusText[0], "before") << "a paste at the limit is whole";
}

// Escape half-way through a shifted character empties the queue and lets go
// of the SHIFT the paste was holding; a SHIFT the user holds stays.
TEST_F(PasteFixture, EscapeReleasesEveryKeyThePastePressed) {
    ASSERT_TRUE(OpenMainWindow(m));
    t.host.clipboard = u"#(";
    PasteClipboard(m);
    PasteStep(m.keyboard, m.machine.input, 20000);  // SHIFT
    PasteStep(m.keyboard, m.machine.input, 40000);  // 3
    EXPECT_TRUE(Held(23));
    EXPECT_TRUE(Held(16));
    t.host.PressKey(1);  // Escape
    PollKeyboard(m);
    EXPECT_TRUE(m.keyboard.pasteQueue.empty());
    EXPECT_FALSE(Held(23));
    EXPECT_FALSE(Held(16));
    EXPECT_TRUE(Held(119)) << "Escape is RUN/STOP";

    t.host.ReleaseKey(1);
    t.host.PressKey(54);  // right SHIFT, held by the user
    PollKeyboard(m);
    PasteClipboard(m);
    PasteStep(m.keyboard, m.machine.input, 60000);
    t.host.PressKey(1);
    PollKeyboard(m);
    EXPECT_FALSE(Held(23));
    EXPECT_TRUE(Held(100));
}

TEST_F(PasteFixture, ASecondPasteAppendsAndAutostartQueuesRun) {
    t.host.clipboard = u"a";
    PasteClipboard(m);
    for (uint16_t key : {33, 54, 71, 1}) QueueKey(m.keyboard, key);
    EXPECT_EQ(Queue(), (Events{{1, 18}, {0, 18}, {1, 33}, {0, 33}, {1, 54}, {0, 54}, {1, 71},
                               {0, 71}, {1, 1}, {0, 1}}));
}

}  // namespace
