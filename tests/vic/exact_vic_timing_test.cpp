// The exact VIC-II's line timetable: BA and the stolen cycles, the raster
// interrupt's cycle, the accesses of a line in order, the idle state.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/vic/exact_vic_fixture.h"

namespace {

using Ranges = std::vector<std::pair<unsigned, unsigned>>;

std::set<unsigned> Cycles(const Ranges& ranges) {
    std::set<unsigned> cycles;
    for (const auto& [first, last] : ranges) {
        for (unsigned c = first; c <= last; ++c) cycles.insert(c);
    }
    return cycles;
}

struct BaCase {
    const char* name;
    uint8_t sprites;  // enabled, with DMA on through the measured line
    bool badLine;
    Ranges low;       // BA low in these cycles of the line
    int stolen;       // second halves the chip takes
};

}  // namespace

using ExactVicTiming = ExactVicFixture;

// BA falls three cycles before the chip's first second-half access: in
// cycle 12 for the c-accesses of 15-54, in P-3 for a sprite whose pointer is
// read in cycle P (0: 58, 1: 60, 2: 62, 3: 1, ... 7: 9), and stays low to its
// last s-access. Sprites 3 and 4 start in the previous line.
TEST_F(ExactVicTiming, BaPerLine) {
    const BaCase cases[] = {
        {"quiet line", 0x00, false, {}, 0},
        {"bad line", 0x00, true, {{12, 54}}, 40},
        {"sprite 0", 0x01, false, {{55, 59}}, 2},
        {"sprite 1", 0x02, false, {{57, 61}}, 2},
        {"sprite 2", 0x04, false, {{59, 63}}, 2},
        {"sprite 3", 0x08, false, {{61, 63}, {1, 2}}, 2},
        {"sprite 4", 0x10, false, {{63, 63}, {1, 4}}, 2},
        {"sprite 5", 0x20, false, {{2, 6}}, 2},
        {"sprite 6", 0x40, false, {{4, 8}}, 2},
        {"sprite 7", 0x80, false, {{6, 10}}, 2},
        {"sprites 0 and 1", 0x03, false, {{55, 61}}, 4},
        {"sprites 0 and 3: BA rises in cycle 60", 0x09, false, {{55, 59}, {61, 63}, {1, 2}}, 4},
        {"all eight", 0xFF, false, {{55, 63}, {1, 10}}, 16},
        {"bad line and sprite 0", 0x01, true, {{12, 59}}, 42},
        {"bad line and sprite 7", 0x80, true, {{6, 10}, {12, 54}}, 42},
    };
    for (const BaCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TextScreen();
        // Lines 99 (bad: 99 & 7 == YSCROLL 3) and 100 (not), sprites at Y 90.
        const unsigned line = c.badLine ? 99 : 100;
        Write(0x15, c.sprites);
        for (unsigned n = 0; n < 8; ++n) Write(1 + 2 * n, 90);
        RunTo(line - 1, 63);
        std::set<unsigned> low;
        int stolen = 0;
        for (unsigned cycle = 1; cycle <= 63; ++cycle) {
            const uint8_t ba = ExactVicStep(vic, bus);
            EXPECT_EQ(ba, vic.ba);
            if (ba == 0) low.insert(cycle);
            if (vic.aec == 0) ++stolen;
        }
        EXPECT_EQ(low, Cycles(c.low));
        EXPECT_EQ(stolen, c.stolen);
    }
}

// A bad line that starts late (YSCROLL written in the line) pulls BA low at
// once, but the chip takes the bus only from BA's fourth cycle: the first
// three c-accesses read $FF.
TEST_F(ExactVicTiming, LateBadLineReadsFfForThreeCycles) {
    TextScreen();
    for (unsigned i = 0; i < 40; ++i) ram[0x0400 + i] = static_cast<uint8_t>(i + 1);
    Write(0x11, 0x1C);  // YSCROLL 4: line 51 is not a bad line
    RunTo(51, 29);
    Write(0x11, 0x1B);  // now it is, from cycle 30
    Step();
    EXPECT_EQ(vic.ba, 0);
    EXPECT_EQ(vic.aec, 1);
    Step(2);
    EXPECT_EQ(vic.aec, 1);
    Step();
    EXPECT_EQ(vic.aec, 0);
    // g-access of cycle 30 (VMLI 0) counts, so the c-accesses of 30-32 fill
    // VMLI 1-3 with $FF and that of 33 reads the matrix at VC 4.
    EXPECT_EQ(vic.matrixCharacter[1], 0xFF);
    EXPECT_EQ(vic.matrixCharacter[3], 0xFF);
    EXPECT_EQ(vic.matrixCharacter[4], 5);
}

// The raster interrupt: cycle 1 of its line, cycle 2 for line 0 (where the
// counter still reads 311 in cycle 1); a compare written equal to the
// current line fires at once; an acknowledge releases the line.
TEST_F(ExactVicTiming, RasterInterruptCycle) {
    struct Case {
        unsigned compare;
        unsigned line;
        unsigned cycle;
    } cases[] = {{100, 100, 1}, {0, 0, 2}, {311, 311, 1}, {0x37, 0x37, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compare);
        SetUp();
        Write(0x1A, kVicIrqRaster);
        Write(0x12, static_cast<uint8_t>(c.compare & 0xFF));
        Write(0x11, static_cast<uint8_t>(0x1B | ((c.compare >> 1) & 0x80)));
        RunTo(5, 1);  // past any line-0 match of the first steps
        Write(0x19, 0x0F);
        ASSERT_EQ(irq, 0);
        int guard = 0;
        while (!irq && guard++ < 20000) Step();
        EXPECT_EQ(+vic.rasterLine, c.line);
        EXPECT_EQ(vic.cycle, c.cycle);
        EXPECT_EQ(Read(0x19), 0xF1);
        Write(0x19, kVicIrqRaster);
        EXPECT_EQ(irq, 0);
        EXPECT_EQ(Read(0x19), 0x70);
    }

    SetUp();
    RunTo(0, 1);
    EXPECT_EQ(Read(0x12), 0x37);
    EXPECT_EQ(Read(0x11) & 0x80, 0x80);
    Step();
    EXPECT_EQ(Read(0x12), 0x00);

    SetUp();
    Write(0x1A, kVicIrqRaster);
    RunTo(120, 30);
    Write(0x12, 120);
    EXPECT_EQ(irq, 1);
}

// The accesses of a bad line (line 51, the first row) with sprites 0 and 3
// on, cycle by cycle: p and s, idle, refresh, c and g, in the 6569's order.
TEST_F(ExactVicTiming, AccessSequenceOfABadLine) {
    TextScreen();
    for (unsigned i = 0; i < 40; ++i) ram[0x0400 + i] = static_cast<uint8_t>(i + 1);
    ram[0x07F8] = 0xC0;  // sprite 0 at $3000
    ram[0x07FB] = 0xC1;  // sprite 3 at $3040
    Write(0x15, 0x09);
    Write(0x01, 50);
    Write(0x07, 50);
    RunTo(50, 63);
    std::vector<std::string> log;
    for (unsigned cycle = 1; cycle <= 63; ++cycle) {
        Step();
        std::string entry;
        for (unsigned i = 0; i < bus.count && i < 2; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "%c%04X ", bus.kind[i], bus.address[i]);
            entry += text;
        }
        log.push_back(entry);
    }
    auto at = [&](unsigned cycle) { return log[cycle - 1]; };
    EXPECT_EQ(at(1), "p07FB s3040 ");
    EXPECT_EQ(at(2), "s3041 s3042 ");
    EXPECT_EQ(at(3), "p07FC ");
    EXPECT_EQ(at(4), "i3FFF ");
    EXPECT_EQ(at(9), "p07FF ");
    EXPECT_EQ(at(10), "i3FFF ");
    // Refresh counts down from $FF at line 0, five a line: 0 at line 51.
    EXPECT_EQ(at(11), "r3F00 ");
    EXPECT_EQ(at(12), "r3FFF ");
    EXPECT_EQ(at(14), "r3FFD ");
    EXPECT_EQ(at(15), "r3FFC c0400 ");
    EXPECT_EQ(at(16), "g2008 c0401 ");
    EXPECT_EQ(at(54), "g2138 c0427 ");
    EXPECT_EQ(at(55), "g2140 ");
    EXPECT_EQ(at(56), "i3FFF ");
    EXPECT_EQ(at(57), "i3FFF ");
    // Sprite 0's second line: MCBASE went to 3 in cycles 15-16.
    EXPECT_EQ(at(58), "p07F8 s3003 ");
    EXPECT_EQ(at(59), "s3004 s3005 ");
    EXPECT_EQ(at(60), "p07F9 ");
    EXPECT_EQ(at(61), "i3FFF ");
    EXPECT_EQ(at(62), "p07FA ");
    EXPECT_EQ(at(63), "i3FFF ");
    int c = 0;
    int g = 0;
    for (const std::string& e : log) {
        c += e.find('c') != std::string::npos;
        g += e.find('g') != std::string::npos;
    }
    EXPECT_EQ(c, 40);
    EXPECT_EQ(g, 40);
}

// After the last row (line 251 on) and with DEN off the sequencer is idle:
// its g-accesses read $3FFF, $39FF with ECM, and VC does not count.
TEST_F(ExactVicTiming, IdleStateAndItsFetch) {
    TextScreen();
    // Row 24's last line is 250: RC is 7 there, so cycle 58 goes idle.
    RunTo(250, 57);
    EXPECT_EQ(vic.displayState, 1);
    Step();
    EXPECT_EQ(vic.displayState, 0);
    RunTo(260, 20);
    EXPECT_EQ(bus.kind[0], kVicAccessGraphics);
    EXPECT_EQ(bus.address[0], 0x3FFF);
    Write(0x11, 0x5B);  // ECM
    Step();
    EXPECT_EQ(bus.address[0], 0x39FF);

    // DEN clear through line $30: no bad line all frame.
    SetUp();
    TextScreen();
    Write(0x11, 0x0B);
    RunTo(0, 1);
    RunTo(120, 40);
    EXPECT_EQ(vic.displayState, 0);
    EXPECT_EQ(+vic.vcBase, 0);
    EXPECT_EQ(bus.address[0], 0x3FFF);
    // DEN set again after line $30: still none this frame.
    Write(0x11, 0x1B);
    RunTo(123, 20);
    EXPECT_EQ(vic.badLine, 0);
    EXPECT_EQ(vic.ba, 1);
}

// The light pen latches X / 2 and the line on a falling edge, once a frame.
TEST_F(ExactVicTiming, LightPenLatchesOnAFallingEdge) {
    Write(0x1A, kVicIrqLightPen);
    RunTo(100, 30);
    ExactVicLightPen(vic, bus, 0);
    EXPECT_EQ(Read(0x13), exact_vic::CycleX(30) / 2);
    EXPECT_EQ(Read(0x14), 100);
    EXPECT_EQ(irq, 1);
    ExactVicLightPen(vic, bus, 1);
    RunTo(150, 40);
    ExactVicLightPen(vic, bus, 0);
    EXPECT_EQ(Read(0x14), 100);  // once a frame
    ExactVicLightPen(vic, bus, 1);
    RunTo(20, 40);
    ExactVicLightPen(vic, bus, 0);
    EXPECT_EQ(Read(0x14), 20);
}

// FLI: YSCROLL written to the line's low bits before cycle 12 of every line
// makes each one a bad line: 40 c-accesses a line, RC back to 0 each time,
// and the rows of the matrix read from the screen $D018 names in that line.
TEST_F(ExactVicTiming, FliMakesEveryLineABadLine) {
    TextScreen();
    for (unsigned line = 52; line < 58; ++line) {
        RunTo(line, 10);
        Write(0x11, static_cast<uint8_t>(0x18 | (line & 7)));
        Write(0x18, static_cast<uint8_t>(0x08 | ((line & 7) << 4)));  // screen at $0000 + $400 * (line & 7)
        int c = 0;
        unsigned firstMatrix = 0;
        for (unsigned cycle = 11; cycle <= 63; ++cycle) {
            Step();
            if (bus.count == 2 && bus.kind[1] == kVicAccessMatrix) {
                if (c == 0) firstMatrix = bus.address[1];
                ++c;
            }
            if (cycle == 14) {
                EXPECT_EQ(vic.rc, 0) << line;
            }
        }
        EXPECT_EQ(c, 40) << line;
        EXPECT_EQ(firstMatrix, 0x400u * (line & 7)) << line;
        EXPECT_EQ(+vic.vcBase, 0) << line;
    }
}
