// The exact CIA's time-of-day clock: BCD counting with the 12-hour wrap, the
// read latch, the stop on writing the hours, and the alarm.
#include <cstring>

#include "cia/exact_cia.h"

namespace {

using namespace cia;

// What each register keeps of a byte written: tenths 4 bits, seconds and
// minutes 7, hours the PM flag and 5.
constexpr uint8_t kTodMask[4] = {0x0F, 0x7F, 0x7F, 0x9F};

// Seconds or minutes one on: true when they wrap from 59 to 0 (the carry).
bool CountSixty(uint8_t& v) {
    if (v == 0x59) {
        v = 0;
        return true;
    }
    if ((v & 0x0F) == 9) {
        v = static_cast<uint8_t>(((v & 0xF0) + 0x10) & 0x7F);
    } else {
        v = static_cast<uint8_t>((v & 0xF0) | ((v + 1) & 0x0F));
    }
    return false;
}

// Hours 1-12: 11 goes to 12 and flips PM, 12 goes to 1.
uint8_t NextHour(uint8_t hours) {
    uint8_t pm = hours & 0x80;
    uint8_t h = hours & 0x1F;
    if (h == 0x11) {
        h = 0x12;
        pm ^= 0x80;
    } else if (h == 0x12) {
        h = 0x01;
    } else if ((h & 0x0F) == 9) {
        h = 0x10;
    } else {
        h = static_cast<uint8_t>((h & 0x10) | ((h + 1) & 0x0F));
    }
    return static_cast<uint8_t>(pm | h);
}

}  // namespace

void ExactCiaTodTick(ExactCiaState& cia) {
    uint8_t* t = cia.tod;
    if (t[0] != 9) {
        t[0] = static_cast<uint8_t>((t[0] + 1) & 0x0F);
    } else {
        t[0] = 0;
        if (CountSixty(t[1]) && CountSixty(t[2])) t[3] = NextHour(t[3]);
    }
    ExactCiaTodCompare(cia);
}

// The alarm flag rises when the clock becomes equal to the alarm, by
// counting or by a write to either.
void ExactCiaTodCompare(ExactCiaState& cia) {
    const uint8_t match = std::memcmp(cia.tod, cia.alarm, sizeof cia.tod) == 0 ? 1 : 0;
    if (match && !cia.alarmMatch) cia.icrFlags |= kIcrAlarm;
    cia.alarmMatch = match;
}

// Reading the hours freezes what the four registers read (the clock runs
// on) until the tenths are read, so a program reading hours first and tenths
// last gets one consistent time.
uint8_t ExactCiaTodRead(ExactCiaState& cia, unsigned reg) {
    const unsigned index = reg - kTodTenths;
    if (reg == kTodHours && !cia.todLatched) {
        std::memcpy(cia.todLatch, cia.tod, sizeof cia.tod);
        cia.todLatched = 1;
    }
    const uint8_t value = cia.todLatched ? cia.todLatch[index] : cia.tod[index];
    if (reg == kTodTenths) cia.todLatched = 0;
    return value;
}

// With CRB bit 7 set the four registers are the alarm. Otherwise writing the
// hours stops the clock until the tenths are written, so a program setting
// the time hours first and tenths last starts it at the exact tenth; the
// divider starts a fresh tenth then. Hour 12 written to the clock flips its
// PM flag, as the chip does.
void ExactCiaTodWrite(ExactCiaState& cia, unsigned reg, uint8_t value) {
    const unsigned index = reg - kTodTenths;
    value &= kTodMask[index];
    if (cia.timerB.control & kCrbAlarm) {
        cia.alarm[index] = value;
    } else {
        if (reg == kTodHours) {
            if ((value & 0x1F) == 0x12) value ^= 0x80;
            cia.todStopped = 1;
        } else if (reg == kTodTenths) {
            cia.todStopped = 0;
            cia.todDivider = 0;
        }
        cia.tod[index] = value;
    }
    ExactCiaTodCompare(cia);
}
