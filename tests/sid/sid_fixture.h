// A SID on its own: a freshly reset record, the machine's tables and a few
// helpers to poke registers and run cycles.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "sid/sid.h"

// The tables take a few milliseconds to build: share one copy.
inline const SidTables& SharedSidTables() {
    static const std::unique_ptr<SidTables> tables = [] {
        auto t = std::make_unique<SidTables>();
        BuildSidTables(*t);
        return t;
    }();
    return *tables;
}

struct SidFixture : ::testing::Test {
    const SidTables& tables = SharedSidTables();
    SidState sid{};

    void SetUp() override { SidReset(sid); }

    void Write(unsigned reg, uint8_t value) { SidWriteRegister(sid, reg, value); }
    // Runs n cycles and returns the last sample.
    int16_t Clock(int n = 1) {
        int16_t sample = 0;
        for (int i = 0; i < n; ++i) sample = SidClock(sid, tables);
        return sample;
    }
    uint8_t Osc3() const { return SidReadRegister(sid, 27); }
    // Puts a voice at its sustain level (sustain x 17, gate on) without
    // running the attack, and selects the waveform bits of `control`.
    void Sustain(int voice, uint8_t sustain, uint8_t control) {
        Write(voice * 7 + 4, control | 1);
        Write(voice * 7 + 5, 0x00);
        Write(voice * 7 + 6, static_cast<uint8_t>(sustain << 4));
        sid.envelopeState[voice] = kEnvelopeDecaySustain | kEnvelopeGate;
        sid.envelopeLevel[voice] = static_cast<uint8_t>(sustain * 17);
    }
};
