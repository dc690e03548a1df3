// What both CIA models share because it is the same silicon seen from the
// bus: the register numbers, the bits of the control and interrupt control
// registers, and how a port's pins read.
#pragma once

#include <cstdint>

namespace cia {

// Register numbers, already masked to the chip's 16.
enum Register : unsigned {
    kPortA = 0x0,
    kPortB = 0x1,
    kDdrA = 0x2,
    kDdrB = 0x3,
    kTimerALow = 0x4,
    kTimerAHigh = 0x5,
    kTimerBLow = 0x6,
    kTimerBHigh = 0x7,
    kTodTenths = 0x8,
    kTodSeconds = 0x9,
    kTodMinutes = 0xA,
    kTodHours = 0xB,
    kSerialData = 0xC,
    kInterruptControl = 0xD,
    kControlA = 0xE,
    kControlB = 0xF,
};

// Interrupt control register: one flag per source; on a write bit 7 says
// whether the named mask bits are set (1) or cleared (0); on a read bit 7 is
// the chip's IRQ output.
constexpr uint8_t kIcrTimerA = 0x01;
constexpr uint8_t kIcrTimerB = 0x02;
constexpr uint8_t kIcrAlarm = 0x04;
constexpr uint8_t kIcrSerial = 0x08;
constexpr uint8_t kIcrFlag = 0x10;
constexpr uint8_t kIcrSources = 0x1F;
constexpr uint8_t kIcrSetClear = 0x80;
constexpr uint8_t kIcrIrq = 0x80;

// Control register bits common to CRA and CRB.
constexpr uint8_t kCtrlStart = 0x01;
constexpr uint8_t kCtrlPbOn = 0x02;       // the timer's underflows appear on PB6 (A) / PB7 (B)
constexpr uint8_t kCtrlPbToggle = 0x04;   // ... as a toggling level (1) or a one-cycle pulse (0)
constexpr uint8_t kCtrlOneShot = 0x08;
constexpr uint8_t kCtrlForceLoad = 0x10;  // a strobe: never stored, reads 0
// CRA only.
constexpr uint8_t kCraCountCnt = 0x20;    // timer A counts CNT rising edges instead of phi2
constexpr uint8_t kCraSerialOut = 0x40;   // the shift register sends (1) or receives (0)
constexpr uint8_t kCraTod50Hz = 0x80;     // the TOD pin runs at 50 Hz (1) or 60 Hz (0)
// CRB only.
constexpr uint8_t kCrbSourceMask = 0x60;  // 00 phi2, 20 CNT, 40 timer A underflows, 60 those while CNT is high
constexpr uint8_t kCrbAlarm = 0x80;       // TOD writes go to the alarm

// What the chip drives onto a port's pins: an output bit its latch, an input
// bit nothing, so the pull-up holds it at 1. Anything outside may still pull
// a pin low; a read gives the pins.
constexpr uint8_t PortOutput(uint8_t latch, uint8_t ddr) { return static_cast<uint8_t>(latch | ~ddr); }

}  // namespace cia
