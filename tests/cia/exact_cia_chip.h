// The exact CIA on its own, for the tests of tests/cia: the board's calling
// order (pins, the access of the cycle, then the step) with a cycle number
// the cases can name.
#pragma once

#include <cstdint>

#include "cia/exact_cia.h"

// The chip with a cycle counter. Cycle N's access happens before the step
// that ends cycle N.
struct ExactChip {
    ExactCiaState s{};
    uint8_t model;
    long cycle = 0;  // the cycle now being run
    ExactCiaStepFunction step;

    explicit ExactChip(uint8_t m) : model(m), step(ExactCiaStepFor(m)) { ExactCiaReset(s, m); }

    void Step() {
        step(s);
        ++cycle;
    }
    // Runs the cycles before `at`, leaving cycle `at` to an access.
    void RunTo(long at) {
        while (cycle < at) Step();
    }
    void Write(long at, unsigned reg, uint8_t v) {
        RunTo(at);
        ExactCiaWrite(s, reg, v);
    }
    uint8_t Read(long at, unsigned reg) {
        RunTo(at);
        return ExactCiaRead(s, reg);
    }
    uint16_t CounterA(long at) {
        RunTo(at);
        return s.timerA.counter;  // both bytes of the same cycle
    }
    // A timer A stopped with `value` in its counter and latch.
    void LoadA(long at, uint16_t value) {
        Write(at, cia::kTimerALow, static_cast<uint8_t>(value));
        Write(at + 1, cia::kTimerAHigh, static_cast<uint8_t>(value >> 8));  // stopped: loads
    }
    void LoadB(long at, uint16_t value) {
        Write(at, cia::kTimerBLow, static_cast<uint8_t>(value));
        Write(at + 1, cia::kTimerBHigh, static_cast<uint8_t>(value >> 8));
    }
    void SetPin(uint8_t pin, bool high) {
        s.pins = static_cast<uint8_t>(high ? (s.pins | pin) : (s.pins & ~pin));
    }
};
