// The exact SID on its own, for either chip type: its tables built once per
// model, a record powered on, register writes and cycles.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "sid/exact_sid.h"

inline const ExactSidTables& SharedExactSidTables(uint8_t model) {
    static const std::unique_ptr<ExactSidTables> tables[2] = {
        [] {
            auto t = std::make_unique<ExactSidTables>();
            BuildExactSidTables(*t, kSidModel6581);
            return t;
        }(),
        [] {
            auto t = std::make_unique<ExactSidTables>();
            BuildExactSidTables(*t, kSidModel8580);
            return t;
        }()};
    return *tables[model & 1];
}

struct ExactSid {
    explicit ExactSid(uint8_t model)
        : tables(SharedExactSidTables(model)),
          clock(model == kSidModel8580 ? &ExactSidClock<kSidModel8580> : &ExactSidClock<kSidModel6581>) {
        ExactSidPowerOn(sid, tables);
    }
    const ExactSidTables& tables;
    int16_t (*clock)(ExactSidState&, const ExactSidTables&);
    ExactSidState sid{};

    void Write(unsigned reg, uint8_t value) { ExactSidWrite(sid, tables, reg, value); }
    void Write16(unsigned reg, unsigned value) {
        Write(reg, static_cast<uint8_t>(value));
        Write(reg + 1, static_cast<uint8_t>(value >> 8));
    }
    // Runs n cycles and returns the last sample.
    int16_t Clock(long n = 1) {
        int16_t sample = 0;
        for (long i = 0; i < n; ++i) sample = clock(sid, tables);
        return sample;
    }
    uint8_t Osc3() const { return ExactSidRead(sid, 27); }
    uint8_t Env3() const { return ExactSidRead(sid, 28); }
    // Cycles until ENV3 differs from its value now (at most `limit`).
    long CyclesToEnv3Change(long limit) {
        const uint8_t start = Env3();
        for (long n = 1; n <= limit; ++n) {
            Clock();
            if (Env3() != start) return n;
        }
        return -1;
    }
};
