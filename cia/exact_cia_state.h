// The record of one cycle-exact CIA (6526 or 6526A): every register, every
// pipeline stage of the timers and the interrupt, the serial port, the time of
// day and the levels last seen on the input pins. A save-state block of the
// exact board (64 bytes, multi-byte fields little-endian).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The two chips, chosen once per board.
constexpr uint8_t kCia6526 = 0;   // the original: IRQ one cycle after the flag
constexpr uint8_t kCia6526A = 1;  // the later part (8521 class): IRQ with the flag

// A timer's pipeline stages (ExactCiaTimer::pipeline). Each stage 0 moves to
// stage 1 at the end of a cycle; stage 1 then drops out.
constexpr uint16_t kTimerCount0 = 0x0001;     // a count is on its way: the underflow test sees it
constexpr uint16_t kTimerCount1 = 0x0002;     // ... and now decrements the counter
constexpr uint16_t kTimerLoad0 = 0x0004;      // force load written (or the latch high byte, stopped)
constexpr uint16_t kTimerLoad1 = 0x0008;      // ... the counter takes the latch now
constexpr uint16_t kTimerOneShot0 = 0x0010;   // the one-shot bit as of a cycle ago
constexpr uint16_t kTimerLoadThrough = 0x0020;  // loaded this cycle: a latch write reaches the counter
// The stages that move on; the one-shot stage is refilled from CRA/CRB.
constexpr uint16_t kTimerStage0 = kTimerCount0 | kTimerLoad0;

// Input pin bits (ExactCiaState::pins and lastPins).
constexpr uint8_t kPinCnt = 0x01;
constexpr uint8_t kPinSp = 0x02;
constexpr uint8_t kPinFlag = 0x04;
constexpr uint8_t kPinTod = 0x08;

#pragma pack(push, 1)
struct ExactCiaTimer {
    uint16_t counter;
    uint16_t latch;
    uint16_t pipeline;  // kTimer* stage bits
    uint8_t control;    // CRA/CRB as written, bit 0 cleared by a one-shot underflow, bit 4 never kept
    uint8_t output;     // bit 0: the PB6/PB7 toggle flip-flop; bit 1: the underflow pulse of this cycle
};

struct ExactCiaState {
    uint8_t model;        // kCia6526 or kCia6526A, set at power-on
    uint8_t portA;        // output latches and data direction registers
    uint8_t portB;
    uint8_t ddrA;
    uint8_t ddrB;
    uint8_t pinsA;        // the port pins as the board's wiring holds them: 0 where something pulls low
    uint8_t pinsB;
    uint8_t pins;         // kPin*: CNT, SP, FLAG and TOD as the board drives them (1 high)
    uint8_t lastPins;     // the same, as of the previous cycle, for the edges
    uint8_t icrFlags;     // kIcr* source flags, set by events, cleared by reading the ICR
    uint8_t icrMask;      // the enabled sources
    uint8_t irq;          // 1 while the IRQ output is pulled low
    uint8_t irqPending;   // 6526: flags & mask as of the previous cycle (the IRQ follows it)
    uint8_t serialData;   // SDR: the byte to send, or the last byte received
    uint8_t shiftRegister;
    uint8_t shiftCount;   // output: half bits left of the byte on its way; input: bits received
    uint8_t serialLoaded; // output: a byte written to SDR waits for the shift register
    uint8_t cntOut;       // the CNT level the chip drives while sending (1 high)
    uint8_t spOut;        // the SP level it drives while sending
    uint8_t todStopped;   // 1 from a write to the hours until the tenths are written
    uint8_t todLatched;   // 1 from a read of the hours until the tenths are read
    uint8_t todDivider;   // TOD pin rising edges within the current tenth
    uint8_t alarmMatch;   // 1 while the clock equals the alarm (the flag rises on the change)
    uint8_t reserved0;
    ExactCiaTimer timerA;
    ExactCiaTimer timerB;
    uint8_t tod[4];       // tenths, seconds, minutes, hours (bit 7 PM), BCD
    uint8_t todLatch[4];  // what reads give while latched
    uint8_t alarm[4];
    uint8_t reserved1[12];
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<ExactCiaTimer>);
static_assert(sizeof(ExactCiaTimer) == 8);
static_assert(offsetof(ExactCiaTimer, counter) == 0);
static_assert(offsetof(ExactCiaTimer, latch) == 2);
static_assert(offsetof(ExactCiaTimer, pipeline) == 4);
static_assert(offsetof(ExactCiaTimer, control) == 6);
static_assert(offsetof(ExactCiaTimer, output) == 7);
static_assert(std::is_trivially_copyable_v<ExactCiaState>);
static_assert(sizeof(ExactCiaState) == 64);
static_assert(offsetof(ExactCiaState, model) == 0);
static_assert(offsetof(ExactCiaState, portA) == 1);
static_assert(offsetof(ExactCiaState, portB) == 2);
static_assert(offsetof(ExactCiaState, ddrA) == 3);
static_assert(offsetof(ExactCiaState, ddrB) == 4);
static_assert(offsetof(ExactCiaState, pinsA) == 5);
static_assert(offsetof(ExactCiaState, pinsB) == 6);
static_assert(offsetof(ExactCiaState, pins) == 7);
static_assert(offsetof(ExactCiaState, lastPins) == 8);
static_assert(offsetof(ExactCiaState, icrFlags) == 9);
static_assert(offsetof(ExactCiaState, icrMask) == 10);
static_assert(offsetof(ExactCiaState, irq) == 11);
static_assert(offsetof(ExactCiaState, irqPending) == 12);
static_assert(offsetof(ExactCiaState, serialData) == 13);
static_assert(offsetof(ExactCiaState, shiftRegister) == 14);
static_assert(offsetof(ExactCiaState, shiftCount) == 15);
static_assert(offsetof(ExactCiaState, serialLoaded) == 16);
static_assert(offsetof(ExactCiaState, cntOut) == 17);
static_assert(offsetof(ExactCiaState, spOut) == 18);
static_assert(offsetof(ExactCiaState, todStopped) == 19);
static_assert(offsetof(ExactCiaState, todLatched) == 20);
static_assert(offsetof(ExactCiaState, todDivider) == 21);
static_assert(offsetof(ExactCiaState, alarmMatch) == 22);
static_assert(offsetof(ExactCiaState, reserved0) == 23);
static_assert(offsetof(ExactCiaState, timerA) == 24);
static_assert(offsetof(ExactCiaState, timerB) == 32);
static_assert(offsetof(ExactCiaState, tod) == 40);
static_assert(offsetof(ExactCiaState, todLatch) == 44);
static_assert(offsetof(ExactCiaState, alarm) == 48);
static_assert(offsetof(ExactCiaState, reserved1) == 52);
