// The exact VIC-II's picture: the text screen as the line model draws it,
// register writes showing from their pixel, and the tricks that follow from
// the rules: open borders, FLD, line crunch, DMA delay.
#include <memory>

#include "tests/vic/exact_vic_fixture.h"
#include "vic/vic.h"

using ExactVicPicture = ExactVicFixture;

namespace {

// The visible window (host/host_services.h).
constexpr int kScreenColumns = 403;
constexpr int kScreenRows = 284;
constexpr uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t kGlyph[8] = {0x18, 0x3C, 0x66, 0x7E, 0x66, 0x66, 0x66, 0x00};

}  // namespace

// The same memory drawn by the line model and the exact chip: in the
// visible 403 x 284 window the two pictures agree pixel for pixel (text in
// several colours, a scrolled screen, a sprite over it).
TEST_F(ExactVicPicture, TextScreenMatchesTheLineModel) {
    struct Case {
        const char* name;
        uint8_t control1;
        uint8_t control2;
        uint8_t sprites;
        uint8_t expandX;
        uint8_t expandY;
        uint8_t multicolour;
    } cases[] = {
        {"25 rows, 40 columns", 0x1B, 0x08, 0, 0, 0, 0},
        {"24 rows, 38 columns, scrolled", 0x15, 0x03, 0, 0, 0, 0},
        {"multicolour text", 0x1B, 0x18, 0, 0, 0, 0},
        {"bitmap", 0x3B, 0x08, 0, 0, 0, 0},
        {"multicolour bitmap", 0x3B, 0x18, 0, 0, 0, 0},
        {"with a sprite", 0x1B, 0x08, 1, 0, 0, 0},
        {"expanded multicolour sprites, overlapping", 0x1B, 0x08, 3, 1, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TextScreen();
        Character(1, kGlyph);
        Character(2, kSolid);
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 40; ++column) {
                Cell(row, column, static_cast<uint8_t>((row + column) % 3), static_cast<uint8_t>((row * 3 + column) % 16));
            }
        }
        ram[0x07F8] = 0xC0;
        ram[0x07F9] = 0xC1;
        for (int i = 0; i < 128; ++i) ram[0x3000 + i] = static_cast<uint8_t>(0xA5 ^ (7 * i));

        auto line = std::make_unique<VicState>();
        VicReset(*line);
        VicBus lineBus;
        std::vector<uint8_t> lineColour(4096, 0);
        std::memcpy(lineColour.data(), colourRam, sizeof colourRam);
        std::vector<uint32_t> lineFrame(kFrameBufferPixels, 0);
        for (unsigned page = 0; page < 16; ++page) lineBus.view[page] = ram.data() + page * 0x1000;
        lineBus.colourRam = lineColour.data();
        lineBus.frameBuffer = lineFrame.data();
        lineBus.palette = palette;

        auto both = [&](unsigned reg, uint8_t value) {
            Write(reg, value);
            VicWriteRegister(*line, lineBus, reg, value);
        };
        both(0x11, c.control1);
        both(0x16, c.control2);
        both(0x18, 0x18);
        both(0x20, 14);
        both(0x21, 6);
        both(0x15, c.sprites);
        both(0x00, 150);
        both(0x01, 120);
        both(0x27, 7);
        both(0x28, 10);
        both(0x25, 13);
        both(0x26, 3);
        both(0x22, 4);
        both(0x23, 9);
        both(0x02, 160);
        both(0x03, 130);
        both(0x1D, c.expandX);
        both(0x17, c.expandY);
        both(0x1C, c.multicolour);

        for (int frames = 0; frames < 2;) {
            VicStep(*line, lineBus);
            if (lineBus.frameEnded) {
                lineBus.frameEnded = 0;
                ++frames;
            }
        }
        Step();  // the reset's frame end
        frameEnds = 0;
        while (frameEnds < 2) Step();

        int differences = 0;
        for (int y = 14; y < 14 + kScreenRows; ++y) {
            for (int x = 52; x < 52 + kScreenColumns; ++x) {
                if (lineFrame[static_cast<std::size_t>(y * kFrameWidth + x)] != Pixel(x, y) && differences++ < 5) {
                    ADD_FAILURE() << "column " << x << " line " << y;
                }
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

// A colour register written in cycle N shows from the first pixel of cycle
// N+1: X = 8 * (N + 1 - 14).
TEST_F(ExactVicPicture, ColourWriteShowsFromItsPixel) {
    TextScreen();
    RunTo(100, 30);
    Write(0x21, 2);
    RunTo(101, 1);
    const unsigned first = exact_vic::CycleX(31);
    EXPECT_EQ(ColourAt(ColumnOf(first - 1), 100), 6);
    EXPECT_EQ(ColourAt(ColumnOf(first), 100), 2);
    EXPECT_EQ(ColourAt(ColumnOf(300), 100), 2);

    // The border colour on a border-only line, across the whole visible row.
    RunTo(30, 20);
    Write(0x20, 1);
    RunTo(31, 1);
    for (unsigned x = 488; x < 504; ++x) EXPECT_EQ(ColourAt(ColumnOf(x), 30), 14) << x;
    for (unsigned x = 0; x < exact_vic::CycleX(21); ++x) EXPECT_EQ(ColourAt(ColumnOf(x), 30), 14) << x;
    for (unsigned x = exact_vic::CycleX(21); x < 387; ++x) EXPECT_EQ(ColourAt(ColumnOf(x), 30), 1) << x;
}

// The side border opens when CSEL goes to 38 columns after X 335 has passed
// and before X 344 is reached (a write in cycle 55 or 56), then back.
TEST_F(ExactVicPicture, SideBorderOpensByCselAtItsCycle) {
    struct Case {
        unsigned cycle;
        bool open;
    } cases[] = {{54, false}, {55, true}, {56, true}, {57, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        SetUp();
        TextScreen();
        RunTo(100, c.cycle);
        Write(0x16, 0x00);
        RunTo(100, 62);
        Write(0x16, 0x08);
        RunTo(101, 20);
        const int colour = c.open ? 6 : 14;
        EXPECT_EQ(ColourAt(ColumnOf(350), 100), colour);
        EXPECT_EQ(ColourAt(ColumnOf(386), 100), colour);
        // The flip-flop stays clear into the next line's left border.
        EXPECT_EQ(ColourAt(ColumnOf(490), 101), colour);
        EXPECT_EQ(ColourAt(ColumnOf(10), 101), colour);
        EXPECT_EQ(vic.mainBorder, 0);
    }
}

// The top and bottom borders open when RSEL goes to 24 rows between lines
// 247 and 251, so that neither bottom compare matches; below the last row
// the idle state's byte at $3FFF shows (black on the background).
TEST_F(ExactVicPicture, TopAndBottomBordersOpenByRselAtTheirLine) {
    struct Case {
        unsigned line;
        bool open;
    } cases[] = {{246, false}, {249, true}, {252, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        TextScreen();
        ram[0x3FFF] = 0xF0;
        RunTo(c.line, 30);
        Write(0x11, 0x13);
        RunTo(260, 30);
        Write(0x11, 0x1B);
        RunTo(1, 1);
        EXPECT_EQ(vic.verticalBorder, c.open ? 0 : 1);
        // Line 270 (bottom border), X 100..107: the idle byte $F0.
        const int fore = c.open ? 0 : 14;
        const int back = c.open ? 6 : 14;
        for (unsigned x = 0; x < 4; ++x) EXPECT_EQ(ColourAt(ColumnOf(104 + x), 270), fore) << x;
        for (unsigned x = 4; x < 8; ++x) EXPECT_EQ(ColourAt(ColumnOf(104 + x), 270), back) << x;
        // The side borders stay.
        EXPECT_EQ(ColourAt(ColumnOf(500), 270), 14);
    }
}

// FLD: YSCROLL kept away from the line's low bits, so no bad line comes; the
// sequencer stays idle after its RC 7 and the next row waits until YSCROLL
// lets a bad line happen again.
TEST_F(ExactVicPicture, FldHoldsTheDisplayIdle) {
    TextScreen();
    Character(1, kSolid);
    Cell(1, 0, 1, 2);  // row 1, column 0: solid red
    for (unsigned line = 58; line < 90; ++line) {
        RunTo(line, 5);
        Write(0x11, static_cast<uint8_t>(0x18 | ((line + 5) & 7)));
        EXPECT_EQ(vic.badLine, 0);
    }
    RunTo(90, 5);
    Write(0x11, 0x1B);  // line 91 (91 & 7 = 3) is the next bad line
    RunTo(100, 1);
    // Lines 59-90 idle (the idle byte is 0: background); row 1 from line 91.
    EXPECT_EQ(ColourAt(ColumnOf(24), 70), 6);
    EXPECT_EQ(ColourAt(ColumnOf(24), 90), 6);
    EXPECT_EQ(ColourAt(ColumnOf(24), 91), 2);
    EXPECT_EQ(ColourAt(ColumnOf(31), 98), 2);
    EXPECT_EQ(ColourAt(ColumnOf(24), 99), 6);
}

// Line crunch: a bad line cancelled before cycle 14 leaves RC at 7, so the
// line shows in display state and its cycle 58 moves VCBASE on a row: row 1
// takes one raster line and row 2 follows at the next bad line.
TEST_F(ExactVicPicture, LineCrunchSkipsARow) {
    TextScreen();
    Character(1, kSolid);
    Cell(1, 0, 1, 2);  // row 1: red
    Cell(2, 0, 1, 5);  // row 2: green
    RunTo(59, 5);
    EXPECT_EQ(vic.badLine, 1);
    EXPECT_EQ(vic.rc, 7);
    Write(0x11, 0x1F);  // YSCROLL 7: the next bad line is 63
    RunTo(59, 63);
    EXPECT_EQ(+vic.vcBase, 80);
    RunTo(70, 1);
    EXPECT_EQ(ColourAt(ColumnOf(24), 63), 5);
    EXPECT_EQ(ColourAt(ColumnOf(24), 64), 5);
    for (unsigned line = 59; line < 63; ++line) EXPECT_NE(ColourAt(ColumnOf(24), line), 2) << line;
}

// DMA delay: a bad line started in cycle 30 of an idle line (RC still 7
// from the previous frame's last row) counts VC from cycle 30 only, so its
// cycle 58 sets VCBASE to 26 and every row below starts 14 characters
// early: the screen moves right by 14 characters.
TEST_F(ExactVicPicture, DmaDelayShiftsTheScreen) {
    TextScreen();
    Character(1, kSolid);
    ram[0x0400 + 26] = 1;  // matrix index 26 only: solid
    colourRam[26] = 2;
    Write(0x11, 0x1C);  // YSCROLL 4: line 51 is idle
    RunTo(100, 1);  // a whole frame first: its last row leaves RC at 7
    RunTo(51, 29);
    EXPECT_EQ(vic.rc, 7);
    Write(0x11, 0x1B);
    RunTo(51, 63);
    EXPECT_EQ(+vic.vcBase, 26);
    EXPECT_EQ(vic.rc, 0);
    RunTo(62, 1);
    // The bad line 59 reads the matrix from index 26: column 0 is solid red
    // (unshifted, index 26 is column 26 of the first row).
    EXPECT_EQ(ColourAt(ColumnOf(24), 59), 2);
    EXPECT_EQ(ColourAt(ColumnOf(31), 61), 2);
    EXPECT_EQ(ColourAt(ColumnOf(32), 59), 6);
    EXPECT_EQ(ColourAt(ColumnOf(24 + 8 * 26), 59), 6);
}
