// The 6522 VIA against its data sheet: each case is a script of register
// accesses, cycles and pin changes with the values the sheet says to expect.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "drive/via.h"

namespace {

// Only Step moves time on. The pin and level actions change inputs, and the rest access a register
// or check an output between cycles. The switch in FollowsTheDataSheet gives each action its
// meaning, so a new one needs a case there.
enum class Do {
    Write,      // register, value
    Read,       // register, expected value
    Step,       // cycles
    // Sets the pins without an edge, so a port latched earlier keeps its old value: with 0x12
    // latched, pins at 0x34 still read 0x12.
    PinsA,      // value on PA0-7
    PinsB,
    // These are levels, and a flag comes from a change of level. After a reset the lines count as
    // high, so a first 0 is a falling edge; a second falling edge needs a 1 in between.
    Ca1, Ca2, Cb1, Cb2,  // input level
    Irq,        // expected IRQ output (1 = asserted)
    // Bits set as inputs appear as 1 here whatever their pins hold: with PB at 0xC3 after a reset
    // the output is still 0xFF.
    OutB,       // expected port B output
    OutCa2,     // expected CA2 output
    OutCb2,
};

// For Write and Read, a is the register and b the value; every other action has its one operand in
// a. It is wider than a register because Step counts go up to 70000, more than 16 bits hold.
struct Op {
    Do what;
    unsigned a;
    unsigned b = 0;
};

// The steps build on one another: each runs on the state the earlier ones left, and the first on a
// freshly reset VIA.
struct Case {
    const char* name;
    std::vector<Op> ops;
};

Op W(unsigned reg, unsigned value) { return {Do::Write, reg, value}; }
// A read is also an access with side effects. Reading a timer's low counter clears its flag and
// reading port A clears CA1's, so adding, dropping or moving a read can change what later steps
// see.
Op R(unsigned reg, unsigned value) { return {Do::Read, reg, value}; }
Op S(unsigned cycles) { return {Do::Step, cycles}; }

// The table is built on the first call and lives until the program ends, so the instantiation
// below and the references held by the tests can use it whatever the order of static
// initialization.
const std::vector<Case>& Cases() {
    // A timer loaded with N sets its flag N + 2 steps after the write of its high byte. For N =
    // 10, S(1) leaves 10 in the counter, S(10) brings it to 0, and one more step wraps it to
    // 0xFFFF and sets 0x40. The 70000-step waits exceed a full 65536-count wrap, which shows that
    // a one-shot does not fire twice. Flag bits: 0x40 timer 1, 0x20 timer 2, 0x10 CB1, 0x08 CB2,
    // 0x02 CA1, 0x01 CA2, and 0x80 only while an enabled one is set.
    static const std::vector<Case> cases = {
        {"after reset: nothing enabled, ports are inputs reading their pins",
         {R(kViaInterruptEnable, 0x80), R(kViaInterruptFlags, 0x00), {Do::PinsA, 0x5A}, R(kViaPortA, 0x5A),
          {Do::PinsB, 0xC3}, R(kViaPortB, 0xC3), {Do::OutB, 0xFF}, {Do::OutCa2, 1}, {Do::Irq, 0}}},
        {"port B: output bits read the register, input bits the pins",
         {{Do::PinsB, 0x0F}, W(kViaDdrB, 0xF0), W(kViaPortB, 0xA5), R(kViaPortB, 0xAF), R(kViaDdrB, 0xF0),
          {Do::OutB, 0xAF}}},
        {"port A: input bits read the pins",
         {{Do::PinsA, 0x3C}, W(kViaDdrA, 0x0F), W(kViaPortA, 0x99), R(kViaPortA, 0x39), R(kViaPortANoHandshake, 0x39)}},
        {"port A latched at the active CA1 edge (ACR bit 0)",
         {W(kViaAuxControl, 0x01), {Do::PinsA, 0x12}, {Do::Ca1, 0}, {Do::PinsA, 0x34}, R(kViaInterruptFlags, 0x02),
          R(kViaPortA, 0x12), R(kViaInterruptFlags, 0x00), W(kViaAuxControl, 0x00), R(kViaPortA, 0x34)}},
        {"port B latched at the rising CB1 edge, not the falling one",
         {W(kViaPeripheralControl, 0x10), W(kViaAuxControl, 0x02), {Do::PinsB, 0x55}, {Do::Cb1, 0},
          R(kViaInterruptFlags, 0x00), {Do::Cb1, 1}, {Do::PinsB, 0xAA}, R(kViaInterruptFlags, 0x10),
          R(kViaPortB, 0x55)}},
        {"CA1 falling edge by default, rising when PCR bit 0 is set",
         {{Do::Ca1, 0}, R(kViaInterruptFlags, 0x02), W(kViaInterruptFlags, 0x02), {Do::Ca1, 1},
          R(kViaInterruptFlags, 0x00), W(kViaPeripheralControl, 0x01), {Do::Ca1, 0}, R(kViaInterruptFlags, 0x00),
          {Do::Ca1, 1}, R(kViaInterruptFlags, 0x02)}},
        {"timer 1 one-shot: N+1.5 cycles to the flag, then silent",
         {W(kViaT1CounterLow, 10), W(kViaT1CounterHigh, 0), S(1), R(kViaT1CounterLow, 10), S(10),
          R(kViaT1CounterLow, 0), R(kViaInterruptFlags, 0x00), S(1), R(kViaInterruptFlags, 0x40),
          R(kViaT1CounterHigh, 0xFF), R(kViaT1CounterLow, 0xFF), R(kViaInterruptFlags, 0x00), S(70000),
          R(kViaInterruptFlags, 0x00)}},
        {"timer 1 free-running with PB7: a period of N+2 cycles, PB7 inverting",
         {W(kViaAuxControl, 0xC0), W(kViaDdrB, 0x00), W(kViaT1CounterLow, 4), W(kViaT1CounterHigh, 0),
          {Do::OutB, 0x7F}, R(kViaPortB, 0x7F), S(5), R(kViaInterruptFlags, 0x00), S(1), R(kViaInterruptFlags, 0x40),
          {Do::OutB, 0xFF}, S(1), R(kViaT1CounterLow, 4), S(4), R(kViaInterruptFlags, 0x00), S(1),
          R(kViaInterruptFlags, 0x40), {Do::OutB, 0x7F}, W(kViaInterruptFlags, 0x40), S(6),
          R(kViaInterruptFlags, 0x40), {Do::OutB, 0xFF}}},
        {"timer 1 one-shot with PB7: low from the write to the time-out",
         {W(kViaAuxControl, 0x80), W(kViaT1CounterLow, 3), W(kViaT1CounterHigh, 0), {Do::OutB, 0x7F}, S(4),
          {Do::OutB, 0x7F}, S(1), {Do::OutB, 0xFF}, S(70000), {Do::OutB, 0xFF}}},
        {"timer 1 latch high: clears the flag, leaves the counter",
         {W(kViaT1CounterLow, 2), W(kViaT1CounterHigh, 0), S(4), R(kViaInterruptFlags, 0x40),
          W(kViaT1LatchHigh, 0x12), R(kViaInterruptFlags, 0x00), R(kViaT1CounterHigh, 0xFF),
          R(kViaT1LatchHigh, 0x12), R(kViaT1LatchLow, 0x02)}},
        {"timer 2 one-shot: N+1.5 cycles, re-armed only by its high byte",
         {W(kViaT2Low, 5), W(kViaT2High, 0), S(1), R(kViaT2Low, 5), S(5), R(kViaInterruptFlags, 0x00), S(1),
          R(kViaInterruptFlags, 0x20), R(kViaT2High, 0xFF), R(kViaT2Low, 0xFF), R(kViaInterruptFlags, 0x00),
          S(70000), R(kViaInterruptFlags, 0x00), W(kViaT2High, 1), S(0x106), R(kViaInterruptFlags, 0x00), S(2),
          R(kViaInterruptFlags, 0x20)}},
        {"timer 2 holds while it counts PB6 pulses",
         {W(kViaAuxControl, 0x20), W(kViaT2Low, 5), W(kViaT2High, 0), S(100), R(kViaT2Low, 5),
          R(kViaInterruptFlags, 0x00)}},
        {"IER set and clear by bit 7; IFR bit 7 is the OR of the enabled flags",
         {W(kViaInterruptEnable, 0xC0), R(kViaInterruptEnable, 0xC0), W(kViaInterruptEnable, 0x82),
          R(kViaInterruptEnable, 0xC2), W(kViaInterruptEnable, 0x02), R(kViaInterruptEnable, 0xC0),
          W(kViaT1CounterLow, 0), W(kViaT1CounterHigh, 0), S(2), R(kViaInterruptFlags, 0xC0), {Do::Irq, 1},
          W(kViaInterruptEnable, 0x40), R(kViaInterruptFlags, 0x40), {Do::Irq, 0}, W(kViaInterruptEnable, 0xC0),
          {Do::Irq, 1}, W(kViaInterruptFlags, 0x7F), R(kViaInterruptFlags, 0x00), {Do::Irq, 0}}},
        {"port A access clears CA1 and CA2; the unhandshaken port A does not",
         {{Do::Ca1, 0}, {Do::Ca2, 0}, R(kViaInterruptFlags, 0x03), R(kViaPortANoHandshake, 0xFF),
          R(kViaInterruptFlags, 0x03), R(kViaPortA, 0xFF), R(kViaInterruptFlags, 0x00), {Do::Ca1, 1}, {Do::Ca1, 0},
          R(kViaInterruptFlags, 0x02), W(kViaPortA, 0), R(kViaInterruptFlags, 0x00)}},
        {"an independent CA2 input keeps its flag through port A reads",
         {W(kViaPeripheralControl, 0x02), {Do::Ca1, 0}, {Do::Ca2, 0}, R(kViaInterruptFlags, 0x03),
          R(kViaPortA, 0xFF), R(kViaInterruptFlags, 0x01)}},
        {"CA2 input on the rising edge (PCR 010)",
         {W(kViaPeripheralControl, 0x04), {Do::Ca2, 0}, R(kViaInterruptFlags, 0x00), {Do::Ca2, 1},
          R(kViaInterruptFlags, 0x01)}},
        {"port B access clears CB1 and CB2",
         {{Do::Cb1, 0}, {Do::Cb2, 0}, R(kViaInterruptFlags, 0x18), W(kViaPortB, 0), R(kViaInterruptFlags, 0x00),
          {Do::Cb1, 1}, {Do::Cb1, 0}, R(kViaInterruptFlags, 0x10), R(kViaPortB, 0xFF), R(kViaInterruptFlags, 0x00)}},
        {"CA2 and CB2 manual outputs",
         {W(kViaPeripheralControl, 0x0C), {Do::OutCa2, 0}, {Do::OutCb2, 1}, W(kViaPeripheralControl, 0x0E),
          {Do::OutCa2, 1}, W(kViaPeripheralControl, 0xC0), {Do::OutCb2, 0}, {Do::OutCa2, 1},
          W(kViaPeripheralControl, 0xE0), {Do::OutCb2, 1}}},
        {"CA2 handshake: low on a port A read, high at the active CA1 edge",
         {W(kViaPeripheralControl, 0x08), {Do::OutCa2, 1}, R(kViaPortA, 0xFF), {Do::OutCa2, 0}, S(10),
          {Do::OutCa2, 0}, {Do::Ca1, 0}, {Do::OutCa2, 1}}},
        {"CA2 pulse: low for one cycle after a port A access",
         {W(kViaPeripheralControl, 0x0A), W(kViaPortA, 0), {Do::OutCa2, 0}, S(1), {Do::OutCa2, 1}}},
        {"CB2 handshake answers port B writes, not reads",
         {W(kViaPeripheralControl, 0x80), R(kViaPortB, 0xFF), {Do::OutCb2, 1}, W(kViaPortB, 0), {Do::OutCb2, 0},
          {Do::Cb1, 0}, {Do::OutCb2, 1}}},
    };
    return cases;
}

// The parameter is an index into Cases(), so a case inserted in the middle renumbers the tests
// after it.
class ViaTable : public testing::TestWithParam<std::size_t> {};

TEST_P(ViaTable, FollowsTheDataSheet) {
    const Case& c = Cases()[GetParam()];
    // The test's own name shows only the index; this adds the case's description to a failure.
    SCOPED_TRACE(c.name);
    ViaState via;
    ViaReset(via);
    // Checks are EXPECTs, so a script runs on after a mismatch and later failures may only follow
    // from the first one. Steps are numbered from 0.
    for (std::size_t i = 0; i < c.ops.size(); ++i) {
        const Op& op = c.ops[i];
        SCOPED_TRACE("step " + std::to_string(i));
        switch (op.what) {
            case Do::Write: ViaWriteRegister(via, op.a, static_cast<uint8_t>(op.b)); break;
            case Do::Read: EXPECT_EQ(ViaReadRegister(via, op.a), op.b) << "register " << op.a; break;
            // The whole count goes in one call, so the scripts exercise the multi-cycle advance;
            // the test below ties that to single cycles.
            case Do::Step: ViaStep(via, static_cast<int>(op.a)); break;
            case Do::PinsA: via.portAPins = static_cast<uint8_t>(op.a); break;
            case Do::PinsB: via.portBPins = static_cast<uint8_t>(op.a); break;
            // With latching on, the active edge captures the pins as they are now, so a script
            // sets PinsA before this step.
            case Do::Ca1: ViaSetCa1(via, static_cast<uint8_t>(op.a)); break;
            case Do::Ca2: ViaSetCa2(via, static_cast<uint8_t>(op.a)); break;
            case Do::Cb1: ViaSetCb1(via, static_cast<uint8_t>(op.a)); break;
            case Do::Cb2: ViaSetCb2(via, static_cast<uint8_t>(op.a)); break;
            case Do::Irq: EXPECT_EQ(ViaIrq(via) ? 1u : 0u, op.a); break;
            case Do::OutB: EXPECT_EQ(ViaPortBOutput(via), op.a); break;
            case Do::OutCa2: EXPECT_EQ(ViaCa2Output(via), op.a); break;
            case Do::OutCb2: EXPECT_EQ(ViaCb2Output(via), op.a); break;
        }
    }
}

// The range's end is exclusive and taken from the table, so a new case is picked up without a
// change here.
INSTANTIATE_TEST_SUITE_P(Cases, ViaTable, testing::Range<std::size_t>(0, Cases().size()));

// Stepping by whole instructions must land where stepping cycle by cycle
// does: the timers' closed-form advance against the one-cycle path.
TEST(Via, TimersStepInChunksAsCycleByCycle) {
    // Timer 1 as a one-shot, free-running, and free-running with its output on PB7.
    for (const uint8_t acr : {0x00, 0x40, 0xC0}) {
        SCOPED_TRACE(acr);
        // The same VIA advanced three ways: many cycles per call, ViaStep one cycle at a time, and
        // ViaStepCycle.
        ViaState chunked, single, cycle;
        for (ViaState* via : {&chunked, &single, &cycle}) {
            ViaReset(*via);
            ViaWriteRegister(*via, kViaAuxControl, acr);
            ViaWriteRegister(*via, kViaT1CounterLow, 37);
            // Writing the high byte loads and starts the timer, so the low byte and the mode have
            // to be in place first.
            ViaWriteRegister(*via, kViaT1CounterHigh, 0);
            ViaWriteRegister(*via, kViaT2Low, 200);
            ViaWriteRegister(*via, kViaT2High, 0);
        }
        // The flags are cleared after every chunk, so they are gathered here to prove at the end
        // that both timers ran out during the comparison.
        int flagsSeen = 0;
        for (int chunk = 0; chunk < 400; ++chunk) {
            // Chunks of 2 to 7 cycles, 27 in every six. Timer 1's first time-out, at cycle 39,
            // falls on the third cycle of chunk 9 (cycles 37 to 41), and later ones land elsewhere
            // in theirs. No chunk is as long as the 39-cycle period, so it holds at most one
            // reload.
            const int cycles = 2 + chunk % 6;
            ViaStep(chunked, cycles);
            for (int i = 0; i < cycles; ++i) ViaStep(single, 1);
            for (int i = 0; i < cycles; ++i) ViaStepCycle(cycle);  // the per-cycle drive's step
            // The two single-cycle paths must agree in every byte of their state, while the
            // chunked one is compared by its counters, flags and PB7 level.
            ASSERT_EQ(std::memcmp(&single, &cycle, sizeof cycle), 0) << "chunk " << chunk;
            ASSERT_EQ(chunked.t1Counter, single.t1Counter) << "chunk " << chunk;
            ASSERT_EQ(chunked.t2Counter, single.t2Counter) << "chunk " << chunk;
            ASSERT_EQ(chunked.ifr, single.ifr) << "chunk " << chunk;
            ASSERT_EQ(chunked.pb7, single.pb7) << "chunk " << chunk;
            flagsSeen |= chunked.ifr;
            // Writing ones clears the flags. Left set, the first time-out would hide whether a
            // later one came in the same chunk. All three get the same write, or their states
            // would part.
            ViaWriteRegister(chunked, kViaInterruptFlags, 0x7F);
            ViaWriteRegister(single, kViaInterruptFlags, 0x7F);
            ViaWriteRegister(cycle, kViaInterruptFlags, 0x7F);
        }
        // Exactly timer 1's 0x40 and timer 2's 0x20. Timer 2, loaded with 200, runs out at cycle
        // 202 of the 1796 that the 400 chunks add up to.
        EXPECT_EQ(flagsSeen, 0x60);
    }
}

}  // namespace
