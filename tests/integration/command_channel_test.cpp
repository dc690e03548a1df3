// Drive 8's command channel as a program reads it: tests/programs/
// channel_steps.s takes a script of OPEN, CLOSE, GET#, INPUT# and PRINT#
// steps on channels.d64 through the KERNAL, as BASIC does them, and records
// what each read and the status ($90) after it. The trap-served drive always,
// on the free ROMs and on the original ones when TOVIK_REAL_ROMS names them;
// the real 1541 with its DOS only then. Every drive must read the DOS's own
// answers, so the records of the two drives are the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/disk_write_back.h"
#include "app/rom_search.h"
#include "core/memory.h"
#include "core/board.h"
#include "core/serial_bus.h"
#include "files/d64.h"
#include "media/drive_trap.h"
#include "tests/files/image_fixtures.h"
#include "tests/integration/headless_runner.h"
#include "tests/integration/program_runner.h"

namespace {

constexpr uint16_t kScript = 0x8000;
constexpr uint16_t kRecords = 0x9000;

// A script in a readable form: steps apart by ' ', each its letter, the
// logical file, and for O the secondary address and name ("O2,2,DATA,P,R"),
// for P the text ("P15,S:NEW").
std::vector<uint8_t> ScriptBytes(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string step = text.substr(at, end - at);
        at = end + 1;
        bytes.push_back(static_cast<uint8_t>(step[0]));
        const std::size_t comma = step.find(',');
        bytes.push_back(static_cast<uint8_t>(std::stoi(step.substr(1, comma - 1))));
        if (step[0] == 'O') {
            const std::size_t second = step.find(',', comma + 1);
            bytes.push_back(static_cast<uint8_t>(std::stoi(step.substr(comma + 1, second - comma - 1))));
            const std::string name = second == std::string::npos ? "" : step.substr(second + 1);
            bytes.push_back(static_cast<uint8_t>(name.size()));
            bytes.insert(bytes.end(), name.begin(), name.end());
        } else if (step[0] == 'P') {
            const std::string line = step.substr(comma + 1);
            bytes.push_back(static_cast<uint8_t>(line.size()));
            bytes.insert(bytes.end(), line.begin(), line.end());
        }
    }
    bytes.push_back(0);
    return bytes;
}

// The records in a readable form: "O0" (OPEN, status 0), "G$41:0" (GET#
// read $41), "A300:64" (300 bytes to the status), "I62, FILE NOT FOUND,00,00:64".
std::string ReadRecords(const uint8_t* ram) {
    std::string text;
    unsigned a = kRecords;
    const auto byte = [&] { return ram[a++ & 0xFFFF]; };
    while (a < 0xA000) {
        const char kind = static_cast<char>(byte());
        if (kind == 0) break;
        if (!text.empty()) text += ' ';
        text += kind;
        if (kind == 'G') {
            // A byte the drive never sent (status bit 1, time-out) is
            // whatever the KERNAL's read left in A: not compared.
            static const char kHex[] = "0123456789ABCDEF";
            const uint8_t value = byte();
            text += (ram[a & 0xFFFF] & 2) ? std::string("-:") : std::string("$") + kHex[value >> 4] + kHex[value & 15] + ":";
        } else if (kind == 'A') {
            const unsigned low = byte();
            text += std::to_string(low | byte() << 8) + ":";
        } else if (kind == 'I') {
            const unsigned length = byte();
            for (unsigned i = 0; i < length; ++i) text += static_cast<char>(byte());
            text += ":";
        }
        text += std::to_string(byte());
    }
    return text;
}

struct Sequence {
    const char* name;
    const char* script;
    const char* records;  // as the 1541 with its DOS answers
    bool writeProtected = false;
};

// Every sequence starts with OPEN15,8,15 (no name: nothing is sent).
const Sequence kSequences[] = {
    // After a reset, the DOS's version; once read, 00, OK.
    {"PowerOnMessageThenOk", "I15 I15", "I73,CBM DOS V2.6 1541,00,00:64 I00, OK,00,00:64"},
    // A missing file: 62 on the command channel, whether the failed channel
    // was read or not (the second fault: an empty message).
    {"MissingFile", "O2,2,NOPE I15 I15", "O0 I62, FILE NOT FOUND,00,00:64 I00, OK,00,00:64"},
    {"MissingFileThenGet", "O2,2,NOPE G2 I15 C2", "O0 G-:66 I62, FILE NOT FOUND,00,00:64 C64"},
    // A file read with GET# to the status 64, then the command channel (the
    // first fault: it gave nothing, and INPUT# waited for ever).
    {"ReadToTheEndThenCommandChannel", "O2,2,DATA,P,R A2 I15 C2 I15",
     "O0 A300:64 I00, OK,00,00:64 C64 I00, OK,00,00:64"},
    {"SequentialFileLineByLine", "O2,2,TEXT,S,R I2 I2 I15 G2 C2",
     "O0 IHELLO:0 IWORLD:64 I00, OK,00,00:64 G-:66 C66"},
    {"TypeMismatch", "O2,2,DATA,S,R I15 C2 I15", "O0 I64, FILE TYPE MISMATCH,00,00:64 C64 I00, OK,00,00:64"},
    {"FileExists", "O2,2,DATA,P,W I15 C2", "O0 I63, FILE EXISTS,00,00:64 C64"},
    {"WriteReadBackScratch", "O2,2,NEW,S,W I15 P2,HI C2 I15 O2,2,NEW,S,R I2 C2 P15,S:NEW I15 P15,S:NEW I15",
     "O0 I00, OK,00,00:64 P0 C0 I00, OK,00,00:64 O0 IHI:64 C64 P0 I01, FILES SCRATCHED,01,00:64 P0 "
     "I01, FILES SCRATCHED,00,00:64"},
    {"SyntaxErrors", "P15,XYZ I15 O2,2,A*,S,W I15 C2 P15,R:A I15",
     "P0 I31,SYNTAX ERROR,00,00:64 O0 I33,SYNTAX ERROR,00,00:64 C64 P0 I30,SYNTAX ERROR,00,00:64"},
    {"Rename", "P15,R:OTHER=DATA I15 P15,R:OTHER=TEXT I15 P15,R:X=NOPE I15",
     "P0 I00, OK,00,00:64 P0 I63, FILE EXISTS,00,00:64 P0 I62, FILE NOT FOUND,00,00:64"},
    {"ReadAFileBeingWritten", "O2,2,NEW,S,W O3,3,NEW,S,R I15 C3 C2 I15",
     "O0 O0 I60, WRITE FILE OPEN,00,00:64 C64 C64 I00, OK,00,00:64"},
    // Part of the message with GET#: the next read goes on from there.
    {"MessageReadInParts", "O2,2,NOPE G15 G15 I15 I15",
     "O0 G$36:0 G$32:0 I, FILE NOT FOUND,00,00:64 I00, OK,00,00:64"},
    {"DirectoryOnAChannel", "O2,0,$ G2 G2 I15 C2", "O0 G$01:0 G$04:0 I00, OK,00,00:64 C64"},
    // The notch covered: the DOS finds it writing the BAM for a new file, the
    // entry's directory sector for a scratch.
    {"WriteProtected", "O2,2,NEW,S,W I15 C2 P15,S:DATA I15",
     "O0 I26, WRITE PROTECT ON,18,00:64 C64 P0 I26, WRITE PROTECT ON,18,01:64", true},
    // Three files besides the command channel, whatever they are.
    {"NoChannel",
     "O2,2,DATA O3,3,TEXT O4,4,DATA I15 O5,5,TEXT I15 G5 I15 C5 C4 C3 C2 O2,2,$ O3,3,TEXT O4,4,NEW,S,W I15 C4 C3 C2 "
     "I15",
     "O0 O0 O0 I00, OK,00,00:64 O0 I70,NO CHANNEL,00,00:64 G-:66 I00, OK,00,00:64 C64 C64 C64 C64 O0 O0 O0 "
     "I00, OK,00,00:64 C64 C64 C64 I00, OK,00,00:64"},
    // Bytes sent to a file open for reading, to a failed one and to one
    // opened without a name: the drive takes none, the KERNAL sets 128.
    {"WriteToAChannelThatReads", "O2,2,DATA P2,X I15 C2 O3,3,NOPE P3,X I15 C3 O4,4 P4,X I15 C4",
     "O0 P128 I00, OK,00,00:64 C64 O0 P128 I62, FILE NOT FOUND,00,00:64 C64 O0 P128 I00, OK,00,00:64 C64"},
    // 41 characters are the longest command; a carriage return alone is none.
    {"CommandLength", "P15,S:ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABC I15 "
     "P15,S:ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD I15 P15, I15",
     "P0 I01, FILES SCRATCHED,00,00:64 P0 I32,SYNTAX ERROR,00,00:64 P0 I31,SYNTAX ERROR,00,00:64"},
    // A name longer than an entry's 16 characters: written cut to 16.
    {"LongNames", "O2,2,TEXTABCDEFGHIJKLMN I15 C2 O2,2,ABCDEFGHIJKLMNOPQRST,S,W P2,A C2 I15 "
     "O2,2,ABCDEFGHIJKLMNOP I2 I15 C2",
     "O0 I62, FILE NOT FOUND,00,00:64 C64 O0 P0 C0 I00, OK,00,00:64 O0 IA:64 I00, OK,00,00:64 C64"},
    {"AppendAndReplace", "O2,2,TEXT,S,A P2,MORE C2 O2,2,TEXT I2 I2 I2 I15 C2 "
     "O2,2,@0:TEXT,S,W P2,NEW C2 O2,2,TEXT I2 C2 I15",
     "O0 P0 C0 O0 IHELLO:0 IWORLD:0 IMORE:64 I00, OK,00,00:64 C64 O0 P0 C0 O0 INEW:64 C64 I00, OK,00,00:64"},
    // A second file on the same secondary address takes the channel over.
    {"SameSecondaryAddressTwice", "O2,2,DATA O3,2,TEXT G3 I15 C3 C2 A2 I15 P15,I I15 P15,V I15",
     "O0 O0 G$48:0 I00, OK,00,00:64 C64 C64 A0:0 I00, OK,00,00:64 P0 I00, OK,00,00:64 P0 I00, OK,00,00:64"},
    // Closing the command channel closes the drive's files.
    {"ClosingTheCommandChannel", "O2,2,DATA G2 C15 G2 O15,15 I15 C2",
     "O0 G$01:0 C0 G-:66 O0 I00, OK,00,00:64 C64"},
    {"ReadPastTheEndAndTypes", "O2,2,DATA,P A2 A2 I15 C2 O2,2,TEXT,P I15 C2 O2,2,DATA,U I15 C2 "
     "O2,2,TEXT,X I15 C2",
     "O0 A300:64 A1:66 I00, OK,00,00:64 C64 O0 I64, FILE TYPE MISMATCH,00,00:64 C64 O0 I64, FILE TYPE MISMATCH,00,00:64 "
     "C64 O0 I00, OK,00,00:64 C64"},
    {"CopyAndUnknownCommands", "P15,C:COPY=TEXT I15 O2,2,COPY I2 C2 P15,C:X=NOPE I15 P15,Q I15",
     "P0 I00, OK,00,00:64 O0 IHELLO:0 C0 P0 I62, FILE NOT FOUND,00,00:64 P0 I31,SYNTAX ERROR,00,00:64"},
    {"WarmReset", "P15,UI I15 I15", "P0 I73,CBM DOS V2.6 1541,00,00:64 I00, OK,00,00:64"},
};

enum class Served { FreeRomsTrap, RealRomsTrap, RealRomsTrue };

class CommandChannel : public ::testing::TestWithParam<Served> {
protected:
    void SetUp() override {
        if (GetParam() == Served::FreeRomsTrap) {
            SKIP_WITHOUT_FREE_ROMS();
            roms_ = TestMachine::SharedRomFolder();
            return;
        }
        const char* folder = std::getenv("TOVIK_REAL_ROMS");
        if (folder) roms_ = std::string(folder) + "/";
        if (roms_.empty() || !std::filesystem::exists(roms_ + kKernalRomFile)) {
            GTEST_SKIP() << "no original ROM images: set TOVIK_REAL_ROMS to a folder holding them";
        }
        if (GetParam() == Served::RealRomsTrue && !std::filesystem::exists(roms_ + kDos)) {
            GTEST_SKIP() << "no 1541 DOS ROM in " << roms_;
        }
    }

    // The records the sequence leaves, on a fresh copy of the disk.
    std::string Records(const Sequence& sequence) {
        TestMachine t(roms_);
        integration::SilenceAndPowerOn(t);
        if (GetParam() == Served::RealRomsTrue) {
            EXPECT_TRUE(UseDosRom(*t, t.host, roms_ + kDos));
            SetRealDrive((*t).machine, true);
        }
        std::string error;
        auto disk = ReadD64(ImageBytes("channels.d64"), error);
        EXPECT_TRUE(disk) << error;
        AttachDisk(*t, std::make_shared<D64Disk>(std::move(*disk)), sequence.writeProtected);
        integration::RunFrames(t, 150);  // to READY
        const std::vector<uint8_t> script = ScriptBytes(std::string("O15,15 ") + sequence.script);
        std::copy(script.begin(), script.end(), t->machine.memory.ram + kScript);
        t->machine.memory.ram[kRecords] = 0;
        if (!LoadProgram(*t, TestMachine::ProgramPath("channel_steps"), true)) return "not loaded";
        for (int frame = 0; frame < 600 && t->machine.debugPortValue < 0 && !(t->machine.runFlags & kRunError); ++frame) {
            integration::RunFrames(t, 1);
        }
        EXPECT_EQ(t->machine.debugPortValue, 0) << "the script did not finish";
        return ReadRecords(t->machine.memory.ram);
    }

    static constexpr const char* kDos = "dos1541-325302-01+901229-05.bin";
    std::string roms_;
};

}  // namespace

TEST_P(CommandChannel, SequencesReadWhatTheDosAnswers) {
    for (const Sequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.name);
        EXPECT_EQ(Records(sequence), std::string("O0 ") + sequence.records);
    }
}

TEST_P(CommandChannel, BasicReadsTheMessageAfterAFileReadToItsEndAndAfterAMissingFile) {
    // The two faults as a BASIC program meets them, through tovik-headless:
    // INPUT#15 after GET# to ST=64 waited for ever, and after opening a
    // missing file it read 0 and nothing. Needs the original BASIC (the free
    // one has no variables).
    if (GetParam() == Served::FreeRomsTrap) GTEST_SKIP() << "the free BASIC runs no such program";
    const std::string scratch = integration::ScratchFolder();
    const std::string disk = scratch + "disk.d64";
    std::filesystem::copy_file(FixturePath("channels.d64"), disk);
    const std::string program =
        "10 OPEN15,8,15:OPEN2,8,2,\"DATA,P,R\"\n"
        "20 GET#2,A$:N=N+1:IFST=0THEN20\n"
        "30 PRINTN;ST:INPUT#15,E,E$,T,S:PRINTE;E$;T;S;ST\n"
        "40 OPEN3,8,3,\"NOPE\":INPUT#15,E,E$,T,S:PRINTE;E$;T;S;ST\n"
        "50 POKE55295,7\n"
        "RUN\n";
    const std::string drive = GetParam() == Served::RealRomsTrue ? "--true-drive" : "--no-true-drive";
    const integration::HeadlessResult run = integration::RunHeadless(
        "--roms " + integration::Quote(roms_) + " " + drive + " --attach " + integration::Quote(disk) + " --type " +
            integration::Quote(program) + " --frames 3000 --exit-on-debug-port --save-state " +
            integration::Quote(scratch + "out.bin"),
        scratch);
    EXPECT_EQ(run.status, 7) << run.errors << " (4: the program never finished)";
    integration::SavedState state;
    ASSERT_TRUE(state.Read(scratch + "out.bin"));
    const int first = state.FindRow(" 300  64");
    ASSERT_GE(first, 0) << state.Screen();
    EXPECT_EQ(state.ScreenRow(first + 1).substr(0, 18), " 0 OK 0  0  64    ") << state.Screen();
    EXPECT_EQ(state.ScreenRow(first + 2).substr(0, 30), " 62 FILE NOT FOUND 0  0  64   ") << state.Screen();
}

INSTANTIATE_TEST_SUITE_P(CommandChannel, CommandChannel,
                         ::testing::Values(Served::FreeRomsTrap, Served::RealRomsTrap, Served::RealRomsTrue),
                         [](const auto& p) {
                             return p.param == Served::FreeRomsTrap   ? "TrapFreeRoms"
                                    : p.param == Served::RealRomsTrap ? "TrapRealRoms"
                                                                     : "TrueDriveRealRoms";
                         });
