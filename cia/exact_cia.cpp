// The exact CIA's cycle: both timers with their pipelines, the serial port,
// the TOD pin, FLAG and the interrupt output, in the order the chip resolves
// them within one phi2 cycle.
#include "cia/exact_cia.h"

#include <cstring>

namespace {

using namespace cia;

// One timer through one cycle. `event` is 1 when its count source delivers a
// count in this cycle (always, counting phi2). Returns 1 at an underflow.
//
// The stages, as the 6526's timer test programs pin them down: the count
// decided in a cycle is tested for the underflow in the next and decrements
// the counter in the one after, so a start written in cycle N decrements
// first in N+2. A counter that is 0 while a count arrives underflows and
// takes the latch; the load drops the count behind it, which gives the
// period of latch + 1. A force load reaches the load stage a cycle after its
// write, after that cycle's underflow test.
inline unsigned ClockTimer(ExactCiaTimer& t, unsigned event) {
    uint16_t p = static_cast<uint16_t>(t.pipeline & ~kTimerLoadThrough);
    if (p & kTimerCount1) t.counter = static_cast<uint16_t>(t.counter - 1);
    const unsigned underflow = (t.counter == 0) & ((p & kTimerCount0) != 0);
    const unsigned load = underflow | ((p & kTimerLoad1) != 0);
    // One-shot, if set now or a cycle ago: the timer stops with the load,
    // and the count behind it is dropped with it.
    if (underflow & (((t.control & kCtrlOneShot) | (p & kTimerOneShot0)) != 0)) {
        t.control = static_cast<uint8_t>(t.control & ~kCtrlStart);
    }
    // PB6/PB7: the toggle flip-flop inverts, the pulse is high for this cycle.
    t.output = static_cast<uint8_t>(((t.output ^ underflow) & 1) | (underflow << 1));
    if (load) {
        t.counter = t.latch;
        p = static_cast<uint16_t>(p & ~kTimerCount0);
    }
    uint16_t next = static_cast<uint16_t>((p & kTimerStage0) << 1);
    if ((t.control & kCtrlStart) && event) next |= kTimerCount0;
    if (t.control & kCtrlOneShot) next |= kTimerOneShot0;
    if (load) next |= kTimerLoadThrough;
    t.pipeline = next;
    return underflow;
}

// Sending: each timer A underflow is half a bit. The first half pulls CNT
// low and puts the byte's top bit on SP, the second raises CNT (the
// receiver's clock edge) and moves the next bit up. The byte written to SDR
// enters the shift register at the first underflow with none on its way.
void SendHalfBit(ExactCiaState& cia) {
    if (cia.shiftCount == 0) {
        if (cia.serialLoaded == 0) return;
        cia.shiftRegister = cia.serialData;
        cia.serialLoaded = 0;
        cia.shiftCount = 16;
    }
    if ((cia.shiftCount & 1) == 0) {
        cia.cntOut = 0;
        cia.spOut = static_cast<uint8_t>(cia.shiftRegister >> 7);
    } else {
        cia.cntOut = 1;
        cia.shiftRegister = static_cast<uint8_t>(cia.shiftRegister << 1);
    }
    if (--cia.shiftCount == 0) cia.icrFlags |= kIcrSerial;
}

// Receiving: a CNT rising edge shifts SP in, MSB first.
void ReceiveBit(ExactCiaState& cia, unsigned sp) {
    cia.shiftRegister = static_cast<uint8_t>((cia.shiftRegister << 1) | sp);
    if (++cia.shiftCount == 8) {
        cia.shiftCount = 0;
        cia.serialData = cia.shiftRegister;
        cia.icrFlags |= kIcrSerial;
    }
}

// A rising edge on the TOD pin: five of them make a tenth at 50 Hz, six at
// 60 Hz. A stopped clock holds its divider.
void TodPulse(ExactCiaState& cia) {
    if (cia.todStopped) return;
    const uint8_t perTenth = (cia.timerA.control & kCraTod50Hz) ? 5 : 6;
    if (++cia.todDivider < perTenth) return;
    cia.todDivider = 0;
    ExactCiaTodTick(cia);
}

}  // namespace

void ExactCiaReset(ExactCiaState& cia, uint8_t model) {
    // As the RES pin leaves the chip: ports, directions and control registers
    // zero (every pin an input, pulled high), the latches all ones.
    std::memset(&cia, 0, sizeof cia);
    cia.model = model;
    cia.pinsA = 0xFF;
    cia.pinsB = 0xFF;
    cia.pins = kPinCnt | kPinSp | kPinFlag;
    cia.lastPins = cia.pins;
    cia.cntOut = 1;
    cia.spOut = 1;
    cia.timerA.latch = cia.timerA.counter = 0xFFFF;
    cia.timerB.latch = cia.timerB.counter = 0xFFFF;
}

template <uint8_t Model>
void ExactCiaStep(ExactCiaState& cia) {
    // CNT as it is on the pin: the board's level, low too while the chip
    // itself pulls it sending.
    const uint8_t levels = static_cast<uint8_t>(cia.pins & (cia.cntOut ? 0xFF : ~kPinCnt));
    const uint8_t rising = static_cast<uint8_t>(levels & ~cia.lastPins);
    const uint8_t falling = static_cast<uint8_t>(~levels & cia.lastPins);
    cia.lastPins = levels;
    const unsigned cntRise = rising & kPinCnt;
    const unsigned cntHigh = levels & kPinCnt;

    const unsigned eventA = (cia.timerA.control & kCraCountCnt) ? cntRise : 1u;
    const unsigned underflowA = ClockTimer(cia.timerA, eventA);
    // Timer B's four sources, picked by CRB bits 5-6.
    const unsigned sourcesB = 1u | (cntRise << 1) | (underflowA << 2) | ((underflowA & cntHigh) << 3);
    const unsigned underflowB = ClockTimer(cia.timerB, (sourcesB >> ((cia.timerB.control & kCrbSourceMask) >> 5)) & 1);
    cia.icrFlags |= static_cast<uint8_t>(underflowA | (underflowB << 1));

    if (cia.timerA.control & kCraSerialOut) {
        if (underflowA) SendHalfBit(cia);
    } else if (cntRise) {
        ReceiveBit(cia, (levels & kPinSp) ? 1u : 0u);
    }
    if (rising & kPinTod) TodPulse(cia);
    if (falling & kPinFlag) cia.icrFlags |= kIcrFlag;

    // The IRQ output: with the flags on the 6526A, a cycle behind them on the
    // 6526. Only reading the ICR releases it.
    const uint8_t asserted = (cia.icrFlags & cia.icrMask) ? 1 : 0;
    if constexpr (Model == kCia6526A) {
        cia.irq |= asserted;
    } else {
        cia.irq |= cia.irqPending;
        cia.irqPending = asserted;
    }
}

template void ExactCiaStep<kCia6526>(ExactCiaState& cia);
template void ExactCiaStep<kCia6526A>(ExactCiaState& cia);
