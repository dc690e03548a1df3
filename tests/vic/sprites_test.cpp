// Sprites: position and expansion, priority against text and other sprites,
// multicolour, the collision registers and their interrupts.
#include <utility>
#include <vector>

#include "core/interrupt_wiring.h"
#include "tests/vic/vic_fixture.h"

namespace {

constexpr uint8_t kDiagonal[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
constexpr int kFirstPointer = 0xC0;  // $3000

struct Sprites : VicFixture {
    void SetUp() override {
        VicFixture::SetUp();
        TextScreen();
        Character(1, kDiagonal);
    }
    // Sprite n at (x, y) with its data block at $3000 + 64n in bank 0 RAM,
    // every row holding the same three bytes.
    void Sprite(int n, int x, int y, int colour, uint8_t b0 = 0xFF, uint8_t b1 = 0xFF, uint8_t b2 = 0xFF) {
        const uint8_t pointer = static_cast<uint8_t>(kFirstPointer + n);
        m.machine.memory.ram[0x07F8 + n] = pointer;
        for (int row = 0; row < 21; ++row) {
            m.machine.memory.ram[pointer * 64 + 3 * row] = b0;
            m.machine.memory.ram[pointer * 64 + 3 * row + 1] = b1;
            m.machine.memory.ram[pointer * 64 + 3 * row + 2] = b2;
        }
        const uint8_t bit = static_cast<uint8_t>(1 << n);
        Write(2 * n, static_cast<uint8_t>(x & 0xFF));
        Write(2 * n + 1, static_cast<uint8_t>(y));
        Write(0x10, static_cast<uint8_t>((Read(0x10) & ~bit) | (x > 255 ? bit : 0)));
        Write(0x15, Read(0x15) | bit);
        Write(0x27 + n, static_cast<uint8_t>(colour));
    }
    void Set(unsigned reg, int n) { Write(reg, static_cast<uint8_t>(Read(reg) | (1 << n))); }
    std::vector<uint32_t> Span(int line, int first, int last) const {
        std::vector<uint32_t> out;
        for (int c = first; c <= last; ++c) out.push_back(Pixel(c, line));
        return out;
    }
    std::vector<uint32_t> Repeat(int colour, int count) const {
        return std::vector<uint32_t>(static_cast<size_t>(count), Colour(colour));
    }
};

TEST_F(Sprites, InFrontCoversTextAndCollidesWithIt) {
    Cell(0, 0, 1, 5);
    Sprite(0, 24, 50, 7);  // X 24: the window's first column (92), Y 50: lines 51-71
    RunLine(51);
    EXPECT_EQ(Span(51, 92, 115), Repeat(7, 24));
    EXPECT_EQ(Pixel(116, 51), Colour(6));
    EXPECT_EQ(Read(0x1F), 0x01);
    EXPECT_EQ(Read(0x1E), 0x00);
}

TEST_F(Sprites, BehindShowsThroughBackgroundOnlyAndStillCollides) {
    Cell(0, 0, 1, 5);
    Sprite(0, 24, 50, 7);
    Set(0x1B, 0);
    RunLine(52);  // character line 1: pixel 1 is foreground
    EXPECT_EQ(Pixel(92, 52), Colour(7));
    EXPECT_EQ(Pixel(93, 52), Colour(5));
    EXPECT_EQ(Span(52, 94, 115), Repeat(7, 22));
    EXPECT_EQ(Read(0x1F), 0x01);
}

// Among overlapping sprites the lower-numbered one's pixel wins; only then
// does its priority bit weigh it against the graphics. Sprite 0 behind the
// text still hides sprite 1 in front of it, and where the text's foreground
// hides sprite 0 it shows instead of sprite 1.
TEST_F(Sprites, LowerSpriteWinsTheOverlapBeforeItsPriorityIsWeighed) {
    Cell(0, 0, 1, 5);  // diagonal: line 51 has its foreground at column 92
    Sprite(0, 24, 50, 7);
    Sprite(1, 24, 50, 2);
    Set(0x1B, 0);
    RunLine(51);
    EXPECT_EQ(Pixel(92, 51), Colour(5));
    EXPECT_EQ(Span(51, 93, 115), Repeat(7, 23));
    EXPECT_EQ(Read(0x1E), 0x03);
    // With sprite 1 behind and sprite 0 in front, sprite 0 covers all.
    Write(0x1B, 0x02);
    RunLine(51);
    EXPECT_EQ(Span(51, 92, 115), Repeat(7, 24));
}

TEST_F(Sprites, SpriteSpriteCollisionRaisesItsInterruptOncePerArming) {
    uint8_t& irq = m.machine.cpu.irqLines.irq;
    Sprite(0, 24, 50, 7);
    Sprite(1, 31, 50, 2);
    Write(0x1A, 0x04);
    RunLine(51);
    EXPECT_EQ(Span(51, 92, 115), Repeat(7, 24));  // sprite 0 covers sprite 1
    EXPECT_EQ(Pixel(116, 51), Colour(2));
    EXPECT_EQ(vic.spriteSpriteCollision, 0x03);
    EXPECT_EQ(Read(0x19), 0xF4);
    EXPECT_EQ(irq, kIrqVic);
    Write(0x19, 0x04);
    EXPECT_EQ(irq, 0);

    RunLine(52);  // the register still holds bits: nothing new is raised
    EXPECT_EQ(Read(0x19), 0x70);
    EXPECT_EQ(irq, 0);

    EXPECT_EQ(Read(0x1E), 0x03);  // reading re-arms
    RunLine(53);
    EXPECT_EQ(Read(0x19), 0xF4);
    EXPECT_EQ(irq, kIrqVic);
}

TEST_F(Sprites, SpriteBackgroundCollisionUsesBit1) {
    uint8_t& irq = m.machine.cpu.irqLines.irq;
    Cell(0, 0, 1, 5);
    Sprite(3, 24, 50, 7);
    Write(0x1A, 0x02);
    RunLine(51);
    EXPECT_EQ(Read(0x19), 0xF2);
    EXPECT_EQ(irq, kIrqVic);
    EXPECT_EQ(Read(0x1F), 0x08);
}

TEST_F(Sprites, DisabledSpritesLeavePendingCollisionsAlone) {
    vic.spriteSpriteCollision = 0x05;
    vic.lineSpriteCollisions = 0x30;
    Write(0x1A, 0x06);
    RunLine(51);
    EXPECT_EQ(vic.spriteSpriteCollision, 0x05);
    EXPECT_EQ(vic.lineSpriteCollisions, 0x00);
    EXPECT_EQ(Read(0x19), 0x70);
}

TEST_F(Sprites, XExpansionDoublesEveryPixel) {
    Sprite(0, 25, 50, 7, 0xFF, 0x00, 0x81);
    Set(0x1D, 0);
    RunLine(51);
    // Byte 0 covers columns 93-108, byte 1 is clear, byte 2's outer bits
    // cover 125-126 and 139-140.
    EXPECT_EQ(Pixel(92, 51), Colour(6));
    EXPECT_EQ(Span(51, 93, 108), Repeat(7, 16));
    EXPECT_EQ(Span(51, 109, 124), Repeat(6, 16));
    EXPECT_EQ(Span(51, 125, 126), Repeat(7, 2));
    EXPECT_EQ(Span(51, 127, 138), Repeat(6, 12));
    EXPECT_EQ(Span(51, 139, 140), Repeat(7, 2));
    EXPECT_EQ(Pixel(141, 51), Colour(6));
}

TEST_F(Sprites, YExpansionShowsEachRowOnTwoLines) {
    Sprite(0, 24, 100, 7, 0, 0, 0);
    for (int row = 0; row < 21; ++row) {
        // Row r: a single pixel in column r.
        const int base = kFirstPointer * 64 + 3 * row;
        m.machine.memory.ram[base + row / 8] = static_cast<uint8_t>(0x80 >> (row % 8));
    }
    Set(0x17, 0);
    RunLines(100, 143);  // Y 100: lines 101-142
    for (int line = 100; line <= 143; ++line) {
        for (int column = 92; column < 116; ++column) {
            const bool covered = line >= 101 && line <= 142 && column - 92 == (line - 101) / 2;
            ASSERT_EQ(Pixel(column, line), Colour(covered ? 7 : 6)) << column << "," << line;
        }
    }
}

TEST_F(Sprites, MulticolourPairsAllCollide) {
    Write(0x25, 2);
    Write(0x26, 3);
    Sprite(0, 24, 50, 7, 0x1B, 0x00, 0x00);  // pairs 0, 1, 2, 3
    Set(0x1C, 0);
    RunLine(51);
    EXPECT_EQ(Span(51, 92, 99), (std::vector<uint32_t>{Colour(6), Colour(6), Colour(2), Colour(2),
                                                       Colour(7), Colour(7), Colour(3), Colour(3)}));

    // Every non-transparent pair collides, value 1 (shared colour 0)
    // included: a sprite made only of pairs of one value over sprite 1 and a
    // text character touches both.
    for (const uint8_t pairs : {0x55, 0xAA, 0xFF}) {
        SCOPED_TRACE(int{pairs});
        Cell(0, 0, 1, 5);
        Sprite(0, 24, 50, 7, pairs, pairs, pairs);
        Sprite(1, 24, 50, 4);
        Read(0x1E);
        Read(0x1F);
        RunLine(51);
        EXPECT_EQ(Read(0x1E), 0x03);
        EXPECT_EQ(Read(0x1F), 0x03);
    }
    EXPECT_EQ(Span(51, 92, 115), Repeat(3, 24));  // pairs of value 3: shared colour 1
}

// X 24 puts a sprite's leftmost pixel on the display window's first column:
// a sprite whose only pixel is its leftmost one meets a one-pixel line there
// at X 24 and misses it at X 23 and X 25.
TEST_F(Sprites, LeftmostPixelMeetsTheWindowsFirstColumnAtX24) {
    constexpr uint8_t kLeftLine[8] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    Character(2, kLeftLine);
    Cell(0, 0, 2, 5);
    for (const auto& [x, collides] : {std::pair{23, false}, std::pair{24, true}, std::pair{25, false}}) {
        Sprite(0, x, 50, 7, 0x80, 0x00, 0x00);
        Read(0x1F);
        RunLine(51);
        EXPECT_EQ(Read(0x1F), collides ? 0x01 : 0x00) << "X " << x;
        EXPECT_EQ(Pixel(92, 51), Colour(x == 24 ? 7 : 5)) << "X " << x << ": sprite or line on top";
    }
}

TEST_F(Sprites, BorderCoversSpritesButTheyStillCollide) {
    Sprite(0, 1, 50, 7);   // columns 69-92
    Sprite(1, 11, 50, 2);  // columns 79-102
    RunLine(51);
    EXPECT_EQ(Span(51, 69, 91), Repeat(14, 23));
    EXPECT_EQ(Pixel(92, 51), Colour(7));
    EXPECT_EQ(Span(51, 93, 102), Repeat(2, 10));
    EXPECT_EQ(Read(0x1E), 0x03);
}

TEST_F(Sprites, FarRightSpritesNeitherDrawNorCollide) {
    Sprite(0, 451, 50, 7);  // column 519
    Sprite(1, 451, 50, 2);
    std::vector<uint32_t> before(m.machine.video.frameBuffer + 50 * kFrameWidth,
                                 m.machine.video.frameBuffer + 52 * kFrameWidth);
    RunLine(51);
    EXPECT_EQ(Read(0x1E), 0x00);
    // X = 435, X-expanded: its first pixel is at column 503 and its second
    // half would spill into the next line; neither line shows more than that.
    Sprite(0, 435, 50, 7);
    Set(0x1D, 0);
    Write(0x15, 0x01);
    RunLine(51);
    EXPECT_EQ(Pixel(503, 51), Colour(7));
    EXPECT_EQ(Pixel(0, 52), 0u);
    EXPECT_EQ(Read(0x1E), 0x00);
}

TEST_F(Sprites, BehindInAnInvalidModeIsInvisibleButCollidesWithSprites) {
    Write(0x11, 0x5B);
    Write(0x16, 0x18);  // mode 5
    Sprite(0, 24, 50, 7);
    Sprite(1, 31, 50, 2);
    Set(0x1B, 0);
    Set(0x1B, 1);
    RunLine(51);
    for (int column = 92; column < 123; ++column) EXPECT_EQ(Pixel(column, 51), 0u) << column;
    EXPECT_EQ(Read(0x1E), 0x03);
    EXPECT_EQ(Read(0x1F), 0x00);
}

TEST_F(Sprites, SpritesReachOnlyTheDrawnLines) {
    // Two overlapping sprites show on a line exactly when they collide there.
    const auto collideOn = [this](int line) {
        Read(0x1E);
        RunLine(line);
        return Read(0x1E) == 0x03;
    };
    Sprite(0, 101, 0, 7);
    Sprite(1, 101, 0, 2);
    EXPECT_FALSE(collideOn(13));  // Y = 0 (lines 1-21) reaches only lines 14-21
    EXPECT_TRUE(collideOn(14));
    EXPECT_TRUE(collideOn(21));
    EXPECT_FALSE(collideOn(22));
    EXPECT_EQ(Pixel(169, 14), Colour(14));  // under the top border

    Write(0x01, 250);
    Write(0x03, 250);
    EXPECT_FALSE(collideOn(250));
    EXPECT_TRUE(collideOn(251));
    EXPECT_TRUE(collideOn(271));
    EXPECT_FALSE(collideOn(272));
}

}  // namespace
