// The MOS 6522 VIA record (one per chip; the 1541 has two). A plain block of
// 36 bytes, multi-byte fields little-endian, meant to be saved as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)
struct ViaState {
    uint8_t ora;          // output register A
    uint8_t orb;          // output register B
    uint8_t ddra;         // 1 = output
    uint8_t ddrb;
    uint8_t portAPins;    // what the outside drives on PA0-7 (input bits)
    uint8_t portBPins;    // ... on PB0-7
    uint8_t portALatch;   // PA pins at the last active CA1 edge (ACR bit 0)
    uint8_t portBLatch;   // PB pins at the last active CB1 edge (ACR bit 1)
    uint16_t t1Counter;
    uint16_t t1Latch;
    uint16_t t2Counter;
    uint8_t t2LatchLow;   // timer 2 has a low-order latch only
    uint8_t acr;          // auxiliary control
    uint8_t pcr;          // peripheral control
    uint8_t ifr;          // interrupt flags, bits 0-6 (bit 7 is computed on read)
    uint8_t ier;          // interrupt enables, bits 0-6
    uint8_t sr;           // shift register: holds what was written, does not shift
    uint8_t t1Loaded;     // the counter was loaded this cycle: it holds one cycle before counting
    uint8_t t1Reload;     // free-running: the counter passed $FFFF and takes the latch next cycle
    uint8_t t1Armed;      // the next pass through $FFFF raises the flag
    uint8_t t2Loaded;
    uint8_t t2Armed;
    uint8_t pb7;          // timer 1's PB7 output level
    uint8_t ca1;          // input levels, 0 or 1
    uint8_t ca2;
    uint8_t cb1;
    uint8_t cb2;
    uint8_t ca2Out;       // CA2/CB2 output level in handshake and pulse modes
    uint8_t cb2Out;
    uint8_t ca2Pulse;     // pulse mode: the line goes high again after the next cycle
    uint8_t cb2Pulse;
    uint8_t reserved[2];
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<ViaState>);
static_assert(sizeof(ViaState) == 36);
static_assert(offsetof(ViaState, ora) == 0);
static_assert(offsetof(ViaState, orb) == 1);
static_assert(offsetof(ViaState, ddra) == 2);
static_assert(offsetof(ViaState, ddrb) == 3);
static_assert(offsetof(ViaState, portAPins) == 4);
static_assert(offsetof(ViaState, portBPins) == 5);
static_assert(offsetof(ViaState, portALatch) == 6);
static_assert(offsetof(ViaState, portBLatch) == 7);
static_assert(offsetof(ViaState, t1Counter) == 8);
static_assert(offsetof(ViaState, t1Latch) == 10);
static_assert(offsetof(ViaState, t2Counter) == 12);
static_assert(offsetof(ViaState, t2LatchLow) == 14);
static_assert(offsetof(ViaState, acr) == 15);
static_assert(offsetof(ViaState, pcr) == 16);
static_assert(offsetof(ViaState, ifr) == 17);
static_assert(offsetof(ViaState, ier) == 18);
static_assert(offsetof(ViaState, sr) == 19);
static_assert(offsetof(ViaState, t1Loaded) == 20);
static_assert(offsetof(ViaState, t1Reload) == 21);
static_assert(offsetof(ViaState, t1Armed) == 22);
static_assert(offsetof(ViaState, t2Loaded) == 23);
static_assert(offsetof(ViaState, t2Armed) == 24);
static_assert(offsetof(ViaState, pb7) == 25);
static_assert(offsetof(ViaState, ca1) == 26);
static_assert(offsetof(ViaState, ca2) == 27);
static_assert(offsetof(ViaState, cb1) == 28);
static_assert(offsetof(ViaState, cb2) == 29);
static_assert(offsetof(ViaState, ca2Out) == 30);
static_assert(offsetof(ViaState, cb2Out) == 31);
static_assert(offsetof(ViaState, ca2Pulse) == 32);
static_assert(offsetof(ViaState, cb2Pulse) == 33);
static_assert(offsetof(ViaState, reserved) == 34);
