// A VIC-II on a machine without ROM files, with its own character data in
// the character ROM image and helpers to run single raster lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/emulator.h"
#include "core/machine.h"
#include "tests/support/test_machine.h"
#include "vic/renderer.h"
#include "vic/vic.h"

struct VicFixture : ::testing::Test {
    TestMachine t{""};
    Emulator& m = *t;
    VicState& vic = m.machine.vic;
    VicBus& bus = m.machine.vicBus;
    int frameEnds = 0;

    void SetUp() override {
        VicReset(vic);
        BuildPalette(m.machine.video.palette);
    }

    virtual void FrameEnded() {}

    void Write(unsigned reg, uint8_t value) { VicWriteRegister(vic, bus, reg, value); }
    uint8_t Read(unsigned reg) { return VicReadRegister(vic, bus, reg); }
    void Step(int count = 1) {
        // Frame ends are counted, not presented: the picture stays in the buffer.
        for (int i = 0; i < count; ++i) {
            VicStep(vic, bus);
            if (bus.frameEnded) {
                bus.frameEnded = 0;
                ++frameEnds;
                FrameEnded();
            }
        }
    }

    // Runs raster line `line` (1-310) from its first cycle step to its last,
    // leaving its masks as the line left them.
    void RunLine(int line) {
        vic.rasterLine = line - 1;
        vic.cycle = 1;
        Step(65);
    }
    // Runs lines first..last in order.
    void RunLines(int first, int last) {
        for (int line = first; line <= last; ++line) RunLine(line);
    }

    uint32_t Pixel(int column, int line) const { return m.machine.video.frameBuffer[line * kFrameWidth + column]; }
    uint32_t Colour(int index) const { return m.machine.video.palette[index]; }

    // The usual text screen: screen $0400, characters at $1000 of bank 0 (the
    // character ROM image), 25 rows with yScroll 3, 40 columns, xScroll 0;
    // screen codes 0 (blank character), colour RAM 0.
    void TextScreen() {
        Write(0x11, 0x1B);
        Write(0x16, 0x08);
        Write(0x18, 0x14);
        Write(0x20, 14);  // border light blue
        Write(0x21, 6);   // background blue
        std::memset(m.machine.memory.characterRom, 0, sizeof m.machine.memory.characterRom);
        std::memset(m.machine.memory.ram + 0x0400, 0, 1000);
        std::memset(m.machine.memory.colourRam, 0, sizeof m.machine.memory.colourRam);
    }
    // Character `code` in the character ROM image with one byte per line.
    void Character(int code, const uint8_t (&lines)[8]) {
        std::memcpy(m.machine.memory.characterRom + 8 * code, lines, 8);
    }
    // Screen code and colour of text cell (row, column).
    void Cell(int row, int column, uint8_t code, uint8_t colour) {
        m.machine.memory.ram[0x0400 + 40 * row + column] = code;
        m.machine.memory.colourRam[40 * row + column] = colour;
    }
};
