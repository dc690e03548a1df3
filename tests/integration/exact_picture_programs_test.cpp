// Test programs of the exact board's picture (tests/programs/vic_*.s) run on
// the whole board: the 6510 per cycle on the 6569, each program syncing
// itself to the raster. The tests compare the presented picture with what
// the chip's timetable says, at coordinates worked out from the cycle of a
// write and the 8 pixels a cycle (vic/exact_vic.h):
//   - cycle N of a line draws X = 8 * (N - 14) .. + 7 for N 14-63 and
//     X = 8 * N + 392 .. + 7 for N 1-13 (X 400-503, the left border of the
//     same row), so the visible 403 pixels of a row are X 488-503 and 0-386,
//     drawn in cycles 12-62;
//   - a register written in the processor's half of cycle N is seen from
//     the first pixel of cycle N + 1;
//   - the frame buffer's column of X is (X + 68) mod 504 and its row the
//     raster line; the presented picture starts at column 52 of line 14.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/board.h"
#include "headless/output_files.h"
#include "tests/integration/headless_runner.h"
#include "tests/integration/program_runner.h"
#include "vic/exact_vic.h"

namespace {

using integration::Colour;
using integration::PresentedPixel;

// Column of the frame buffer for the beam's X.
int ColumnOf(unsigned x) { return static_cast<int>((x + exact_vic::kColumnOfX0) % exact_vic::kPixelsPerLine); }
// Whether X lies in the presented 403 pixels of a row.
bool Visible(unsigned x) { return x >= 488 || x <= 386; }
// The cycle (1-63) that draws X.
unsigned CycleOf(unsigned x) { return x < 400 ? x / 8 + 14 : (x - 392) / 8; }

// A program's parameter: a byte of the cassette buffer, which nothing else
// uses while the KERNAL has not run.
struct Poke {
    uint16_t address;
    uint8_t value;
};

// Loads the program on the exact C64, pokes its parameters, and runs it to
// its verdict and two frames more, so that the presented picture is one it
// drew from top to bottom. Returns the verdict (-1 none).
int RunPictureProgram(TestMachine& t, const char* name, const std::vector<Poke>& pokes, int maxFrames = 60) {
    SetBoardModel(t->machine, kBoardC64);
    integration::SilenceAndPowerOn(t);
    if (!LoadProgram(*t, TestMachine::ProgramPath(name), true)) return -2;
    for (const Poke& p : pokes) PokeRam(t->machine, p.address, p.value);
    const uint64_t limit = t->front.framesEnded + static_cast<uint64_t>(maxFrames);
    while (t->machine.debugPortValue < 0 && t->front.framesEnded < limit && !(t->machine.runFlags & kRunError))
        RunOneFrame(*t);
    const int verdict = t->machine.debugPortValue;
    integration::RunFrames(t, 2);
    return verdict;
}

// A case's name as a test's name: its letters and digits.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    }
    return name;
}

// The palette index of the presented pixel at X of a raster line (-1 none).
int ColourAt(const TestMachine& t, unsigned x, unsigned line) {
    const uint32_t pixel = PresentedPixel(t, ColumnOf(x), static_cast<int>(line));
    for (int c = 0; c < 16; ++c) {
        if (Colour(t, c) == pixel) return c;
    }
    return -1;
}

}  // namespace

namespace {

// vic_colour_write.s writes the new colour into $D020 or $D021 in cycle
// 17 + DELAY counted from cycle 0 of line 104, and the old one six cycles
// later. Every visible pixel of lines 104-107 is checked: in the border
// (X 344-503 and 0-23 of these display lines, 40 columns) it has $D020's
// colour, in the window $D021's (the screen is blank), each register's
// value being the one of the cycle before the cycle that draws the pixel.
struct ColourWrite {
    const char* name;
    uint8_t reg;
    uint8_t delay;
    unsigned restore = 0;  // the restoring write's cycle, when not six after
};
// Named by its case in the test's name and messages.
void PrintTo(const ColourWrite& c, std::ostream* out) { *out << c.name; }
constexpr ColourWrite kColourWrites[] = {
    {"background from X 64, written in cycle 21", 0x21, 4},
    {"background from X 200, written in cycle 38", 0x21, 21},
    {"background from X 328 into the right border, written in cycle 54", 0x21, 37},
    {"border from X 344, the right border's first pixel, written in cycle 56", 0x20, 39},
    {"border from X 376, written in cycle 60", 0x20, 43},
    {"border from X 496 of the next line, written in its cycle 12", 0x20, 58},
    {"border from X 0 of the next line, written in its cycle 13", 0x20, 59},
    // Line 107 is a bad line: BA is low from cycle 12, but a write is not
    // held, so the store whose reads end in cycle 11 writes in cycle 12;
    // the LDA after it reads in cycle 13 and waits for cycle 55, and the
    // restoring store writes in cycle 60 (X 376 on in the old colour).
    {"border from X 496 of a bad line, written in its cycle 12 as BA falls", 0x20, 184, 3 * 63 + 60},
};

class ExactColourWrite : public ::testing::TestWithParam<ColourWrite> {
protected:
    void SetUp() override { SKIP_WITHOUT_FREE_ROMS(); }
};

TEST_P(ExactColourWrite, ShowsFromTheNextCyclesFirstPixel) {
    const ColourWrite& c = GetParam();
    constexpr uint8_t kNew = 2;  // red
    TestMachine t;
    ASSERT_EQ(RunPictureProgram(t, "vic_colour_write", {{0x0340, c.reg}, {0x0341, c.delay}, {0x0342, kNew}}), 0)
        << "1: the sync late, 2: early";
    // Cycles counted from cycle 0 of line 104: the write's cycle, the
    // restoring write's.
    const unsigned write = 17u + c.delay;
    const unsigned restore = c.restore != 0 ? c.restore : write + 6;
    int wrong = 0;
    for (unsigned line = 104; line <= 107; ++line) {
        for (unsigned x = 0; x < exact_vic::kPixelsPerLine; ++x) {
            if (!Visible(x)) continue;
            const unsigned drawn = 63 * (line - 104) + CycleOf(x);
            const bool border = x >= 344 || x < 24;
            const bool changed = (c.reg == 0x20) == border && drawn > write && drawn <= restore;
            const int expected = changed ? kNew : border ? 14 : 6;
            if (ColourAt(t, x, line) != expected && wrong++ < 8) {
                ADD_FAILURE() << "line " << line << " X " << x << ": colour " << ColourAt(t, x, line) << ", expected "
                              << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, ExactColourWrite, ::testing::ValuesIn(kColourWrites),
                         CaseName<ColourWrite>);

}  // namespace

namespace {

// vic_fld_crunch.s: what each raster line of the display window shows in
// its first character cell (X 24-31, column 0): row R's character (7 solid
// lines, the last $0F) in colour 1 + R mod 5 on the blue background, or the
// idle byte $3FFF = $F0 in black.
struct FldCase {
    const char* name;
    uint8_t crunch;  // 0 FLD, 1 line crunch
    uint8_t count;
};
void PrintTo(const FldCase& c, std::ostream* out) { *out << c.name; }
constexpr FldCase kFldCases[] = {
    {"FLD by one line", 0, 1},
    {"FLD by eight lines", 0, 8},
    {"FLD by 21 lines", 0, 21},
    {"one line crunched", 1, 1},
    {"three lines crunched", 1, 3},
};

class ExactFldAndCrunch : public ::testing::TestWithParam<FldCase> {
protected:
    void SetUp() override { SKIP_WITHOUT_FREE_ROMS(); }
};

TEST_P(ExactFldAndCrunch, MovesTheRowsBelowTheFirst) {
    const FldCase& c = GetParam();
    TestMachine t;
    ASSERT_EQ(RunPictureProgram(t, "vic_fld_crunch", {{0x0340, c.crunch}, {0x0341, c.count}}), 0);
    const int n = c.count;
    for (int line = 51; line < 200; ++line) {
        // The row and its RC shown on the line, or -1 for the idle state.
        int row = -1;
        int rc = 0;
        if (line <= 58) {
            row = 0;
            rc = line - 51;
        } else if (!c.crunch) {
            // FLD: idle from 59 to 58 + n, row 1's bad line at 59 + n.
            if (line >= 59 + n) {
                row = 1 + (line - 59 - n) / 8;
                rc = (line - 59 - n) % 8;
            }
        } else if (line < 59 + n) {
            // A crunched line: row 0's characters (the last c-accesses) at
            // RC 7.
            row = 0;
            rc = 7;
        } else {
            // Row n + 1 at the bad line 59 + n: each crunched line skipped a
            // row.
            row = n + 1 + (line - 59 - n) / 8;
            rc = (line - 59 - n) % 8;
        }
        int left;   // X 24: bit 7 of the cell's byte
        int right;  // X 28: bit 3
        if (row < 0) {
            left = 0;   // $F0: black ...
            right = 6;  // ... then the background
        } else {
            const int colour = 1 + row % 5;
            left = rc == 7 ? 6 : colour;
            right = colour;
        }
        SCOPED_TRACE("line " + std::to_string(line) + " row " + std::to_string(row) + " RC " + std::to_string(rc));
        EXPECT_EQ(ColourAt(t, 24, static_cast<unsigned>(line)), left);
        EXPECT_EQ(ColourAt(t, 28, static_cast<unsigned>(line)), right);
        // Column 1 is blank in every row, and in the idle state shows $F0.
        EXPECT_EQ(ColourAt(t, 32, static_cast<unsigned>(line)), row < 0 ? 0 : 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactFldAndCrunch, ::testing::ValuesIn(kFldCases),
                         CaseName<FldCase>);

}  // namespace

namespace {

// The colour of the idle state's byte at X of the display window (40
// columns, XSCROLL 0: cells from X 24): black for a 1 bit, the background
// for a 0.
int IdleColour(uint8_t idle, unsigned x) { return (idle >> (7 - (x - 24) % 8)) & 1 ? 0 : 6; }

// vic_borders.s: the top and bottom borders opened by RSEL in line 249, the
// side borders by CSEL in cycle 56 of lines 261-281, sprites 6 (yellow, X
// 100-123) and 7 (green, X 360-383) on lines 261-281; the idle byte of bank
// 2 ($BFFF = $F0, $B9FF = $18 with ECM from line 282) below the last row.
// Every visible pixel of the lines from 251 to 296 is checked, and of the
// top lines above the window.
TEST(ExactBorders, OpenedBordersShowTheIdleByteTheBackgroundAndSprites) {
    SKIP_WITHOUT_FREE_ROMS();
    TestMachine t;
    ASSERT_EQ(RunPictureProgram(t, "vic_borders", {}), 0) << "3: collisions other than sprite 6's";
    int wrong = 0;
    // Lines 14-50 of the frame after: the vertical flip-flop is still clear,
    // so the top border is open as well, with the same idle byte, and the
    // sprites' Y 4 matches line 4 too: sprite 6 on lines 5-25 (sprite 7
    // under the closed side border).
    for (unsigned line = 14; line <= 50; ++line) {
        for (unsigned x = 0; x < exact_vic::kPixelsPerLine; ++x) {
            if (!Visible(x)) continue;
            int expected = x >= 24 && x < 344 ? IdleColour(0xF0, x) : 14;
            if (line >= 5 && line <= 25 && x >= 100 && x < 124) expected = 7;
            if (ColourAt(t, x, line) != expected && wrong++ < 8) {
                ADD_FAILURE() << "line " << line << " X " << x << ": colour " << ColourAt(t, x, line) << ", expected "
                              << expected;
            }
        }
    }
    for (unsigned line = 251; line <= 296; ++line) {
        const bool sprites = line >= 261 && line <= 281;
        // The main border flip-flop stays clear from X 344 of line 261 to X
        // 344 of line 282.
        const bool rightOpen = line >= 261 && line <= 281;
        const bool leftOpen = line >= 262 && line <= 282;
        // ECM, written in cycle 10 of line 282, is seen from X 480 on.
        const uint8_t idle = line >= 282 ? 0x18 : 0xF0;
        for (unsigned x = 0; x < exact_vic::kPixelsPerLine; ++x) {
            if (!Visible(x)) continue;
            int expected;
            if (x >= 24 && x < 344) {
                expected = IdleColour(idle, x);
            } else if (x >= 344 && x < 400 ? rightOpen : leftOpen) {
                // The opened side border shows the background. X 344-399 of
                // a row are drawn at its end (cycles 57-63), X 400-503 and
                // 0-23 at its start (cycles 1-16).
                expected = 6;
            } else {
                expected = 14;
            }
            if (sprites && x >= 100 && x < 124) expected = 7;
            if (sprites && x >= 360 && x < 384) expected = 5;
            if (ColourAt(t, x, line) != expected && wrong++ < 8) {
                ADD_FAILURE() << "line " << line << " X " << x << ": colour " << ColourAt(t, x, line) << ", expected "
                              << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The same program through the runner on the C64C (the same 6569 beside the
// 6526A): its verdict as the exit status, and its --screenshot, the last
// whole frame before the verdict, equal to the picture drawn in-process.
TEST(ExactBorders, TheRunnersScreenshotIsThePicture) {
    SKIP_WITHOUT_FREE_ROMS();
    TestMachine t;
    ASSERT_EQ(RunPictureProgram(t, "vic_borders", {}), 0);
    const std::string scratch = integration::ScratchFolder();
    const integration::HeadlessResult run = integration::RunHeadless(
        "--machine c64c --roms " + integration::SharedRoms() + " --load " +
            integration::Quote(TestMachine::ProgramPath("vic_borders")) + " --exit-on-debug-port --frames 60 --screenshot " +
            integration::Quote(scratch + "borders.png"),
        scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadPng(scratch + "borders.png", pixels, width, height));
    ASSERT_EQ(width, kScreenWidth);
    ASSERT_EQ(height, kScreenHeight);
    ASSERT_EQ(pixels.size(), t.host.screen.size());
    int different = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if ((pixels[i] & 0xFFFFFF) != (t.host.screen[i] & 0xFFFFFF) && different++ < 5) {
            ADD_FAILURE() << "line " << 14 + i / kScreenWidth << " column " << 52 + i % kScreenWidth;
        }
    }
    EXPECT_EQ(different, 0);
}

}  // namespace

namespace {

// vic_sprite_crunch.s: sprite 7 (white, X 100, Y 250, Y expanded, its bytes
// 4 x N + 1) with $D017 cleared in cycle 15 of line 249 + 2K. Each line
// shows three bytes from MC, which cycle 58 takes from MCBASE: the test
// decodes the 24 pixels at X 100-123 back to the first of them. Expanded,
// line 251 + J shows bytes from 3 x (J / 2). The crunch line's cycle 15
// finds the flip-flop clear, so MCBASE is still 3 (K - 1) and MC, after the
// line's three fetches, 3K: the crunch gives ($2A & (MCBASE & MC)) | ($15 &
// (MCBASE | MC)), 1 for K 1 (0 and 3), 7 for K 2 (3 and 6), 5 for K 3 (6 and
// 9). From there MCBASE steps by 3 (6 bits), the sprite shown on through
// the line whose bytes start at 60, until it reaches 63.
struct Crunch {
    const char* name;
    uint8_t k;
    uint8_t value;  // written to $D017
    int mcBase;     // after the crunch (-1: none)
};
void PrintTo(const Crunch& c, std::ostream* out) { *out << c.name; }
constexpr Crunch kCrunches[] = {
    {"no crunch, 42 lines", 1, 0x80, -1},
    {"crunch in line 251", 1, 0x00, 1},
    {"crunch in line 253", 2, 0x00, 7},
    {"crunch in line 255", 3, 0x00, 5},
};

class ExactSpriteCrunch : public ::testing::TestWithParam<Crunch> {
protected:
    void SetUp() override { SKIP_WITHOUT_FREE_ROMS(); }
};

TEST_P(ExactSpriteCrunch, GivesTheKnownSequenceOfLines) {
    const Crunch& c = GetParam();
    TestMachine t;
    ASSERT_EQ(RunPictureProgram(t, "vic_sprite_crunch", {{0x0340, c.k}, {0x0341, c.value}}), 0);
    // The first byte shown on each line from 251, -1 for none.
    std::vector<int> first;
    for (int j = 0; j < 42; ++j) {
        if (c.mcBase >= 0 && j == 2 * c.k - 1) break;
        first.push_back(3 * (j / 2));
    }
    if (c.mcBase >= 0) {
        for (int b = c.mcBase;; b = (b + 3) & 63) {
            first.push_back(b);
            if (b == 60) break;
        }
    }
    for (unsigned line = 251; line <= 297; ++line) {
        const std::size_t j = line - 251;
        const int expected = j < first.size() ? first[j] : -1;
        uint32_t bits = 0;
        for (unsigned x = 100; x < 124; ++x) {
            const int colour = ColourAt(t, x, line);
            ASSERT_TRUE(colour == 1 || colour == 6) << "line " << line << " X " << x << ": colour " << colour;
            bits = (bits << 1) | (colour == 1 ? 1u : 0u);
        }
        uint32_t want = 0;
        if (expected >= 0) {
            for (int i = 0; i < 3; ++i) want = (want << 8) | ((((expected + i) & 63) << 2) | 1);
        }
        EXPECT_EQ(bits, want) << "line " << line << ": expected bytes from " << expected;
    }
    // Nothing beside the sprite.
    EXPECT_EQ(ColourAt(t, 99, 260), 6);
    EXPECT_EQ(ColourAt(t, 124, 260), 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactSpriteCrunch, ::testing::ValuesIn(kCrunches),
                         CaseName<Crunch>);

}  // namespace
