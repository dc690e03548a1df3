// A loaded save state can hold any bytes: the SID and its audio output must
// stay inside their tables and buffers, never divide by zero and keep their
// counters in range whatever the record says.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "app/audio_feed.h"
#include "tests/support/scripted_host.h"
#include "sid/audio_output.h"
#include "tests/sid/sid_fixture.h"

namespace {

// Adds a scripted audio device and its output buffer to the SID fixture. The base SetUp runs
// first, then the output record is put into its starting state, so a test spoils only the fields
// it picks.
struct HostileState : SidFixture {
    ScriptedAudio device;
    AudioOutput out;

    void SetUp() override {
        SidFixture::SetUp();
        ResetAudioOutput(out);
    }
};

// Every field of the record at its most awkward values.
void Corrupt(SidState& sid, uint32_t seed) {
    const int32_t wild[] = {INT32_MIN, -1, 0x7FFFFFFF, 0x1000000, 0xFFFFFF, 0x800000};
    // Since 7 % 6 is 1, consecutive i take consecutive entries, so neighbouring fields get
    // different values: seed 4 with i = 3 gives 25 % 6 = 1, which is -1. Six consecutive seeds put
    // each wild value in each picked field once.
    auto pick = [&](int i) { return wild[(seed + static_cast<uint32_t>(i) * 7) % 6]; };
    for (int v = 0; v < 3; ++v) {
        sid.phase[v] = pick(v);
        sid.previousPhase[v] = pick(v + 1);
        sid.noiseRegister[v] = pick(v + 2);
        // Above the 15-bit range (0x7FFF) that the range test expects to find again after
        // clocking.
        sid.rateCounter[v] = 0xFFFF;
        sid.lastOutput[v] = 0xFFFF;
        sid.envelopeState[v] = static_cast<uint8_t>(seed * 37 + v);
        sid.expCounter[v] = 0xFF;
        sid.envelopeLevel[v] = static_cast<uint8_t>(seed * 91 + v);
    }
    sid.ringSource = pick(3);
    sid.syncFlag = static_cast<uint8_t>(seed);
    sid.lowPass = pick(4);
    sid.bandPass = pick(5);
    sid.cutoffCoefficient = pick(6);
    sid.resonanceCoefficient = pick(7);
    sid.filterCountdown = static_cast<uint8_t>(seed * 13);
}

TEST_F(HostileState, EveryControlValueWithWildFieldsStaysInRange) {
    for (int control = 0; control < 256; ++control) {
        // The record is spoiled before the writes, so the register writes meet the wild fields
        // too, not just the clocking.
        Corrupt(sid, static_cast<uint32_t>(control));
        for (int v = 0; v < 3; ++v) {
            Write(v * 7 + 0, 0xFF);
            Write(v * 7 + 1, 0xFF);
            Write(v * 7 + 2, static_cast<uint8_t>(control));
            Write(v * 7 + 3, 0xFF);
            Write(v * 7 + 4, static_cast<uint8_t>(control));
            Write(v * 7 + 5, static_cast<uint8_t>(control * 3));
            Write(v * 7 + 6, static_cast<uint8_t>(control * 5));
        }
        Write(21, 0xFF);
        Write(22, static_cast<uint8_t>(control));
        Write(23, static_cast<uint8_t>(control));
        // Volume stays at 15 while the upper four bits follow the control value.
        Write(24, static_cast<uint8_t>(control | 0x0F));
        for (int i = 0; i < 300; ++i) {
            const int16_t s = SidClock(sid, tables);
            // Only the lower bound needs a check: an int16_t cannot exceed 32767, but it could
            // hold -32768, which the symmetric clamp excludes.
            ASSERT_GE(s, -32767);
        }
        for (int v = 0; v < 3; ++v) {
            // The unary plus hands the macro a copy of the value instead of a reference to the
            // field.
            ASSERT_GE(+sid.phase[v], 0);
            ASSERT_LE(+sid.phase[v], 0xFFFFFF);
            ASSERT_LE(+sid.rateCounter[v], 0x7FFF);
            // The noise range is checked only with noise selected and the test bit clear, so for
            // 0x81 but not 0x88 or 0x41. The unsigned cast makes a negative register fail as a
            // huge number.
            if ((control & 0x88) == 0x80) {
                ASSERT_LE(static_cast<uint32_t>(+sid.noiseRegister[v]), 0x7FFFFFu);
            }
        }
        ASSERT_TRUE(+sid.ringSource == 0 || +sid.ringSource == 0x800000);
        ASSERT_LE(sid.syncFlag, 1);
    }
}

// cyclesPerSample only paces the filter's coefficient updates now: whatever
// a loaded state holds there, the samples keep the nominal period.
TEST_F(HostileState, OddSamplePeriodsLeaveTheOutputAlone) {
    const int32_t periods[] = {0, -1, -43, INT32_MIN, 1, 2, INT32_MAX};
    for (int32_t period : periods) {
        SidReset(sid);
        ASSERT_EQ(OpenAudio(device, out), AudioOpenResult::Ok);
        // Set after the reset and the opening, so neither can overwrite the odd period.
        sid.cyclesPerSample = period;
        int64_t cycles = 512 * 46;
        ASSERT_TRUE(SidHear(sid, tables, out, cycles));
        ASSERT_TRUE(FeedAudioDevice(device, out));
        EXPECT_EQ(device.queueCalls, 1) << period;
        // The device serves all the passes, so its count is cleared to keep the expected 1 per
        // period.
        device.queueCalls = 0;
    }
}

TEST_F(HostileState, OutOfRangeBufferIndexIsBroughtBack) {
    // Just below the range, far above it, and both ends of int; 0 to 511 is what must come back.
    for (int index : {-5, INT_MAX, INT_MIN, 100000}) {
        out.sampleIndex = index;
        int64_t cycles = 100;
        ASSERT_TRUE(SidHear(sid, tables, out, cycles));
        ASSERT_TRUE(FeedAudioDevice(device, out));
        EXPECT_GE(out.sampleIndex, 0);
        EXPECT_LE(out.sampleIndex, 511);
    }
}

}  // namespace
