// The machine test programs of tests/programs, run in-process: verdicts the
// programs read themselves, and the presented picture for the ones that
// draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/memory.h"
#include "input/input.h"
#include "tests/integration/program_runner.h"

namespace {

using integration::Colour;
using integration::PresentedPixel;
using integration::RunFrames;
using integration::RunToVerdict;

std::string ZeroPage(TestMachine& t, int from, int to) {
    std::string text;
    for (int a = from; a <= to; ++a) text += std::to_string(t->machine.memory.ram[a]) + " ";
    return text;
}

// Programs that check themselves.
class VerdictProgram : public testing::TestWithParam<const char*> {};

TEST_P(VerdictProgram, ReportsPassed) {
    TestMachine t;
    const int verdict = RunToVerdict(t, GetParam(), 60);
    EXPECT_EQ(verdict, 0) << "zero page $02-$07: " << ZeroPage(t, 0x02, 0x07)
                          << "; $10-$18: " << ZeroPage(t, 0x10, 0x18)
                          << (t->machine.runFlags & kRunError ? "; error: " + t->machine.errorText : std::string());
}

INSTANTIATE_TEST_SUITE_P(Programs, VerdictProgram,
                         testing::Values("smoke", "raster_irq", "collisions", "cia_timers", "sprite_edge",
                                         "power_on_ram", "load_end_pointer", "sid_noise_silent",
                                         "processor_port", "rmw_single_read", "cia_control", "cia_ports",
                                         "vic_readback", "open_bus"));

// Programs that call the KERNAL: loaded once it has started and BASIC is
// ready, with its interrupts running.
int RunAfterStartUp(TestMachine& t, const std::string& name, int maxFrames, int* framesTaken = nullptr) {
    integration::SilenceAndPowerOn(t);
    RunFrames(t, 150);
    if (!LoadProgram(*t, TestMachine::ProgramPath(name), true)) return -2;
    const uint64_t start = t->front.framesEnded;
    while (t->machine.debugPortValue < 0 && t->front.framesEnded < start + static_cast<uint64_t>(maxFrames) &&
           !(t->machine.runFlags & kRunError)) {
        RunOneFrame(*t);
    }
    if (framesTaken) *framesTaken = static_cast<int>(t->front.framesEnded - start);
    return t->machine.debugPortValue;
}

bool HaveKernal() {
    return ReadBinaryFile(TestMachine::SharedRomFolder() + kKernalRomFile).size() == 8192;
}

// At READY the KERNAL's keyboard scan has left column 7 selected ($7F in
// CIA1's port A latch, every bit an output), and PEEK(56320) reads the pins:
// 127. Checked with the free ROMs and, where TOVIK_REAL_ROMS names them, the
// originals.
TEST(KernalPrograms, PortAReads127AtReady) {
    const char* real = std::getenv("TOVIK_REAL_ROMS");
    const std::string folders[] = {TestMachine::SharedRomFolder(), real ? std::string(real) + "/" : std::string()};
    int tried = 0;
    for (const std::string& folder : folders) {
        if (folder.empty() || ReadBinaryFile(folder + kKernalRomFile).size() != 8192) continue;
        SCOPED_TRACE(folder);
        TestMachine t(folder);
        integration::SilenceAndPowerOn(t);
        RunFrames(t, 150);
        EXPECT_EQ(ReadMemory((*t).machine, 0xDC00), 127);
        ++tried;
    }
    if (tried == 0) GTEST_SKIP() << "no KERNAL image";
}

// LOAD from device 8 with no drive on the serial bus ends at once with
// DEVICE NOT PRESENT (carry set, A = 5) instead of waiting for ever. The free
// KERNAL's LOAD speaks the serial bus as the original does; without a KERNAL
// image there is nothing to run.
TEST(KernalPrograms, LoadFromAnAbsentDriveAnswersDeviceNotPresentWithinASecond) {
    if (!HaveKernal()) GTEST_SKIP() << "no KERNAL image in " << TestMachine::SharedRomFolder();
    TestMachine t;
    int frames = 0;
    EXPECT_EQ(RunAfterStartUp(t, "serial_no_device", 250, &frames), 0)
        << "verdict 1: carry clear, 2: A = " << int{t->machine.memory.ram[0x02]};
    EXPECT_LE(frames, 50) << "frames until LOAD returned";
}

// The pages the tape loaders check still vary once the KERNAL has started:
// its RAM test puts back every byte it tries.
TEST(KernalPrograms, PowerOnPatternSurvivesTheStartUp) {
    if (!HaveKernal()) GTEST_SKIP() << "no KERNAL image in " << TestMachine::SharedRomFolder();
    TestMachine t;
    EXPECT_EQ(RunAfterStartUp(t, "power_on_ram", 10), 0);
}

// The processor port as the original KERNAL leaves it at the READY prompt:
// PEEK(0) = 47 (LORAM, HIRAM, CHAREN, cassette write and motor as outputs)
// and PEEK(1) = 55 (the latch on the outputs, the cassette sense high and
// bits 6-7 low on the inputs). The KERNAL writes $E7 at its start, then its
// interrupt's motor check writes back what it read, $37.
TEST(KernalPrograms, ProcessorPortAtReadyWithTheOriginalRoms) {
    const char* folder = std::getenv("TOVIK_REAL_ROMS");
    if (!folder || ReadBinaryFile(std::string(folder) + "/" + kKernalRomFile).size() != 8192) {
        GTEST_SKIP() << "no original ROM images: set TOVIK_REAL_ROMS to a folder holding them";
    }
    TestMachine t(std::string(folder) + "/");
    integration::SilenceAndPowerOn(t);
    RunFrames(t, 150);
    EXPECT_EQ(ReadMemory((*t).machine, 0x0000), 47);
    EXPECT_EQ(ReadMemory((*t).machine, 0x0001), 55);
}

// Runs a picture program to its verdict, then two more frames so that the
// presented picture is one the program drew from top to bottom.
void RunPicture(TestMachine& t, const char* name) {
    ASSERT_EQ(RunToVerdict(t, name, 60), 0);
    RunFrames(t, 2);
    ASSERT_FALSE(t.host.screen.empty());
}

// Eight pixels of one row, left to right, as colour numbers to compare.
void ExpectRow(const TestMachine& t, int column, int line, const std::vector<int>& colours) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const int c = column + static_cast<int>(i);
        EXPECT_EQ(PresentedPixel(t, c, line), Colour(t, colours[i]))
            << "column " << c << ", line " << line << ": expected colour " << colours[i];
    }
}

TEST(PicturePrograms, BorderChangesFromTheLineItIsWrittenOn) {
    TestMachine t;
    RunPicture(t, "border_split");
    // line, colour expected on it (light blue from 60, red from 150, yellow from 200)
    const int cases[][2] = {{20, 7}, {59, 7}, {60, 14}, {149, 14}, {150, 2}, {199, 2}, {200, 7}, {290, 7}};
    for (const auto& [line, colour] : cases) {
        // Left and right borders; lines outside 50-249 are border all across.
        EXPECT_EQ(PresentedPixel(t, 60, line), Colour(t, colour)) << "line " << line;
        EXPECT_EQ(PresentedPixel(t, 450, line), Colour(t, colour)) << "line " << line;
    }
    EXPECT_EQ(PresentedPixel(t, 200, 150), Colour(t, 0)) << "the display window keeps its background";
    EXPECT_EQ(PresentedPixel(t, 200, 40), Colour(t, 7));
}

TEST(PicturePrograms, EachDisplayModeDrawsItsColours) {
    TestMachine t;
    RunPicture(t, "display_modes");
    const int x = 92 + 8 * 5;  // cell 5
    struct Band {
        const char* mode;
        int line;  // a line in the middle of the band
        std::vector<int> colours;
    };
    const Band bands[] = {
        {"0 standard text", 62, {2, 2, 2, 2, 6, 6, 6, 6}},
        {"1 multicolour text", 86, {6, 6, 5, 5, 7, 7, 3, 3}},
        {"4 extended colour", 110, {4, 4, 4, 4, 5, 5, 5, 5}},
        {"2 bitmap", 134, {2, 2, 2, 2, 7, 7, 7, 7}},
        {"3 multicolour bitmap", 158, {6, 6, 2, 2, 7, 7, 8, 8}},
    };
    for (const Band& band : bands) {
        SCOPED_TRACE(std::string("mode ") + band.mode);
        ExpectRow(t, x, band.line, band.colours);
    }
    // Modes 5, 6 and 7 draw nothing: the pixels keep the cleared value.
    for (const int line : {182, 206, 230}) {
        EXPECT_EQ(PresentedPixel(t, x, line), 0u) << "line " << line;
        EXPECT_EQ(PresentedPixel(t, x + 4, line), 0u) << "line " << line;
    }
    EXPECT_EQ(PresentedPixel(t, 60, 100), Colour(t, 14)) << "border";
}

TEST(PicturePrograms, BankAndScreenSwitchesShowTheSelectedMemory) {
    TestMachine t;
    RunPicture(t, "banks");
    const uint8_t* rom = t->machine.memory.characterRom;
    const uint8_t ramGlyph1[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    const uint8_t ramGlyph3[8] = {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
    struct Band {
        const char* what;
        int row;  // character row in the middle of the band
        const uint8_t* glyph;
    };
    const Band bands[] = {
        {"bank 0, screen $0400, ROM glyph 1", 1, rom + 8 * 1},
        {"bank 0, screen $0800, ROM glyph 2", 4, rom + 8 * 2},
        {"bank 1, screen $4400, RAM glyph at $5008", 7, ramGlyph1},
        {"bank 2, screen $8400, ROM glyph 3", 10, rom + 8 * 3},
        {"bank 3, screen $FC00, RAM glyph at $F008", 13, ramGlyph3},
        {"bank 0 again", 20, rom + 8 * 1},
    };
    for (const Band& band : bands) {
        SCOPED_TRACE(band.what);
        for (int line = 0; line < 8; ++line) {
            std::vector<int> colours;
            for (int bit = 7; bit >= 0; --bit) colours.push_back((band.glyph[line] >> bit) & 1 ? 1 : 6);
            ExpectRow(t, 92 + 8 * 7, 51 + 8 * band.row + line, colours);
        }
    }
}

TEST(PicturePrograms, SpritesInFrontBehindExpandedAndMulticolour) {
    TestMachine t;
    RunPicture(t, "sprites");
    // Each sprite starts on the line after its Y.
    SCOPED_TRACE("sprite 0 in front of text and over sprite 4, sprite 4 beside it");
    ExpectRow(t, 124, 71, {2, 2, 2, 2, 2, 2, 2, 2});
    ExpectRow(t, 140, 71, {2, 2, 2, 2, 2, 2, 2, 2});
    ExpectRow(t, 148, 71, {4, 4, 4, 4, 4, 4, 4, 4});
    ExpectRow(t, 156, 71, {6, 6});
    SCOPED_TRACE("sprite 1 behind text: the text's set pixels win");
    ExpectRow(t, 124, 101, {1, 1, 1, 1, 5, 5, 5, 5});
    ExpectRow(t, 140, 101, {1, 1, 1, 1, 5, 5, 5, 5, 6});
    ExpectRow(t, 124, 111, {5, 5, 5, 5, 5, 5, 5, 5});
    SCOPED_TRACE("sprite 2 expanded: columns 252-299, lines 131-172");
    ExpectRow(t, 251, 131, {6, 7});
    ExpectRow(t, 298, 131, {7, 7, 6});
    ExpectRow(t, 251, 172, {6, 7});
    ExpectRow(t, 251, 173, {6, 6});
    ExpectRow(t, 251, 130, {6, 6});
    SCOPED_TRACE("sprite 3 multicolour: pairs transparent, shared 0, own, shared 1");
    ExpectRow(t, 124, 136, {6, 6, 10, 10, 8, 8, 13, 13});
    ExpectRow(t, 140, 151, {6, 6, 10, 10, 8, 8, 13, 13});
    ExpectRow(t, 140, 152, {6, 6});
}

// Sprite 0 behind the graphics, sprite 1 in front, overlapping over a solid
// cell (columns 132-139, lines 91-98): sprite 0 wins the overlap, then loses
// to the cell.
TEST(PicturePrograms, LowerSpriteWinsBeforeItsPriorityIsWeighed) {
    TestMachine t;
    RunPicture(t, "sprite_priority");
    ExpectRow(t, 128, 94, {2, 2, 2, 2, 1, 1, 1, 1});
    ExpectRow(t, 136, 94, {1, 1, 1, 1, 2, 2, 2, 2});
    ExpectRow(t, 148, 94, {2, 2, 2, 2, 5, 5, 5, 5});
    ExpectRow(t, 128, 100, {2, 2, 2, 2, 2, 2, 2, 2});
    ExpectRow(t, 148, 100, {2, 2, 2, 2, 5, 5, 5, 5});
    ExpectRow(t, 128, 90, {6, 6});  // the sprites start on the line after their Y
}

TEST(PicturePrograms, WindowEdgesAndTheScrollGapSitWhereTheChipPutsThem) {
    TestMachine t;
    RunPicture(t, "window_edges");
    // column, line, colour: border 2, background 6 (0 before line 51), text 1
    const int cases[][3] = {
        {200, 50, 2},  {200, 51, 6},  {92, 50, 2},   {92, 51, 1},   {99, 51, 1},  {100, 51, 6},  // top
        {200, 250, 6}, {200, 251, 2}, {411, 250, 1}, {412, 250, 2}, {411, 251, 2}, {404, 243, 1},  // bottom
        {91, 60, 2},   {92, 60, 6},   {411, 60, 6},  {412, 60, 2},                                // 40 columns
        {92, 105, 6},  {94, 105, 6},  {95, 105, 1},  {102, 105, 1}, {103, 105, 6},               // XSCROLL 3
        {98, 140, 2},  {99, 140, 1},  {100, 140, 6}, {402, 140, 6}, {403, 140, 2},               // 38 columns
    };
    for (const auto& [column, line, colour] : cases) {
        EXPECT_EQ(PresentedPixel(t, column, line), Colour(t, colour)) << "column " << column << ", line " << line;
    }
}

TEST(CiaPrograms, KeyboardAndJoystickRules) {
    TestMachine t;
    integration::SilenceAndPowerOn(t);
    ASSERT_TRUE(LoadProgram(*t, TestMachine::ProgramPath("keyboard_joystick"), true));
    int stageFed = 0;
    for (int frame = 0; frame < 60 && t->machine.debugPortValue < 0; ++frame) {
        RunFrames(t, 1);
        // Input changes between frames, as the host's would.
        const int stage = t->machine.memory.ram[0x02];
        if (stage == stageFed) continue;
        stageFed = stage;
        InputState& input = t->machine.input;
        if (stage == 1) {
            PressMatrixKey(input, 0x12);
            PressMatrixKey(input, 0x70);
        } else if (stage == 2) {
            ReleaseMatrixKey(input, 0x12);
            ReleaseMatrixKey(input, 0x70);
            SetJoystickBit(input, 1, 0x10 | 0x01);
        } else if (stage == 3) {
            SetJoystickBit(input, 0, 0x04);
        } else if (stage == 4) {
            PressMatrixKey(input, 0x70);
        }
    }
    EXPECT_EQ(t->machine.debugPortValue, 0) << "verdict 10 x stage + failing read";
}

// RESTORE through the keyboard poll, pressed and released between frames as
// the host would.
TEST(CiaPrograms, RestoreSharesTheNmiLineWithCia2) {
    TestMachine t;
    integration::SilenceAndPowerOn(t);
    ASSERT_TRUE(LoadProgram(*t, TestMachine::ProgramPath("restore_nmi"), true));
    constexpr int kRestore = 15;  // Tab
    int stageFed = 0;
    for (int frame = 0; frame < 60 && t->machine.debugPortValue < 0; ++frame) {
        RunFrames(t, 1);
        const int stage = t->machine.memory.ram[0x02];
        if (stage == stageFed) continue;
        stageFed = stage;
        if (stage == 2 || stage == 4) {
            t.host.ReleaseKey(kRestore);
            PollKeyboard(*t);
        }
        if (stage == 1 || stage == 3 || stage == 4) {
            t.host.PressKey(kRestore);
            PollKeyboard(*t);
        }
    }
    EXPECT_EQ(t->machine.debugPortValue, 0) << "verdict: the stage with the wrong count; NMIs: " << int{t->machine.memory.ram[0x03]};
}

}  // namespace
