// The exact SID's output and record: samples played by volume writes (loud
// on the 6581, much quieter on the 8580), the filter's modes, a copied
// record continuing byte for byte, and a record of arbitrary bytes clocked
// safely.
#include <algorithm>
#include <cstring>
#include <random>

#include "exact_sid_fixture.h"

namespace {

// $D418 toggled between 15 and 0 every 123 cycles (a 4 kHz square), no
// voice gated: the mixer's DC offset times the volume is the sample.
int PeakToPeakOfVolumeWrites(uint8_t model) {
    ExactSid chip(model);
    int low = 32767, high = -32768;
    for (int half = 0; half < 400; ++half) {
        chip.Write(24, half & 1 ? 0x00 : 0x0F);
        for (int n = 0; n < 123; ++n) {
            const int16_t sample = chip.Clock();
            if (half >= 200) {
                low = std::min<int>(low, sample);
                high = std::max<int>(high, sample);
            }
        }
    }
    return high - low;
}

TEST(ExactSidOutput, VolumeWritesPlaySamples) {
    const int mos6581 = PeakToPeakOfVolumeWrites(kSidModel6581);
    const int mos8580 = PeakToPeakOfVolumeWrites(kSidModel8580);
    EXPECT_GT(mos6581, 8000) << "a loud square on the 6581";
    EXPECT_GT(mos8580, 0);
    EXPECT_LT(mos8580 * 10, mos6581) << "much quieter on the 8580";
    // With the volume held the output stage's high-pass takes the offset away.
    ExactSid still(kSidModel6581);
    still.Write(24, 0x0F);
    still.Clock(985248);
    EXPECT_LT(std::abs(still.Clock()), 50);
}

// A sawtooth through the low-pass at its lowest cut-off loses most of its
// level; through the band-pass at the top less so; with no mode bit set a
// voice routed to the filter is silent.
TEST(ExactSidOutput, FilterModesShapeTheVoice) {
    for (uint8_t model : {kSidModel6581, kSidModel8580}) {
        auto level = [model](uint8_t routing, uint8_t mode, uint8_t cutoffHigh) {
            ExactSid chip(model);
            chip.Write16(0, 0x2000);
            chip.Write(6, 0xF0);
            chip.Write(22, cutoffHigh);
            chip.Write(23, routing);
            chip.Write(24, static_cast<uint8_t>(mode | 0x0F));
            chip.Write(4, 0x21);
            chip.Clock(40000);
            int low = 32767, high = -32768;
            for (int n = 0; n < 20000; ++n) {
                const int16_t s = chip.Clock();
                low = std::min<int>(low, s);
                high = std::max<int>(high, s);
            }
            return high - low;
        };
        const int direct = level(0x00, 0x00, 0x00);
        EXPECT_GT(direct, 10000);
        EXPECT_LT(level(0x01, 0x10, 0x00) * 4, direct) << "low-pass at the bottom, model " << int{model};
        EXPECT_LT(level(0x01, 0x00, 0xFF) * 50, direct) << "routed, no mode: silent (the output stage still settling)";
        EXPECT_GT(level(0x01, 0x10, 0xFF) * 2, direct) << "low-pass wide open";
    }
}

// A copied record and the original run on in lockstep: the same samples and
// the same bytes after every stretch, with all three voices, sync, ring,
// noise and the filter busy.
TEST(ExactSidState, CopiedRecordContinuesByteForByte) {
    for (uint8_t model : {kSidModel6581, kSidModel8580}) {
        ExactSid a(model);
        const uint8_t setup[][2] = {{0, 0x31},  {1, 0x1C}, {2, 0x00}, {3, 0x08}, {5, 0x29}, {6, 0xA8}, {4, 0x41},
                                    {7, 0x10},  {8, 0x0B}, {12, 0x13}, {13, 0x77}, {11, 0x81}, {14, 0x44}, {15, 0x05},
                                    {19, 0x00}, {20, 0xF0}, {18, 0x17}, {21, 0x05}, {22, 0x40}, {23, 0xF3}, {24, 0x3F}};
        for (const auto& w : setup) a.Write(w[0], w[1]);
        a.Clock(30000);
        ExactSid b(model);
        std::memcpy(&b.sid, &a.sid, sizeof a.sid);
        for (int stretch = 0; stretch < 20; ++stretch) {
            for (int n = 0; n < 5000; ++n) ASSERT_EQ(a.Clock(), b.Clock());
            a.Write(4, stretch & 1 ? 0x41 : 0x40);
            b.Write(4, stretch & 1 ? 0x41 : 0x40);
            ASSERT_EQ(std::memcmp(&a.sid, &b.sid, sizeof a.sid), 0) << "after stretch " << stretch;
        }
    }
}

// Any bytes at all in a loaded record: every table index is masked and
// every integrator bounded (run under the sanitizers).
TEST(ExactSidState, ArbitraryRecordIsClockedSafely) {
    std::mt19937 random(30);
    for (uint8_t model : {kSidModel6581, kSidModel8580}) {
        for (int round = 0; round < 20; ++round) {
            ExactSid chip(model);
            auto* bytes = reinterpret_cast<uint8_t*>(&chip.sid);
            for (size_t i = 0; i < sizeof chip.sid; ++i) bytes[i] = round == 0 ? 0xFF : static_cast<uint8_t>(random());
            chip.Clock(3000);
            for (unsigned reg = 0; reg < 32; ++reg) (void)ExactSidRead(chip.sid, reg);
        }
    }
}

}  // namespace
