// The exact board's VIC-II on a flat 64 KB memory and a 1 KB colour RAM, no
// board: the tests step the chip alone and play the processor's writes at
// the cycle they name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vic/exact_vic.h"
#include "vic/renderer.h"

struct ExactVicFixture : ::testing::Test {
    std::vector<uint8_t> ram = std::vector<uint8_t>(0x10000, 0);
    uint8_t colourRam[1024] = {};
    std::vector<uint32_t> frame = std::vector<uint32_t>(kFrameBufferPixels, 0);
    uint32_t palette[16] = {};
    uint8_t irq = 0;
    ExactVicState vic{};
    ExactVicLoggingBus bus;
    int frameEnds = 0;

    void SetUp() override {
        std::fill(ram.begin(), ram.end(), 0);
        std::fill(frame.begin(), frame.end(), 0);
        std::memset(colourRam, 0, sizeof colourRam);
        irq = 0;
        frameEnds = 0;
        ExactVicReset(vic);
        BuildPalette(palette);
        for (unsigned page = 0; page < 16; ++page) bus.view[page] = ram.data() + page * 0x1000;
        bus.colourRam = colourRam;
        bus.irqLine = &irq;
        bus.irqBit = 1;
        bus.frameBuffer = frame.data();
        bus.palette = palette;
    }

    void Write(unsigned reg, uint8_t value) { ExactVicWriteRegister(vic, bus, reg, value); }
    uint8_t Read(unsigned reg) { return ExactVicReadRegister(vic, bus, reg); }
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ExactVicStepLogged(vic, bus);
            if (bus.frameEnded) {
                bus.frameEnded = 0;
                ++frameEnds;
            }
        }
    }
    // Steps until the chip has run `cycle` of `line`: a write made next is the
    // processor's in that cycle, seen by the chip from the following one.
    void RunTo(unsigned line, unsigned cycle) {
        for (int guard = 0; guard < 2 * static_cast<int>(exact_vic::kCyclesPerFrame); ++guard) {
            if (vic.rasterLine == line && vic.cycle == cycle) return;
            Step();
        }
        FAIL() << "never reached line " << line << " cycle " << cycle;
    }
    // Runs to the end of the frame being drawn (cycle 63 of line 311).
    void FinishFrame() { RunTo(311, 63); }

    // The usual text screen: screen $0400, characters $2000, 25 rows with
    // YSCROLL 3, 40 columns, border light blue, background blue.
    void TextScreen() {
        Write(0x11, 0x1B);
        Write(0x16, 0x08);
        Write(0x18, 0x18);
        Write(0x20, 14);
        Write(0x21, 6);
    }
    void Character(int code, const uint8_t (&lines)[8]) { std::memcpy(ram.data() + 0x2000 + 8 * code, lines, 8); }
    void Cell(int row, int column, uint8_t code, uint8_t colour) {
        ram[0x0400 + 40 * row + column] = code;
        colourRam[40 * row + column] = colour;
    }

    uint32_t Pixel(int column, int line) const { return frame[static_cast<std::size_t>(line * kFrameWidth + column)]; }
    uint32_t Colour(int index) const { return palette[index]; }
    // The palette index of a pixel (-1: none matches).
    int ColourAt(int column, int line) const {
        for (int i = 0; i < 16; ++i) {
            if (palette[i] == Pixel(column, line)) return i;
        }
        return -1;
    }
    // Frame-buffer column of the beam's X.
    static int ColumnOf(unsigned x) { return static_cast<int>((x + exact_vic::kColumnOfX0) % exact_vic::kPixelsPerLine); }
};
