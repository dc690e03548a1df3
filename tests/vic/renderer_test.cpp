// The graphics renderer: palette, the VIC's memory view, text and bitmap
// cells in every mode, scrolling, the border and register changes mid-line.
#include <cstring>
#include <vector>

#include "tests/vic/vic_fixture.h"

namespace {

// A character whose line l has only pixel l set: a diagonal from the top left.
constexpr uint8_t kDiagonal[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
constexpr uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

struct Renderer : VicFixture {
    void SetUp() override {
        VicFixture::SetUp();
        TextScreen();
        Character(1, kDiagonal);
        Character(2, kSolid);
    }
    // Colours of columns first..last of a line.
    std::vector<uint32_t> Span(int line, int first, int last) const {
        std::vector<uint32_t> out;
        for (int c = first; c <= last; ++c) out.push_back(Pixel(c, line));
        return out;
    }
    std::vector<uint32_t> Repeat(int colour, int count) const {
        return std::vector<uint32_t>(static_cast<size_t>(count), colour < 0 ? 0u : Colour(colour));
    }
};

TEST_F(Renderer, PaletteHoldsRedGreenBlueInLowBytes) {
    EXPECT_EQ(Colour(0), 0x000000u);
    EXPECT_EQ(Colour(1), 0xFFFFFFu);
    EXPECT_EQ(Colour(2), 0x2631ABu);
    EXPECT_EQ(Colour(6), 0x970E1Du);
    EXPECT_EQ(Colour(15), 0xB8B8B8u);
}

struct BankCase {
    uint16_t bankBase;
    uint16_t address;      // as the VIC puts it out
    bool characterRom;     // expected: character ROM rather than RAM
    uint16_t ramAddress;   // RAM byte otherwise
};

class BankView : public VicFixture, public ::testing::WithParamInterface<BankCase> {};

TEST_P(BankView, SeesCharacterRomOnlyInBanks0And2) {
    const BankCase c = GetParam();
    for (int i = 0; i < 4096; ++i) m.machine.memory.characterRom[i] = static_cast<uint8_t>(i * 7 + 1);
    for (int a = 0; a < 0x10000; ++a) m.machine.memory.ram[a] = static_cast<uint8_t>(~(a ^ (a >> 8)));
    vic.bankBase = c.bankBase;
    const uint8_t got = ReadVicMemory(vic, bus, c.address);
    const uint8_t expected = c.characterRom ? m.machine.memory.characterRom[c.address & 0x0FFF]
                                            : m.machine.memory.ram[c.ramAddress];
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BankView,
    ::testing::Values(BankCase{0x0000, 0x1234, true, 0}, BankCase{0x0000, 0x5234, true, 0},  // 14 bits
                      BankCase{0x0000, 0x0FFF, false, 0x0FFF}, BankCase{0x0000, 0x2000, false, 0x2000},
                      BankCase{0x4000, 0x1234, false, 0x5234}, BankCase{0x8000, 0x1FFF, true, 0},
                      BankCase{0x8000, 0x0400, false, 0x8400}, BankCase{0xC000, 0x1000, false, 0xD000},
                      BankCase{0xC000, 0x3FFF, false, 0xFFFF}));

// What the chip's fetch of a cycle leaves on the data bus: a byte of a
// distinct address for each kind of fetch, in bank 1 so that the character
// ROM can't stand in for RAM.
struct LastFetchCase {
    const char* name;
    int line;
    int cycle;
    uint8_t control1;     // $D011
    uint16_t expected;    // the VIC address fetched
};

class LastFetch : public VicFixture, public ::testing::WithParamInterface<LastFetchCase> {};

TEST_P(LastFetch, IsTheByteOfTheCyclesFetch) {
    const LastFetchCase c = GetParam();
    for (int a = 0; a < 0x10000; ++a) m.machine.memory.ram[a] = static_cast<uint8_t>((a * 7) ^ (a >> 8));
    vic.bankBase = 0x4000;
    Write(0x16, 0x08);
    Write(0x18, 0x1A);  // screen $0400, characters $2800, bitmap $2000
    Write(0x11, c.control1);
    RunLine(48);  // the display enabled during line $30
    m.machine.memory.ram[0x4400 + 6 * 40 + 3] = 0x21;  // row 6 (line 100), column 3
    m.machine.memory.ram[0x4400 + 18 * 40 + 3] = 0x3A;  // row 18 (line 196)
    vic.rasterLine = c.line - 1;
    vic.cycle = 1;
    Step(c.cycle - 1);
    ASSERT_EQ(vic.cycle, c.cycle);
    EXPECT_EQ(VicLastFetch(vic, bus), ReadVicMemory(vic, bus, c.expected)) << c.name;
    EXPECT_NE(ReadVicMemory(vic, bus, c.expected), ReadVicMemory(vic, bus, 0x3FFF)) << c.name << ": not the idle byte";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LastFetch,
    ::testing::Values(
        // Text line 100 is row 6, line 1 of its character (row 0 starts on line
        // $33): cell 3 on cycle 19.
        LastFetchCase{"character byte", 100, 19, 0x1B, 0x2800 + 8 * 0x21 + 1},
        // Extended colour: the code's low six bits, the idle byte at $39FF.
        LastFetchCase{"extended colour character byte", 196, 19, 0x5B, 0x2800 + 8 * 0x3A + 1},
        LastFetchCase{"extended colour idle byte", 20, 19, 0x5B, 0x39FF},
        // Bitmap line 100: row 6, line 1; cell 243 of the screen.
        LastFetchCase{"bitmap byte", 100, 19, 0x3B, 0x2000 + 8 * 243 + 1},
        LastFetchCase{"sprite 0 pointer", 100, 58, 0x1B, 0x07F8},
        LastFetchCase{"sprite 2 pointer", 100, 62, 0x1B, 0x07FA},
        LastFetchCase{"sprite 5 pointer", 100, 5, 0x1B, 0x07FD},
        // Refresh: five a line counting down from $FF at line 0.
        LastFetchCase{"refresh", 100, 12, 0x1B, 0x3F00 | ((0xFF - 501) & 0xFF)}));

TEST_F(Renderer, LastFetchOutsideTheWindowIsTheIdleByte) {
    vic.bankBase = 0x8000;
    for (int line : {20, 49, 260}) {
        vic.rasterLine = line - 1;
        vic.cycle = 1;
        Step(29);
        EXPECT_EQ(VicLastFetch(vic, bus), m.machine.memory.ram[0xBFFF]) << "line " << line;
    }
    Write(0x11, 0x0B);  // display off from line $30 on: idle in the window too
    RunLines(40, 99);
    vic.cycle = 1;
    Step(29);
    EXPECT_EQ(VicLastFetch(vic, bus), m.machine.memory.ram[0xBFFF]);
}

TEST_F(Renderer, TextCellDrawsForegroundAndBackgroundWithMasks) {
    Cell(0, 0, 1, 5);
    Cell(0, 39, 2, 7);
    RunLine(51);
    // Line 51 is character line 0: pixel 0 set.
    EXPECT_EQ(Pixel(92, 51), Colour(5));
    EXPECT_EQ(Span(51, 93, 99), Repeat(6, 7));
    EXPECT_EQ(Span(51, 404, 411), Repeat(7, 8));
    EXPECT_EQ(vic.foregroundMask[92], 1);
    EXPECT_EQ(vic.backgroundMask[92], 0);
    EXPECT_EQ(vic.foregroundMask[93], 0);
    EXPECT_EQ(vic.backgroundMask[93], 1);
    RunLine(58);  // character line 7: pixel 7
    EXPECT_EQ(Pixel(99, 58), Colour(5));
    EXPECT_EQ(Pixel(92, 58), Colour(6));
    RunLine(59);  // row 1 begins: blank
    EXPECT_EQ(Span(59, 92, 99), Repeat(6, 8));
}

struct WindowCase {
    uint8_t control1, control2;
    int top, bottom, left, right;  // first and last line / column of the window
};

class BorderWindow : public Renderer, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(BorderWindow, BorderExactlySurroundsTheWindow) {
    const WindowCase c = GetParam();
    Write(0x11, c.control1);
    Write(0x16, c.control2);
    RunLines(13, 299);
    for (int line = 13; line <= 299; ++line) {
        const bool drawn = line >= 14 && line <= 298;
        // Columns 51 and 455 lie outside the border; nothing ever draws them.
        EXPECT_EQ(Pixel(51, line), 0u) << line;
        EXPECT_EQ(Pixel(455, line), 0u) << line;
        if (!drawn) {
            EXPECT_EQ(Pixel(52, line), 0u) << line;
            continue;
        }
        const bool inside = line >= c.top && line <= c.bottom;
        for (int column = 52; column <= 454; ++column) {
            const bool border = !inside || column < c.left || column > c.right;
            ASSERT_EQ(Pixel(column, line), Colour(border ? 14 : 6)) << column << "," << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BorderWindow,
                         ::testing::Values(WindowCase{0x1B, 0x08, 51, 250, 92, 411},   // 25 x 40
                                           WindowCase{0x13, 0x08, 55, 246, 92, 411},   // 24 rows
                                           WindowCase{0x1B, 0x00, 51, 250, 99, 402},   // 38 columns
                                           WindowCase{0x13, 0x00, 55, 246, 99, 402}));

// The gap a horizontal scroll opens shows the background colour in every
// text mode, and counts as background for the sprites.
TEST_F(Renderer, XScroll7MovesCellsRightAndLeavesAGapInTheBackgroundColour) {
    for (const uint8_t control1 : {0x1B, 0x5B}) {  // standard, extended colour
        SCOPED_TRACE(int{control1});
        Write(0x11, control1);
        Write(0x16, 0x0F);
        for (int k = 0; k < 40; ++k) Cell(0, k, 2, 1);
        RunLine(51);
        EXPECT_EQ(Span(51, 92, 98), Repeat(6, 7));
        EXPECT_EQ(Span(51, 99, 411), Repeat(1, 313));
        EXPECT_EQ(Span(51, 412, 418), Repeat(14, 7));  // last cell under the right border
        EXPECT_EQ(vic.foregroundMask[418], 1);         // ... but still drawn and marked
        EXPECT_EQ(vic.backgroundMask[92], 1);
        EXPECT_EQ(vic.foregroundMask[92], 0);
    }
}

// On a line below the window the border covers columns 52-454, so the cells
// there are only marked; a cell that a loaded record's scroll value pushes
// past column 454 must still show the part beyond it.
TEST_F(Renderer, CellsOnBorderLinesAreMarkedAndShowOnlyPastTheBorder) {
    Character(0, kSolid);
    std::memset(m.machine.memory.colourRam + 26 * 40, 1, 40);  // row 26 (line 260) in white
    vic.xScroll = 200;  // only a loaded record holds this: cell k at column 292 + 8k
    RunLine(260);
    EXPECT_EQ(Span(260, 52, 454), Repeat(14, 403));
    // Cell 20 straddles the border's edge (columns 452-459); cell 26 is cut at 503.
    EXPECT_EQ(Span(260, 455, 503), Repeat(1, 49));
    EXPECT_EQ(vic.foregroundMask[292], 1);
    EXPECT_EQ(vic.foregroundMask[454], 1);
    EXPECT_EQ(vic.foregroundMask[503], 1);
    EXPECT_EQ(vic.backgroundMask[300], 0);
    EXPECT_EQ(vic.foregroundMask[291], 0);
}

TEST_F(Renderer, YScroll7ShowsRowMinus1FromBelowTheScreen) {
    Write(0x11, 0x1F);
    Character(1, kSolid);
    // Row -1 reads the 40 bytes below the screen memory; line 51 is its
    // character line -4, i.e. four bytes before the character's data.
    m.machine.memory.ram[0x0400 - 40] = 2;
    m.machine.memory.characterRom[2 * 8 - 4] = 0xFF;  // inside character 1
    m.machine.memory.colourRam[(255 * 40) & 0xFFF] = 3;
    RunLine(51);
    EXPECT_EQ(Span(51, 92, 99), Repeat(3, 8));
    RunLine(55);  // row 0 begins at line 51 + 4
    EXPECT_EQ(Span(55, 92, 99), Repeat(6, 8));
}

TEST_F(Renderer, MulticolourTextCellWithColour9DrawsPair3InColour1) {
    Write(0x16, 0x18);
    Write(0x22, 2);
    Write(0x23, 3);
    const uint8_t pairs[8] = {0x1B, 0x1B, 0x1B, 0x1B, 0x1B, 0x1B, 0x1B, 0x1B};  // 0,1,2,3
    Character(3, pairs);
    Cell(0, 0, 3, 9);
    Cell(0, 1, 3, 5);  // colour RAM below 8: a high-resolution cell in colour 5
    RunLine(51);
    EXPECT_EQ(Span(51, 92, 99), (std::vector<uint32_t>{Colour(6), Colour(6), Colour(2), Colour(2),
                                                       Colour(3), Colour(3), Colour(1), Colour(1)}));
    const uint8_t foreground[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(vic.foregroundMask[92 + i], foreground[i]) << i;
        EXPECT_EQ(vic.backgroundMask[92 + i], foreground[i] ^ 1) << i;
    }
    // 0x1B = 00011011: pixels 3, 4, 6, 7 set.
    EXPECT_EQ(Span(51, 100, 107), (std::vector<uint32_t>{Colour(6), Colour(6), Colour(6), Colour(5),
                                                        Colour(5), Colour(6), Colour(5), Colour(5)}));
}

TEST_F(Renderer, ExtendedColourPicksBackgroundFromScreenCodeAndForegroundFrom3Bits) {
    Write(0x11, 0x5B);
    Write(0x24, 13);  // background 3: only its low three bits count (5)
    Cell(0, 0, 0xC1, 12);  // character 1 with background 3; colour 12 -> 4
    Cell(0, 1, 0x02, 9);   // character 2 with background 0; colour 9 -> 1
    RunLine(51);
    EXPECT_EQ(Pixel(92, 51), Colour(4));
    EXPECT_EQ(Span(51, 93, 99), Repeat(5, 7));
    EXPECT_EQ(Span(51, 100, 107), Repeat(1, 8));
}

// Bitmaps take their rows and their horizontal position from the scroll
// registers as text does.
TEST_F(Renderer, HiresBitmapScrollsLikeTextAndTakesColoursFromScreen) {
    Write(0x11, 0x3C);  // bitmap, yScroll 4: row 0 from line 52
    Write(0x16, 0x0F);  // xScroll 7: cell k from column 99 + 8k
    Write(0x18, 0x18);  // screen $0400, bitmap $2000
    m.machine.memory.ram[0x2000] = 0xF0;                 // row 0, cell 0, line 0
    m.machine.memory.ram[0x2000 + 8 * 41 + 1] = 0x0F;    // row 1, cell 1, line 1
    m.machine.memory.ram[0x0400] = 0x25;
    m.machine.memory.ram[0x0400 + 41] = 0x7A;
    RunLine(52);
    EXPECT_EQ(Span(52, 92, 98), Repeat(6, 7));  // the gap: background colour
    EXPECT_EQ(Span(52, 99, 106), (std::vector<uint32_t>{Colour(2), Colour(2), Colour(2), Colour(2),
                                                        Colour(5), Colour(5), Colour(5), Colour(5)}));
    RunLine(61);
    EXPECT_EQ(Span(61, 107, 114), (std::vector<uint32_t>{Colour(10), Colour(10), Colour(10), Colour(10),
                                                         Colour(7), Colour(7), Colour(7), Colour(7)}));
}

TEST_F(Renderer, MulticolourBitmapTakesPair3FromColourRam) {
    Write(0x11, 0x3B);
    Write(0x16, 0x18);
    Write(0x18, 0x18);
    m.machine.memory.ram[0x2000] = 0x1B;  // pairs 0,1,2,3
    m.machine.memory.ram[0x0400] = 0x25;
    m.machine.memory.colourRam[0] = 0xF8;  // only the low four bits count
    RunLine(51);
    EXPECT_EQ(Span(51, 92, 99), (std::vector<uint32_t>{Colour(6), Colour(6), Colour(2), Colour(2),
                                                       Colour(5), Colour(5), Colour(8), Colour(8)}));
}

TEST_F(Renderer, InvalidModesLeaveTheWindowBlackAndUnmarked) {
    for (uint8_t control1 : {0x5B, 0x7B}) {
        for (uint8_t control2 : {0x08, 0x18}) {
            const int mode = ((control1 & 0x60) | (control2 & 0x10)) >> 4;
            if (mode < 5) continue;
            Write(0x11, control1);
            Write(0x16, control2);
            Cell(0, 0, 2, 1);
            m.machine.video.frameBuffer[51 * kFrameWidth + 92] = 0;
            RunLine(51);
            EXPECT_EQ(Span(51, 92, 411), Repeat(-1, 320)) << mode;
            EXPECT_EQ(vic.backgroundMask[92] | vic.foregroundMask[92], 0) << mode;
            EXPECT_EQ(Pixel(91, 51), Colour(14));
        }
    }
}

TEST_F(Renderer, RegisterChangesMidLineShowFromTheNextCell) {
    vic.rasterLine = 50;
    vic.cycle = 1;
    Step(35);  // cells 0-19 drawn (cycles 16-35)
    Write(0x21, 2);
    Write(0x16, 0x0B);  // xScroll 3: latched at cycle 14, so not on this line
    Step(30);
    EXPECT_EQ(Pixel(92 + 8 * 19 + 7, 51), Colour(6));
    EXPECT_EQ(Pixel(92 + 8 * 20, 51), Colour(2));
    EXPECT_EQ(Pixel(411, 51), Colour(2));
    // The border takes its colour at cycle 63, at the end of the line.
    vic.rasterLine = 51;
    vic.cycle = 1;
    Step(62);
    Write(0x20, 1);
    Step(3);
    EXPECT_EQ(Pixel(52, 52), Colour(1));
}

TEST_F(Renderer, FillPixelsStaysInsideTheFrameBuffer) {
    std::vector<uint32_t> buffer(kFrameBufferPixels, 0);
    bus.frameBuffer = buffer.data();
    FillPixels(bus, 500, 311, 100, 1);
    FillPixels(bus, -10, 0, 12, 1);
    FillPixels(bus, 0, 312, 10, 1);
    FillPixels(bus, 0, -1, 10, 1);
    FillPixels(bus, 600, 5, 10, 1);
    EXPECT_EQ(buffer[311 * kFrameWidth + 503], Colour(1));
    EXPECT_EQ(buffer[0], Colour(1));
    EXPECT_EQ(buffer[1], Colour(1));
    EXPECT_EQ(buffer[2], 0u);
    bus.frameBuffer = m.machine.video.frameBuffer;
}

}  // namespace
