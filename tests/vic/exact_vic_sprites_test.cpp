// The exact VIC-II's sprites: the Y expansion flip-flop, the sprite crunch,
// collisions at the pixel; and a record of any bytes stepping safely.
#include <random>
#include <vector>

#include "tests/vic/exact_vic_fixture.h"

using ExactVicSprites = ExactVicFixture;

namespace {

// The first s-access address of sprite 0 in each line from `first` on, until
// its DMA ends: MC at the line's cycle 58.
std::vector<unsigned> SpriteRows(ExactVicFixture& t, unsigned first) {
    std::vector<unsigned> rows;
    t.RunTo(first, 57);
    for (int line = 0; line < 80; ++line) {
        t.Step();  // cycle 58
        if (t.bus.count < 2 || t.bus.kind[1] != kVicAccessSprite) break;
        rows.push_back((t.bus.address[1] & 63u) / 3);
        t.RunTo((t.vic.rasterLine + 1) % 312, 57);
    }
    return rows;
}

}  // namespace

// Unexpanded, a sprite fetches rows 0-20 on 21 lines; Y expanded, the
// flip-flop (cleared as DMA starts, inverted each cycle 55) repeats every row.
TEST_F(ExactVicSprites, YExpansionRepeatsEachRow) {
    ram[0x07F8] = 0xC0;
    Write(0x15, 0x01);
    Write(0x01, 100);
    std::vector<unsigned> plain;
    for (unsigned r = 0; r < 21; ++r) plain.push_back(r);
    EXPECT_EQ(SpriteRows(*this, 100), plain);
    EXPECT_EQ(vic.spriteDma, 0);

    SetUp();
    ram[0x07F8] = 0xC0;
    Write(0x15, 0x01);
    Write(0x17, 0x01);
    Write(0x01, 100);
    std::vector<unsigned> doubled;
    for (unsigned r = 0; r < 21; ++r) {
        doubled.push_back(r);
        doubled.push_back(r);
    }
    EXPECT_EQ(SpriteRows(*this, 100), doubled);
}

// Stretching: $D017 cleared and set again between cycles 16 and 55 of each
// line sets the flip-flop, which cycle 55 then inverts to clear: the next
// line repeats the row, for as many lines as the program keeps it up.
TEST_F(ExactVicSprites, StretchRepeatsARowAtWill) {
    ram[0x07F8] = 0xC0;
    Write(0x15, 0x01);
    Write(0x17, 0x01);
    Write(0x01, 100);
    for (unsigned line = 101; line < 110; ++line) {
        RunTo(line, 30);
        Write(0x17, 0x00);
        Write(0x17, 0x01);
        RunTo(line, 57);
        Step();  // cycle 58: the row fetched for the next line
        EXPECT_EQ(bus.address[1] & 63u, 0u) << line;
    }
    RunTo(112, 57);
    Step();
    EXPECT_EQ(bus.address[1] & 63u, 3u);
}

// Sprite crunch: clearing the Y expansion bit in cycle 15 of a repeated line
// sets the flip-flop after cycle 15's MCBASE += 2 was skipped, and cycle 16
// mixes MC (3) into MCBASE (0): 1. A cycle earlier the line advances
// normally (3); a cycle later the line is repeated (0).
TEST_F(ExactVicSprites, SpriteCrunch) {
    struct Case {
        unsigned cycle;
        unsigned mcBase;
    } cases[] = {{14, 3}, {15, 1}, {16, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        SetUp();
        ram[0x07F8] = 0xC0;
        Write(0x15, 0x01);
        Write(0x17, 0x01);
        Write(0x01, 100);
        RunTo(101, c.cycle);
        EXPECT_EQ(vic.mc[0], 3);
        Write(0x17, 0x00);
        RunTo(101, 17);
        EXPECT_EQ(vic.mcBase[0], c.mcBase);
    }
    // After a crunch MCBASE steps 1, 4, ... 61, 0 past 63: the sprite runs on.
    SetUp();
    ram[0x07F8] = 0xC0;
    Write(0x15, 0x01);
    Write(0x17, 0x01);
    Write(0x01, 100);
    RunTo(101, 15);
    Write(0x17, 0x00);
    RunTo(130, 20);
    EXPECT_EQ(vic.spriteDma, 1);
}

// Collisions are set at the pixel where the overlap is drawn, raise their
// interrupt when the register leaves 0, and clear when read.
TEST_F(ExactVicSprites, CollisionsAtThePixel) {
    TextScreen();
    ram[0x07F8] = 0xC0;
    ram[0x07F9] = 0xC0;
    ram[0x3000] = 0x01;  // one pixel: X + 7 of row 0
    Write(0x15, 0x03);
    Write(0x01, 100);
    Write(0x03, 100);
    Write(0x00, 100);  // sprite 0's pixel at X 107
    Write(0x02, 100);  // sprite 1's too
    Write(0x1A, kVicIrqSpriteSprite | kVicIrqSpriteBackground);
    // X 107 is drawn in cycle 14 + 107 / 8 = 27 of line 101.
    RunTo(101, 26);
    EXPECT_EQ(vic.spriteSpriteCollision, 0);
    Step();
    EXPECT_EQ(vic.spriteSpriteCollision, 0x03);
    EXPECT_EQ(irq, 1);
    EXPECT_EQ(Read(0x19) & 0x84, 0x84);
    EXPECT_EQ(vic.spriteBackgroundCollision, 0);
    EXPECT_EQ(Read(0x1E), 0x03);
    EXPECT_EQ(Read(0x1E), 0x00);

    // Sprite-background: sprite 0 over a foreground pixel of the text.
    SetUp();
    TextScreen();
    const uint8_t glyph[8] = {0x01, 0, 0, 0, 0, 0, 0, 0};
    Character(1, glyph);
    Cell(6, 10, 1, 1);  // row 6 (line 99 on), column 10: X 24 + 80 + 7 = 111
    ram[0x07F8] = 0xC0;
    ram[0x3000] = 0x01;
    Write(0x15, 0x01);
    Write(0x01, 98);   // row 0 on line 99
    Write(0x00, 104);  // its pixel at X 111
    Write(0x1A, kVicIrqSpriteBackground);
    Write(0x27, 7);
    RunTo(99, 26);
    EXPECT_EQ(vic.spriteBackgroundCollision, 0);
    Step();
    EXPECT_EQ(vic.spriteBackgroundCollision, 0x01);
    EXPECT_EQ(irq, 1);
    EXPECT_EQ(vic.spriteSpriteCollision, 0);
    // The sprite is in front: its colour shows there.
    RunTo(100, 1);
    EXPECT_EQ(ColourAt(ColumnOf(111), 99), 7);
    EXPECT_EQ(ColourAt(ColumnOf(110), 99), 6);
    // Behind the foreground, the character's colour shows (next frame).
    Write(0x1B, 0x01);
    RunTo(50, 1);
    RunTo(100, 1);
    EXPECT_EQ(ColourAt(ColumnOf(111), 99), 1);
    EXPECT_EQ(Read(0x1F), 0x01);
    EXPECT_EQ(Read(0x1F), 0x00);
}

// A record holding any bytes steps without reading or writing outside its
// buffers (the sanitizer build checks the accesses) and keeps its counters
// in range.
TEST_F(ExactVicSprites, AnyRecordStepsSafely) {
    std::mt19937 random(29);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto* bytes = reinterpret_cast<uint8_t*>(&vic);
        for (std::size_t i = 0; i < sizeof vic; ++i) bytes[i] = static_cast<uint8_t>(random());
        for (unsigned i = 0; i < exact_vic::kCyclesPerFrame + 100; ++i) ExactVicStep(vic, bus);
        EXPECT_GE(vic.cycle, 1);
        EXPECT_LE(vic.cycle, 63);
        EXPECT_LT(+vic.rasterLine, 312);
        for (unsigned reg = 0; reg < 64; ++reg) Read(reg);
    }
}
