// End to end through the tovik-headless binary with the free ROMs: the start
// screen against its registers and a reference image, BASIC programs loaded
// and typed, state files that continue a run exactly, the exit-code port,
// the sound file and the command line's errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/emulator.h"
#include "app/builtin_roms.h"
#include "files/state_media.h"
#include "tests/files/image_fixtures.h"
#include "tests/integration/headless_runner.h"
#include "headless/output_files.h"
#include "headless/wav_audio.h"
#include "app/app.h"
#include "vic/renderer.h"

namespace {

using integration::HeadlessResult;
using integration::ProgramFile;
using integration::Quote;
using integration::RunHeadless;
using integration::SavedState;
using integration::ScratchFolder;
using integration::SharedRoms;
using integration::WriteBytes;

// The macro is a string literal joined on at compile time, so the reference is found whatever
// folder the tests run from. Two tests compare against this one image, so a new reference has to
// suit both.
constexpr const char* kGoldenStartScreen = TOVIK_SOURCE_DIR "/tests/integration/golden/start_screen.png";

// A decoded screenshot, one value per pixel, row after row from the top left. ReadPng fills all
// three fields. The tests check the size before they index into the pixels.
struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    // Frame-buffer column and raster line, as the picture shows them.
    uint32_t At(int column, int line) const {
        return pixels[static_cast<std::size_t>(line - 14) * kScreenWidth + static_cast<std::size_t>(column - 52)];
    }
};

// The sixteen colours as pixel values, built by BuildPalette so that expected colours are worked
// out from register contents instead of being written into the tests.
class Palette {
public:
    Palette() { BuildPalette(colours_); }
    // Colour registers and colour RAM carry four useful bits, and the mask keeps the index within
    // 0-15 whatever the upper bits hold.
    uint32_t operator[](int colour) const { return colours_[colour & 15]; }

private:
    uint32_t colours_[16];
};

// Tokenised BASIC at $0801: each line is its number and its bytes.
std::vector<uint8_t> BasicProgram(const std::vector<std::pair<int, std::string>>& lines) {
    // Builds the chain of lines as it lies in memory: link to the next line, line number, text,
    // zero byte. The text must already hold its keywords as tokens, since nothing is tokenised
    // here.
    std::vector<uint8_t> bytes;
    uint16_t address = 0x0801;
    for (const auto& [number, text] : lines) {
        const uint16_t next = static_cast<uint16_t>(address + 4 + text.size() + 1);
        // Both words go in low byte first, as the 6502 reads them.
        bytes.insert(bytes.end(), {static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8),
                                   static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)});
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        address = next;
    }
    // A link of zero ends the program; without it BASIC would go on reading whatever follows as
    // another line.
    bytes.insert(bytes.end(), {0, 0});
    return ProgramFile(0x0801, bytes);
}

// BASIC keywords are single bytes with the top bit set. As a plain char the value may be negative,
// but storing it in a uint8_t vector gives the same byte back.
constexpr char kPoke = '\x97';
constexpr char kPrint = '\x99';

TEST(HeadlessStartScreen, ShowsReadyInTheDefaultColoursAndMatchesTheReference) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    // One run writes both the picture and the state, so the registers and memory read below
    // describe the very screen that was drawn.
    const HeadlessResult run = RunHeadless("--roms " + SharedRoms() + " --frames 200 --screenshot " +
                                               Quote(scratch + "out.png") + " --save-state " +
                                               Quote(scratch + "out.bin"),
                                           scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    SavedState state;
    ASSERT_TRUE(state.Read(scratch + "out.bin"));
    Picture picture;
    ASSERT_TRUE(ReadPng(scratch + "out.png", picture.pixels, picture.width, picture.height));
    // Picture::At steps by kScreenWidth, so the size has to be right before a pixel is looked up.
    ASSERT_EQ(picture.width, kScreenWidth);
    ASSERT_EQ(picture.height, kScreenHeight);
    const Palette palette;

    // The row is searched for, not fixed, because the number of lines above READY. depends on the
    // ROMs' start message.
    const int readyRow = state.FindRow("READY.");
    ASSERT_GE(readyRow, 0) << state.Screen();

    // The border all round, the background inside.
    const uint32_t border = palette[state.vic.borderColour];
    EXPECT_EQ(picture.At(52, 14), border);
    EXPECT_EQ(picture.At(454, 297), border);
    EXPECT_EQ(picture.At(60, 150), border);
    EXPECT_EQ(picture.At(450, 150), border);
    EXPECT_EQ(picture.At(250, 30), border);
    EXPECT_EQ(picture.At(250, 270), border);
    // The next check samples a pixel inside the last character cell, which shows the background
    // colour just when that cell is blank.
    ASSERT_EQ(state.ScreenRow(24), std::string(40, ' '));
    // The middle of column 39, row 24: 92 + 312 + 4 = 408 across and 51 + 192 + 4 = 247 down. The
    // 51 is the 48 used below plus a vertical scroll of 3.
    EXPECT_EQ(picture.At(92 + 8 * 39 + 4, 51 + 8 * 24 + 4), palette[state.vic.backgroundColour[0]]);

    // The R of READY. drawn from the character generator in its colour.
    const int xScroll = state.vic.control2 & 7;
    // The low three bits shift the whole text area by 0 to 7 pixels, so they are added to every
    // expected position of the glyph.
    const int yScroll = state.vic.control1 & 7;
    const uint8_t code = state.VicByte(state.vic.screenBase + readyRow * 40);
    const uint32_t foreground = palette[state.memory->colourRam[readyRow * 40] & 15];
    const uint32_t background = palette[state.vic.backgroundColour[0]];
    for (int line = 0; line < 8; ++line) {
        // Eight bytes make one character, top line first. An R has screen code 18, so its shape
        // starts 144 bytes after charBase. VicByte is used because that address may fall where the
        // VIC-II sees the character ROM instead of RAM.
        const uint8_t glyph = state.VicByte(state.vic.charBase + 8 * code + line);
        for (int bit = 0; bit < 8; ++bit) {
            // The leftmost pixel is the highest bit: a glyph byte of $7C lights pixels 1 to 5 of
            // the line and leaves 0, 6 and 7 in the background colour.
            const uint32_t expected = (glyph >> (7 - bit)) & 1 ? foreground : background;
            EXPECT_EQ(picture.At(92 + xScroll + bit, 48 + yScroll + 8 * readyRow + line), expected)
                << "pixel " << bit << " of line " << line;
        }
    }

    // The whole picture against the reference. If a deliberate change moves
    // it, look at the new picture and regenerate the reference with
    // tools/regenerate_golden.sh.
    Picture golden;
    ASSERT_TRUE(ReadPng(kGoldenStartScreen, golden.pixels, golden.width, golden.height)) << kGoldenStartScreen;
    // The loop below indexes both pictures with one counter, so it must not start unless their
    // lengths agree.
    ASSERT_EQ(golden.pixels.size(), picture.pixels.size());
    std::size_t differing = 0;
    // Differences are counted and reported once, instead of one failure for each pixel.
    for (std::size_t i = 0; i < golden.pixels.size(); ++i) differing += golden.pixels[i] != picture.pixels[i];
    EXPECT_EQ(differing, 0u) << "pixels differ from the reference; the new picture is " << scratch << "out.png";
}

TEST(HeadlessPrograms, BasicProgramAutostartsAndPrints) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    WriteBytes(scratch + "hello.prg", BasicProgram({{10, std::string(1, kPoke) + " 53280,2"},
                                                    {20, std::string(1, kPrint) + " \"TOVIK OK\""}}));
    const HeadlessResult run =
        RunHeadless("--roms " + SharedRoms() + " --load " + Quote(scratch + "hello.prg") +
                        " --load-delay 30 --frames 120 --save-state " + Quote(scratch + "out.bin"),
                    scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    SavedState state;
    ASSERT_TRUE(state.Read(scratch + "out.bin"));
    // The space after RUN keeps a longer word from matching. The printed text is then looked for
    // below this row, so it counts as output of the started program.
    const int runRow = state.FindRow("RUN ");
    ASSERT_GE(runRow, 0) << state.Screen();
    EXPECT_GE(state.FindRow("TOVIK OK", runRow + 1), 0) << state.Screen();
    EXPECT_EQ(state.vic.borderColour, 2);
    // Autostart set the BASIC pointers to the program's end.
    EXPECT_EQ(state.memory->ram[0x2B] | state.memory->ram[0x2C] << 8, 0x0801);
}

TEST(HeadlessPrograms, NoAutostartOnlyLoads) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    const std::vector<uint8_t> program = BasicProgram({{10, std::string(1, kPoke) + " 53280,2"}});
    WriteBytes(scratch + "poke.prg", program);
    const HeadlessResult run =
        RunHeadless("--roms " + SharedRoms() + " --load " + Quote(scratch + "poke.prg") +
                        " --no-autostart --load-delay 30 --frames 60 --save-state " + Quote(scratch + "out.bin"),
                    scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    SavedState state;
    ASSERT_TRUE(state.Read(scratch + "out.bin"));
    // The first two bytes of the file are the load address and do not reach RAM, so the comparison
    // starts behind them.
    EXPECT_TRUE(std::equal(program.begin() + 2, program.end(), state.memory->ram + 0x0801));
    EXPECT_LT(state.FindRow("RUN"), 0) << state.Screen();
    // Together with the missing RUN this shows that the POKE in the loaded program was not
    // executed.
    EXPECT_NE(state.vic.borderColour, 2);
}

TEST(HeadlessPrograms, TypedLinesAreExecuted) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    // The doubled backslash leaves a backslash and an n inside the single quotes, so the shell
    // passes them on unchanged and turning them into Return is left to --type. The lower-case poke
    // has to work as well as the upper-case PRINT.
    const HeadlessResult run = RunHeadless(
        "--roms " + SharedRoms() + " --type " + Quote("poke 53280,0\\nPRINT \"HELLO\"\\n") +
            " --type-delay 30 --frames 130 --save-state " + Quote(scratch + "out.bin"),
        scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    SavedState state;
    ASSERT_TRUE(state.Read(scratch + "out.bin"));
    EXPECT_EQ(state.vic.borderColour, 0) << state.Screen();
    const int typedRow = state.FindRow("PRINT \"HELLO\"");
    ASSERT_GE(typedRow, 0) << state.Screen();
    // The whole row of 40 columns is compared, 5 letters and 35 spaces, so stray characters after
    // the output fail the test too.
    EXPECT_EQ(state.ScreenRow(typedRow + 1), "HELLO" + std::string(35, ' ')) << state.Screen();
}

TEST(HeadlessStates, ALoadedStateContinuesExactlyAsTheUninterruptedRun) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    const std::string roms = "--roms " + SharedRoms();
    // Three runs: a stops after 100 frames, b continues a for 60, and c goes through all 160 at
    // once. b and c must end in the same state.
    ASSERT_EQ(RunHeadless(roms + " --frames 100 --save-state " + Quote(scratch + "a.bin"), scratch).status, 0);
    ASSERT_EQ(RunHeadless(roms + " --load-state " + Quote(scratch + "a.bin") + " --frames 60 --save-state " +
                              Quote(scratch + "b.bin"),
                          scratch)
                  .status,
              0);
    ASSERT_EQ(RunHeadless(roms + " --frames 160 --save-state " + Quote(scratch + "c.bin"), scratch).status, 0);
    SavedState resumed, straight, first;
    ASSERT_TRUE(resumed.Read(scratch + "b.bin"));
    ASSERT_TRUE(straight.Read(scratch + "c.bin"));
    ASSERT_TRUE(first.Read(scratch + "a.bin"));

    // The records are packed: copy their wide fields out before comparing.
    const int64_t resumedCycles = resumed.cpu.cycleCounter;
    const int64_t straightCycles = straight.cpu.cycleCounter;
    const int64_t firstCycles = first.cpu.cycleCounter;
    // A frame is 1,014,000 / 50 = 20,280 cycles. Asking for more than 59 frames' worth shows that
    // the resumed run really ran its 60 and did not just write the loaded state back, with a frame
    // to spare for where the runs stop.
    EXPECT_GT(resumedCycles, firstCycles + 59 * 20280);
    EXPECT_EQ(resumedCycles, straightCycles);
    EXPECT_EQ(static_cast<int64_t>(resumed.vic.rasterLine), static_cast<int64_t>(straight.vic.rasterLine));
    EXPECT_EQ(resumed.vic.cycle, straight.vic.cycle);
    EXPECT_EQ(static_cast<int>(resumed.cpu.PC), static_cast<int>(straight.cpu.PC));
    EXPECT_EQ(0, std::memcmp(resumed.memory->ram, straight.memory->ram, sizeof straight.memory->ram));
    const std::vector<uint8_t> b = ReadBinaryFile(scratch + "b.bin");
    const std::vector<uint8_t> c = ReadBinaryFile(scratch + "c.bin");
    // The checks above name the part that went astray; this one compares the remaining bytes as
    // well and gives the offset of the first difference.
    const auto mismatch = std::mismatch(b.begin(), b.end(), c.begin());
    EXPECT_TRUE(mismatch.first == b.end()) << "first difference at state-file offset " << (mismatch.first - b.begin());
}

// A state saved after N frames and loaded again continues byte for byte as
// the run that never stopped: the same state file and the same picture after
// one more frame and after 300, wherever N falls. The program prints the
// clock, puts the raster line into the border colour and, in the same loop,
// into a sawtooth's pitch, so that N always falls in the middle of a busy
// sound. The original BASIC prints TI; the free one has no TI, so the
// jiffy clock is PEEKed there.
TEST(HeadlessStates, ASavedAndLoadedStateContinuesByteForByte) {
    const std::string scratch = ScratchFolder();
    const char* realRoms = std::getenv("TOVIK_REAL_ROMS");
    const bool originals = realRoms != nullptr && std::filesystem::exists(std::string(realRoms) + "/kernal.901227-03.bin");
    if (!originals) SKIP_WITHOUT_FREE_ROMS();
    const std::string roms = "--roms " + (originals ? Quote(realRoms) : SharedRoms());
    constexpr char kGoto = '\x89';
    constexpr char kPeek = '\xC2';
    const std::string clock = originals ? std::string("TI") : std::string(1, kPeek) + "(162)";
    const std::string raster = std::string(1, kPeek) + "(53266)";
    WriteBytes(scratch + "busy.prg",
               BasicProgram({{10, std::string(1, kPoke) + " 54296,15:" + kPoke + " 54277,9:" + kPoke + " 54278,240:" +
                                      kPoke + " 54276,33"},
                             {20, std::string(1, kPrint) + " " + clock + ":" + kPoke + " 53280," + raster + ":" + kPoke +
                                      " 54273," + raster + ":" + kGoto + " 20"}}));
    const std::string program = roms + " --load " + Quote(scratch + "busy.prg") + " --load-delay 120";
    auto run = [&](const std::string& arguments, const std::string& name) {
        const HeadlessResult result = RunHeadless(arguments + " --save-state " + Quote(scratch + name + ".bin") +
                                                      " --screenshot " + Quote(scratch + name + ".png"),
                                                  scratch);
        ASSERT_EQ(result.status, 0) << name << ": " << result.errors;
    };
    for (const int saved : {260, 433, 617}) {
        SCOPED_TRACE("saved after " + std::to_string(saved) + " frames");
        ASSERT_NO_FATAL_FAILURE(run(program + " --frames " + std::to_string(saved), "saved"));
        SavedState state;
        ASSERT_TRUE(state.Read(scratch + "saved.bin"));
        // The free BASIC prints on one line; the original one scrolls the
        // clock's lines up and away from the RUN that started them.
        if (!originals) {
            ASSERT_GE(state.FindRow("RUN"), 0) << state.Screen();
        }
        ASSERT_NE(state.sid.registers[4] & 1, 0) << "the voice sounds";
        for (const int more : {1, 300}) {
            const std::string frames = " --frames " + std::to_string(more);
            ASSERT_NO_FATAL_FAILURE(run(program + " --frames " + std::to_string(saved + more), "straight"));
            ASSERT_NO_FATAL_FAILURE(run(roms + " --load-state " + Quote(scratch + "saved.bin") + frames, "resumed"));
            const std::vector<uint8_t> straight = ReadBinaryFile(scratch + "straight.bin");
            const std::vector<uint8_t> resumed = ReadBinaryFile(scratch + "resumed.bin");
            // Where a DOS ROM is found (beside the originals) drive 8 is the
            // real 1541, whose record the state carries on too.
            StateMedia media;
            const auto record = ReadMediaRecord(straight, media);
            ASSERT_TRUE(record.has_value());
            const std::size_t records = straight.size() - *record;
            ASSERT_TRUE(records == kStateFileSize || records == kDriveStateFileSize) << straight.size();
            const auto mismatch = std::mismatch(straight.begin(), straight.end(), resumed.begin(), resumed.end());
            EXPECT_TRUE(mismatch.first == straight.end())
                << more << " more frames: state files differ first at offset " << (mismatch.first - straight.begin());
            EXPECT_EQ(ReadBinaryFile(scratch + "straight.png"), ReadBinaryFile(scratch + "resumed.png"))
                << more << " more frames: the pictures differ";
        }
    }
}

TEST(HeadlessExit, DebugPortValueIsTheExitStatus) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    // LDA #$2A / STA $D7FF / JMP *
    WriteBytes(scratch + "answer.prg", ProgramFile(0xC000, {0xA9, 0x2A, 0x8D, 0xFF, 0xD7, 0x4C, 0x05, 0xC0}));
    // JMP *
    WriteBytes(scratch + "silent.prg", ProgramFile(0xC000, {0x4C, 0x00, 0xC0}));
    // A jam opcode.
    WriteBytes(scratch + "jam.prg", ProgramFile(0xC000, {0xEA, 0x02}));
    // Ends in --load so that each case just adds its path. The 20 frames bound the programs that
    // do not write to the port.
    const std::string common = "--roms " + SharedRoms() + " --load-delay 0 --exit-on-debug-port --frames 20 --load ";
    struct Case {
        std::string program;
        int status;
        const char* message;
    };
    // A value written to $D7FF becomes the exit status ($2A is 42). Running out of frames without
    // such a write gives 4 and a message naming the port, and a jammed CPU gives 1.
    const Case cases[] = {
        {TestMachine::ProgramPath("smoke"), 0, ""},
        {scratch + "answer.prg", 42, ""},
        {scratch + "silent.prg", 4, "$D7FF"},
        {scratch + "jam.prg", 1, "Jam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const HeadlessResult run = RunHeadless(common + Quote(c.program), scratch);
        EXPECT_EQ(run.status, c.status) << run.errors;
        // An empty message matches any output, because find returns 0 for it; those cases are
        // judged by their status alone.
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

// A jam part-way down a frame still leaves its picture and its state: the
// screenshot is the frame as far as the beam had drawn it (the white border
// the program set, then black where nothing was drawn yet), the state the
// machine as the jam stopped it, and the exit status 1 with the error.
TEST(HeadlessExit, AJamStillWritesTheScreenshotAndTheState) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    const HeadlessResult run = RunHeadless("--roms " + SharedRoms() + " --load " +
                                               Quote(TestMachine::ProgramPath("jam_mid_frame")) +
                                               " --frames 300 --screenshot " + Quote(scratch + "jam.png") +
                                               " --save-state " + Quote(scratch + "jam.bin"),
                                           scratch);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("emulation error after"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("CPU: Jam occured."), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("no screenshot"), std::string::npos) << run.errors;

    SavedState state;
    ASSERT_TRUE(state.Read(scratch + "jam.bin"));
    EXPECT_EQ(static_cast<int64_t>(state.vic.rasterLine), 200);
    EXPECT_EQ(state.vic.borderColour, 1);
    const std::vector<uint8_t> program = ReadBinaryFile(TestMachine::ProgramPath("jam_mid_frame"));
    ASSERT_GT(program.size(), 2u);
    EXPECT_EQ(static_cast<int>(state.cpu.PC), 0xC000 + static_cast<int>(program.size()) - 2)
        << "just past the jam opcode, the program's last byte";

    Picture picture;
    ASSERT_TRUE(ReadPng(scratch + "jam.png", picture.pixels, picture.width, picture.height));
    ASSERT_EQ(picture.width, kScreenWidth);
    const Palette palette;
    for (const int line : {14, 100, 198}) EXPECT_EQ(picture.At(60, line), palette[1]) << "line " << line;
    EXPECT_EQ(picture.At(250, 175), palette[state.vic.backgroundColour[0]]) << "an empty row of the screen";
    for (const int line : {202, 297}) EXPECT_EQ(picture.At(60, line), 0u) << "line " << line;
}

// Past the format's limit the file refuses samples with a reason, and the
// machine feeding it stops with that reason instead of going on without them.
TEST(HeadlessSound, AWavFileAtItsLimitStopsTheRunWithAMessage) {
    const std::string scratch = ScratchFolder();
    WavAudio wav(3 * 1024);  // room for three 512-sample buffers
    ASSERT_TRUE(wav.Create(scratch + "full.wav", kAudioFrequency));
    TestMachine t{TestMachine::SharedRomFolder(), &wav};
    Emulator& m = *t;
    m.front.settings.soundOn = m.front.settings.vsyncOn = 1;
    ASSERT_TRUE(PowerOn(m));
    int frames = 0;
    while (frames < 50 && RunOneFrame(m)) ++frames;
    // 450.7 samples a frame: the fourth buffer comes full in the fifth frame.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(m.machine.errorText, "SID: the WAV file has reached its 4 GB limit");
    EXPECT_TRUE(wav.Finish());
    EXPECT_EQ(std::filesystem::file_size(scratch + "full.wav"), 44u + 3 * 1024);
}

TEST(HeadlessSound, WavHoldsTheQueuedSamples) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    // Volume 15, voice 1 sawtooth at full sustain, gate on, then wait.
    WriteBytes(scratch + "tone.prg",
               ProgramFile(0xC000, {0xA9, 0x0F, 0x8D, 0x18, 0xD4,   // LDA #15, STA $D418
                                    0xA9, 0x00, 0x8D, 0x05, 0xD4,   // LDA #0, STA $D405
                                    0xA9, 0xF0, 0x8D, 0x06, 0xD4,   // LDA #$F0, STA $D406
                                    0xA9, 0x00, 0x8D, 0x00, 0xD4,   // LDA #0, STA $D400
                                    0xA9, 0x10, 0x8D, 0x01, 0xD4,   // LDA #$10, STA $D401
                                    0xA9, 0x21, 0x8D, 0x04, 0xD4,   // LDA #$21, STA $D404
                                    0x4C, 0x1E, 0xC0}));            // JMP *
    const int frames = 50;
    const HeadlessResult run = RunHeadless("--roms " + SharedRoms() + " --load " + Quote(scratch + "tone.prg") +
                                               " --load-delay 0 --frames " + std::to_string(frames) + " --wav " +
                                               Quote(scratch + "out.wav"),
                                           scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<uint8_t> wav = ReadBinaryFile(scratch + "out.wav");
    ASSERT_GE(wav.size(), 44u);
    // WAV fields are stored low byte first. The size check above keeps the header reads below
    // within the data.
    auto word = [&](std::size_t at) { return wav[at] | wav[at + 1] << 8; };
    auto dword = [&](std::size_t at) { return static_cast<uint32_t>(word(at) | word(at + 2) << 16); };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(word(20), 1);  // PCM
    EXPECT_EQ(word(22), 1);  // mono
    EXPECT_EQ(dword(24), 22500u);
    EXPECT_EQ(word(34), 16);
    // The length in the header must match the bytes that follow it, so it has to be filled in once
    // the amount of sound is known.
    EXPECT_EQ(dword(40), wav.size() - 44);
    // 22,500 samples for each paced second of 1,014,000 cycles, 450 a frame,
    // queued in buffers of 512.
    const std::size_t samples = (wav.size() - 44) / 2;
    // 50 frames of 450 samples are 22,500, or 43.9 buffers. The last one is not full and is not in
    // the file, which is why the count is a multiple of 512 and may fall short by less than 1,024.
    const double expected = frames * 450.0;
    EXPECT_EQ(samples % 512, 0u);
    EXPECT_GT(static_cast<double>(samples), expected - 1024);
    EXPECT_LE(static_cast<double>(samples), expected);
    // Each starts at the opposite end of the range, so the first sample replaces both, and a file
    // without samples would give a negative span and fail.
    int lowest = 32767, highest = -32768;
    for (std::size_t i = 0; i < samples; ++i) {
        const int sample = static_cast<int16_t>(word(44 + 2 * i));
        lowest = std::min(lowest, sample);
        highest = std::max(highest, sample);
    }
    // The span is measured, not the level, so a constant offset does not pass as sound.
    EXPECT_GT(highest - lowest, 1000) << "the sawtooth should be audible";
}

// A state of the other board loaded before the run makes the machine that
// board: the WAV's header gives the rate its samples were made at (the line
// board's 22,500 Hz, or the line-opened file's rate the exact board then
// resamples to), so 100 frames hold about two seconds at the header's rate.
TEST(HeadlessSound, AStateOfTheOtherBoardRecordsAtTheRateItsSoundLeavesAt) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    const std::string roms = "--roms " + SharedRoms();
    for (const char* board : {"line", "c64"}) {
        const HeadlessResult saved = RunHeadless(roms + " --machine " + board + " --frames 100 --save-state " +
                                                     Quote(scratch + board + ".bin"),
                                                 scratch);
        ASSERT_EQ(saved.status, 0) << saved.errors;
    }
    const struct {
        const char* state;
        const char* machine;
        uint32_t rate;
    } cases[] = {{"line", "c64", 22500}, {"c64", "line", 22500}, {"c64", "c64", 44100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " state on --machine " + c.machine);
        const std::string wavPath = scratch + c.state + "-" + c.machine + ".wav";
        const HeadlessResult run = RunHeadless(roms + " --machine " + c.machine + " --load-state " +
                                                   Quote(scratch + c.state + ".bin") + " --frames 100 --wav " +
                                                   Quote(wavPath),
                                               scratch);
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::vector<uint8_t> wav = ReadBinaryFile(wavPath);
        ASSERT_GT(wav.size(), 44u);
        const uint32_t rate = wav[24] | wav[25] << 8 | wav[26] << 16 | static_cast<uint32_t>(wav[27]) << 24;
        EXPECT_EQ(rate, c.rate);
        const double seconds = static_cast<double>((wav.size() - 44) / 2) / rate;
        EXPECT_GT(seconds, 1.9);
        EXPECT_LT(seconds, 2.1);
    }
}

// A note recorded with --wav: silence before the gate, the pitch of the
// machine's clock (a held triangle at F × 1,014,000 / 2^24 within 0.5%),
// silence after the release.
TEST(HeadlessSound, RecordedNoteHasItsPitchAndSilenceAroundIt) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    // The 400 frames are an upper bound: the program ends the run itself by writing 0 to the port,
    // and status 0 below confirms that it did.
    const HeadlessResult run =
        RunHeadless("--roms " + SharedRoms() + " --load " + Quote(TestMachine::ProgramPath("sid_note")) +
                        " --load-delay 0 --exit-on-debug-port --frames 400 --wav " + Quote(scratch + "note.wav"),
                    scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<uint8_t> wav = ReadBinaryFile(scratch + "note.wav");
    ASSERT_GT(wav.size(), 44u);
    std::vector<int> samples((wav.size() - 44) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8);
    }
    // Silence means samples of exactly 0 here; the first and last other values mark the ends of
    // the note.
    const auto first = std::find_if(samples.begin(), samples.end(), [](int v) { return v != 0; });
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](int v) { return v != 0; });
    ASSERT_NE(first, samples.end()) << "the note never sounded";
    const std::size_t start = static_cast<std::size_t>(first - samples.begin());
    // The reverse search gives the number of zeros at the end, so this is one past the last
    // sounding sample: 10 samples with 3 zeros at the end give 7.
    const std::size_t end = samples.size() - static_cast<std::size_t>(last - samples.rbegin());
    const double samplesPerFrame = 450.0;
    EXPECT_GT(start, static_cast<std::size_t>(15 * samplesPerFrame)) << "sound before the gate rose";
    EXPECT_GT(samples.size() - end, static_cast<std::size_t>(15 * samplesPerFrame))
        << "sound after the release";
    // The length of the note in frames, from its first to its last sounding sample, so the tail of
    // the release is included in the range allowed below.
    const double gated = static_cast<double>(end - start) / samplesPerFrame;
    EXPECT_GT(gated, 99.0);
    EXPECT_LT(gated, 102.0);

    // Rising zero crossings of the triangle, placed between samples, away
    // from the attack and release: the mean period between the first and the
    // last.
    const std::size_t from = start + 2000, to = end - 2000;
    double firstCrossing = -1, lastCrossing = -1;
    // Starts at -1 because n crossings enclose n - 1 periods: the first one brings the count to 0.
    int periods = -1;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            // A straight line between the two samples gives the crossing: from -30 to 10 it lies
            // 30 / 40 = 0.75 of the way. Whole sample positions would blur a period of only about
            // 52 samples.
            const double at = static_cast<double>(i - 1) +
                              static_cast<double>(-samples[i - 1]) / static_cast<double>(samples[i] - samples[i - 1]);
            if (firstCrossing < 0) firstCrossing = at;
            lastCrossing = at;
            ++periods;
        }
    }
    ASSERT_GT(periods, 100);
    const double measured = periods * 22500.0 / (lastCrossing - firstCrossing);
    // 7217 is the frequency register value F of the note, which gives about 436.2 Hz; half a
    // percent allows 2.2 Hz either way.
    const double expected = 7217 * 1014000.0 / 16777216.0;
    EXPECT_NEAR(measured, expected, expected * 0.005);
}

TEST(HeadlessCommandLine, ErrorsGiveAMessageAndAStatus) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    std::filesystem::create_directories(scratch + "empty");
    WriteBytes(scratch + "one.prg", {0x01});
    WriteBytes(scratch + "rom-sized.bin", std::vector<uint8_t>(8192, 0x4C));
    WriteBytes(scratch + "truncated.bin", std::vector<uint8_t>(kStateFileSize - 1, 0));
    const std::string roms = "--roms " + SharedRoms() + " --frames 2 ";
    struct Case {
        std::string arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"--bogus", 2, "unknown option"},
        {"--frames", 2, "needs a value"},
        {"--frames 12x", 2, "12x"},
        {"--frames -3", 2, "-3"},
        {"--type-delay ''", 2, "--type-delay"},
        {"--machine c128", 2, "--machine takes line, c64 or c64c, not \"c128\""},
        {"--machine", 2, "needs a value"},
        {"--machine c64 --sid 6582", 2, "--sid takes 6581 or 8580, not \"6582\""},
        {"--sid SID", 2, "--sid takes 6581 or 8580, not \"SID\""},
        {"--sid", 2, "needs a value"},
        {"--roms " + Quote(scratch + "missing"), 3, "ROM folder"},
        {roms + "--load-delay 0 --load " + Quote(scratch + "missing.prg"), 3, "missing.prg could not be loaded: No such file"},
        {roms + "--load-delay 0 --load " + Quote(scratch + "one.prg"), 3,
         "one.prg could not be loaded: one byte is too short for a load address"},
        {roms + "--load-delay 0 --load " + Quote(scratch + "empty"), 3, "empty could not be loaded: Is a directory"},
        {roms + "--load-state " + Quote(scratch + "missing.bin"), 3, "missing.bin could not be loaded"},
        {roms + "--load-state " + Quote(scratch + "rom-sized.bin"), 3,
         "rom-sized.bin is not a state file: it has 8192 bytes, a state file 111682 (114018 with a cartridge, "
         "113866 with the real drive)"},
        {roms + "--load-state " + Quote(scratch + "truncated.bin"), 3,
         "truncated.bin is not a state file: it has 111681 bytes"},
        {"--roms " + SharedRoms() + " --frames 2 --screenshot " + Quote(scratch + "no/such/x.png"), 3, "x.png"},
        {"--roms " + SharedRoms() + " --frames 2 --save-state " + Quote(scratch + "no/such/x.bin"), 3, "x.bin"},
        {"--help", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const HeadlessResult run = RunHeadless(c.arguments, scratch);
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

// A state written to a full disk (here: beyond the file-size limit the shell
// sets) fails with the system's reason and leaves the older state whole.
TEST(HeadlessCommandLine, StateThatCannotBeWrittenKeepsTheOlderFile) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = ScratchFolder();
    // A fill that is easy to tell from a real state, so that a partial overwrite or a shortened
    // file shows in the comparison at the end.
    const std::vector<uint8_t> older(kStateFileSize, 0x5A);
    WriteBytes(scratch + "kept.bin", older);
    // Without the trap the signal for passing the limit would kill the program; ignored, it stays
    // ignored across exec and the write fails with an error instead. The limit of 64 blocks is
    // well below the 111,682 bytes of a state. exec puts the program in the shell's place, so its
    // status is the one returned.
    const std::string command = "trap '' XFSZ; ulimit -f 64; exec " + Quote(TOVIK_HEADLESS) + " --roms " +
                                SharedRoms() + " --frames 2 --save-state " + Quote(scratch + "kept.bin") +
                                " 2> " + Quote(scratch + "stderr.txt");
    // The command already holds quoted paths, so it is quoted once more as a whole to reach the
    // inner shell as a single argument.
    const int raw = std::system(("sh -c " + Quote(command)).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 3);
    const std::vector<uint8_t> errors = ReadBinaryFile(scratch + "stderr.txt");
    EXPECT_NE(std::string(errors.begin(), errors.end()).find("State could not be saved as kept.bin: File too large"),
              std::string::npos);
    EXPECT_EQ(ReadBinaryFile(scratch + "kept.bin"), older);
    // The two entries are kept.bin and stderr.txt.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch), std::filesystem::directory_iterator()), 2)
        << "no temporary file is left";
}

// Runs with HOME in the scratch folder, so that no ROM image of the user's
// takes part in the search.
class HeadlessRomSearch : public ::testing::Test {
protected:
    // The program is started through std::system and inherits this process's environment, so the
    // variables are changed here. The old values are saved first, because the change would
    // otherwise carry over into later tests.
    void SetUp() override {
        scratch = ScratchFolder();
        if (const char* home = std::getenv("HOME")) oldHome = home;
        ::setenv("HOME", (scratch + "home").c_str(), 1);
        // By convention this variable takes the place of ~/.local/share, so leaving it set could
        // lead the search back to the user's own data.
        if (const char* data = std::getenv("XDG_DATA_HOME")) oldData = data;
        ::unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        ::setenv("HOME", oldHome.c_str(), 1);
        // An empty oldData means there was nothing to restore, and the variable stays unset.
        if (!oldData.empty()) ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    }
    std::string scratch, oldHome, oldData;
};

TEST_F(HeadlessRomSearch, MissingRomImagesAreWarnedAboutAndTheBuiltInOnesStandIn) {
    if (BuiltInRomImage(kRomKernal).empty()) GTEST_SKIP() << "the program was built without the free images";
    // An existing but empty folder: a missing one is an error with status 3, while missing images
    // in it give just a warning.
    std::filesystem::create_directories(scratch + "roms");
    const HeadlessResult run = RunHeadless("--roms " + Quote(scratch + "roms") + " --frames 3", scratch);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("warning: free built-in ROMs; for the originals put basic.901226-01.bin, "
                              "characters.901225-01.bin, kernal.901227-03.bin in ~/.local/share/tovik/rom/"),
              std::string::npos)
        << run.errors;
}

// Without a DOS ROM drive 8 falls back to the trap as in the desktop program,
// and says so once a disk goes in (the desktop's drive field reads "8: NAME -
// no DOS ROM"), or at once when --true-drive asked for the drive.
TEST_F(HeadlessRomSearch, WithoutADosRomDriveEightIsServedByTheTrapAndSaysSo) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string disk = " --attach " + Quote(FixturePath("single.d64"));
    const struct {
        std::string arguments;
        bool warned;
    } cases[] = {
        {disk, true},
        {"", false},
        {"--true-drive", true},
        {"--no-true-drive" + disk, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const HeadlessResult run = RunHeadless("--roms " + SharedRoms() + " " + c.arguments +
                                                   " --frames 3 --save-state " + Quote(scratch + "out.bin"),
                                               scratch);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors.find("warning: True drive: no 1541 DOS ROM found") != std::string::npos, c.warned)
            << run.errors;
        EXPECT_EQ(std::filesystem::file_size(scratch + "out.bin"), kStateFileSize) << "no drive record";
    }
}

// With no ROM file anywhere the built-in free images give the same start
// screen as the free ROM files themselves.
TEST_F(HeadlessRomSearch, WithoutAnyRomFileTheBuiltInImagesShowTheStartScreen) {
    if (BuiltInRomImage(kRomKernal).empty()) GTEST_SKIP() << "the program was built without the free images";
    std::filesystem::create_directories(scratch + "home/.local/share/tovik/rom");
    // No --roms, so the program's own search decides. The 200 frames match the start screen test,
    // as both are held to the same reference image.
    const HeadlessResult run = RunHeadless("--frames 200 --screenshot " + Quote(scratch + "out.png"), scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    Picture picture, golden;
    ASSERT_TRUE(ReadPng(scratch + "out.png", picture.pixels, picture.width, picture.height));
    ASSERT_TRUE(ReadPng(kGoldenStartScreen, golden.pixels, golden.width, golden.height));
    // EXPECT_TRUE on the comparison keeps a failure from printing the pixel data; the comparison
    // covers the lengths as well.
    EXPECT_TRUE(picture.pixels == golden.pixels) << "see " << scratch << "out.png";
}

}  // namespace
