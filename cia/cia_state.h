// The CIA 6526 record (one per chip): a save-state block (38 bytes,
// little-endian).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct CiaTimer {
    uint16_t latch;
    uint16_t counter;
    uint8_t started;
    uint8_t interruptEnabled;
    uint8_t interruptFlag;  // set by an enabled underflow
    uint8_t countSource;    // 0 counts processor cycles; anything else holds the timer
    uint8_t oneShot;
};

struct CiaState {
    uint8_t registers[16];  // last value written to each register
    CiaTimer timerA;
    CiaTimer timerB;
    uint8_t portA;
    uint8_t portB;
    uint8_t ddrA;
    uint8_t ddrB;
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<CiaTimer>);
static_assert(sizeof(CiaTimer) == 9);
static_assert(offsetof(CiaTimer, latch) == 0);
static_assert(offsetof(CiaTimer, counter) == 2);
static_assert(offsetof(CiaTimer, started) == 4);
static_assert(offsetof(CiaTimer, interruptEnabled) == 5);
static_assert(offsetof(CiaTimer, interruptFlag) == 6);
static_assert(offsetof(CiaTimer, countSource) == 7);
static_assert(offsetof(CiaTimer, oneShot) == 8);
static_assert(std::is_trivially_copyable_v<CiaState>);
static_assert(sizeof(CiaState) == 38);
static_assert(offsetof(CiaState, registers) == 0);
static_assert(offsetof(CiaState, timerA) == 16);
static_assert(offsetof(CiaState, timerB) == 25);
static_assert(offsetof(CiaState, portA) == 34);
static_assert(offsetof(CiaState, portB) == 35);
static_assert(offsetof(CiaState, ddrA) == 36);
static_assert(offsetof(CiaState, ddrB) == 37);
