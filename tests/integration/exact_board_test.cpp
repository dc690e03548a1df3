// The exact PAL C64 (--machine c64 and c64c) running real programs: the C64
// Emulator Test Suite (../shared/testprogs/lorenz/) with the original ROMs
// through the runner, each program's verdict on $D7FF (every one passes on
// the models its form is written for); and with the free ROMs in-process:
// the boot to READY, a typed BASIC line, a program and a disk served by the
// trap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/disk_write_back.h"
#include "core/board.h"
#include "files/d64.h"
#include "media/drive_trap.h"
#include "tests/files/image_fixtures.h"
#include "tests/integration/headless_runner.h"
#include "tests/integration/program_runner.h"

namespace {

// Which CIA a program is written for: the original 6526 (run on c64), the
// 6526A (its "new" form, run on c64c), or either (run on both).
enum Form { kOld, kNew, kBoth };
struct SuiteProgram {
    const char* name;
    Form form;
};

// Every program of the suite.
constexpr SuiteProgram kSuite[] = {
    {"adca", kBoth}, {"adcax", kBoth}, {"adcay", kBoth}, {"adcb", kBoth}, {"adcix", kBoth}, {"adciy", kBoth},
    {"adcz", kBoth}, {"adczx", kBoth}, {"alrb", kBoth}, {"ancb", kBoth}, {"anda", kBoth}, {"andax", kBoth},
    {"anday", kBoth}, {"andb", kBoth}, {"andix", kBoth}, {"andiy", kBoth}, {"andz", kBoth}, {"andzx", kBoth},
    {"aneb", kBoth}, {"arrb", kBoth}, {"asla", kBoth}, {"aslax", kBoth}, {"asln", kBoth}, {"aslz", kBoth},
    {"aslzx", kBoth}, {"asoa", kBoth}, {"asoax", kBoth}, {"asoay", kBoth}, {"asoix", kBoth}, {"asoiy", kBoth},
    {"asoz", kBoth}, {"asozx", kBoth}, {"axsa", kBoth}, {"axsix", kBoth}, {"axsz", kBoth}, {"axszy", kBoth},
    {"bccr", kBoth}, {"bcsr", kBoth}, {"beqr", kBoth}, {"bita", kBoth}, {"bitz", kBoth}, {"bmir", kBoth},
    {"bner", kBoth}, {"bplr", kBoth}, {"branchwrap", kBoth}, {"brkn", kBoth}, {"bvcr", kBoth}, {"bvsr", kBoth},
    {"cia1pb6", kBoth}, {"cia1pb7", kBoth}, {"cia1ta", kOld}, {"cia1tab", kOld}, {"cia1tabnew", kNew},
    {"cia1tanew", kNew}, {"cia1tb", kOld}, {"cia1tb123", kBoth}, {"cia1tbnew", kNew}, {"cia2pb6", kBoth},
    {"cia2pb7", kBoth}, {"cia2ta", kOld}, {"cia2tanew", kNew}, {"cia2tb", kOld}, {"cia2tb123", kBoth},
    {"cia2tbnew", kNew}, {"clcn", kBoth}, {"cldn", kBoth}, {"clin", kBoth}, {"clvn", kBoth}, {"cmpa", kBoth},
    {"cmpax", kBoth}, {"cmpay", kBoth}, {"cmpb", kBoth}, {"cmpix", kBoth}, {"cmpiy", kBoth}, {"cmpz", kBoth},
    {"cmpzx", kBoth}, {"cntdef", kBoth}, {"cnto2", kBoth}, {"cpuport", kBoth}, {"cputiming", kBoth}, {"cpxa", kBoth},
    {"cpxb", kBoth}, {"cpxz", kBoth}, {"cpya", kBoth}, {"cpyb", kBoth}, {"cpyz", kBoth}, {"dcma", kBoth},
    {"dcmax", kBoth}, {"dcmay", kBoth}, {"dcmix", kBoth}, {"dcmiy", kBoth}, {"dcmz", kBoth}, {"dcmzx", kBoth},
    {"deca", kBoth}, {"decax", kBoth}, {"decz", kBoth}, {"deczx", kBoth}, {"dexn", kBoth}, {"deyn", kBoth},
    {"eora", kBoth}, {"eorax", kBoth}, {"eoray", kBoth}, {"eorb", kBoth}, {"eorix", kBoth}, {"eoriy", kBoth},
    {"eorz", kBoth}, {"eorzx", kBoth}, {"flipos", kBoth}, {"icr01", kOld}, {"icr01new", kNew}, {"imr", kOld},
    {"imrnew", kNew}, {"inca", kBoth}, {"incax", kBoth}, {"incz", kBoth}, {"inczx", kBoth}, {"insa", kBoth},
    {"insax", kBoth}, {"insay", kBoth}, {"insix", kBoth}, {"insiy", kBoth}, {"insz", kBoth}, {"inszx", kBoth},
    {"inxn", kBoth}, {"inyn", kBoth}, {"irq", kOld}, {"irqnew", kNew}, {"jmpi", kBoth}, {"jmpw", kBoth},
    {"jsrw", kBoth}, {"lasay", kBoth}, {"laxa", kBoth}, {"laxay", kBoth}, {"laxix", kBoth}, {"laxiy", kBoth},
    {"laxz", kBoth}, {"laxzy", kBoth}, {"ldaa", kBoth}, {"ldaax", kBoth}, {"ldaay", kBoth}, {"ldab", kBoth},
    {"ldaix", kBoth}, {"ldaiy", kBoth}, {"ldaz", kBoth}, {"ldazx", kBoth}, {"ldxa", kBoth}, {"ldxay", kBoth},
    {"ldxb", kBoth}, {"ldxz", kBoth}, {"ldxzy", kBoth}, {"ldya", kBoth}, {"ldyax", kBoth}, {"ldyb", kBoth},
    {"ldyz", kBoth}, {"ldyzx", kBoth}, {"loadth", kBoth}, {"lsea", kBoth}, {"lseax", kBoth}, {"lseay", kBoth},
    {"lseix", kBoth}, {"lseiy", kBoth}, {"lsez", kBoth}, {"lsezx", kBoth}, {"lsra", kBoth}, {"lsrax", kBoth},
    {"lsrn", kBoth}, {"lsrz", kBoth}, {"lsrzx", kBoth}, {"lxab", kBoth}, {"mmu", kBoth}, {"mmufetch", kBoth},
    {"nmi", kOld}, {"nminew", kNew}, {"nopa", kBoth}, {"nopax", kBoth}, {"nopb", kBoth}, {"nopn", kBoth},
    {"nopz", kBoth}, {"nopzx", kBoth}, {"oneshot", kBoth}, {"oraa", kBoth}, {"oraax", kBoth}, {"oraay", kBoth},
    {"orab", kBoth}, {"oraix", kBoth}, {"oraiy", kBoth}, {"oraz", kBoth}, {"orazx", kBoth}, {"phan", kBoth},
    {"phpn", kBoth}, {"plan", kBoth}, {"plpn", kBoth}, {"rlaa", kBoth}, {"rlaax", kBoth}, {"rlaay", kBoth},
    {"rlaix", kBoth}, {"rlaiy", kBoth}, {"rlaz", kBoth}, {"rlazx", kBoth}, {"rola", kBoth}, {"rolax", kBoth},
    {"roln", kBoth}, {"rolz", kBoth}, {"rolzx", kBoth}, {"rora", kBoth}, {"rorax", kBoth}, {"rorn", kBoth},
    {"rorz", kBoth}, {"rorzx", kBoth}, {"rraa", kBoth}, {"rraax", kBoth}, {"rraay", kBoth}, {"rraix", kBoth},
    {"rraiy", kBoth}, {"rraz", kBoth}, {"rrazx", kBoth}, {"rtin", kBoth}, {"rtsn", kBoth}, {"sbca", kBoth},
    {"sbcax", kBoth}, {"sbcay", kBoth}, {"sbcb", kBoth}, {"sbcb-eb", kBoth}, {"sbcix", kBoth}, {"sbciy", kBoth},
    {"sbcz", kBoth}, {"sbczx", kBoth}, {"sbxb", kBoth}, {"secn", kBoth}, {"sedn", kBoth}, {"sein", kBoth},
    {"shaay", kBoth}, {"shaiy", kBoth}, {"shsay", kBoth}, {"shxay", kBoth}, {"shyax", kBoth}, {"staa", kBoth},
    {"staax", kBoth}, {"staay", kBoth}, {"staix", kBoth}, {"staiy", kBoth}, {"start", kBoth}, {"staz", kBoth},
    {"stazx", kBoth}, {"stxa", kBoth}, {"stxz", kBoth}, {"stxzy", kBoth}, {"stya", kBoth}, {"styz", kBoth},
    {"styzx", kBoth}, {"taxn", kBoth}, {"tayn", kBoth}, {"trap1", kBoth}, {"trap10", kBoth}, {"trap10ane", kBoth},
    {"trap10lxa", kBoth}, {"trap11", kBoth}, {"trap11ane", kBoth}, {"trap11lxa", kBoth}, {"trap12", kBoth},
    {"trap12ane", kBoth}, {"trap12lxa", kBoth}, {"trap13", kBoth}, {"trap13ane", kBoth}, {"trap13lxa", kBoth},
    {"trap14", kBoth}, {"trap14ane", kBoth}, {"trap14lxa", kBoth}, {"trap15", kBoth}, {"trap15ane", kBoth},
    {"trap15lxa", kBoth}, {"trap16", kBoth}, {"trap17", kBoth}, {"trap1ane", kBoth}, {"trap1lxa", kBoth},
    {"trap2", kBoth}, {"trap2ane", kBoth}, {"trap2lxa", kBoth}, {"trap3", kBoth}, {"trap3ane", kBoth},
    {"trap3lxa", kBoth}, {"trap4", kBoth}, {"trap4ane", kBoth}, {"trap4lxa", kBoth}, {"trap5", kBoth},
    {"trap5ane", kBoth}, {"trap5lxa", kBoth}, {"trap6", kBoth}, {"trap6ane", kBoth}, {"trap6lxa", kBoth},
    {"trap7", kBoth}, {"trap7ane", kBoth}, {"trap7lxa", kBoth}, {"trap8", kBoth}, {"trap8ane", kBoth},
    {"trap8lxa", kBoth}, {"trap9", kBoth}, {"trap9ane", kBoth}, {"trap9lxa", kBoth}, {"tsxn", kBoth},
    {"txan", kBoth}, {"txsn", kBoth}, {"tyan", kBoth},
};

struct SuiteRun {
    std::string name;
    std::string machine;
};

std::vector<SuiteRun> SuiteRuns() {
    std::vector<SuiteRun> runs;
    for (const SuiteProgram& p : kSuite) {
        if (p.form != kNew) runs.push_back({p.name, "c64"});
        if (p.form != kOld) runs.push_back({p.name, "c64c"});
    }
    return runs;
}

class ExactSuite : public ::testing::TestWithParam<SuiteRun> {};

// Up to 200,000,000 cycles (10,000 frames of 19,656): the longest programs
// (the undocumented opcodes over every operand) need about 100,000,000.
TEST_P(ExactSuite, ProgramGivesItsVerdict) {
    const char* roms = std::getenv("TOVIK_REAL_ROMS");
    if (roms == nullptr || !std::filesystem::exists(std::string(roms) + "/kernal.901227-03.bin"))
        GTEST_SKIP() << "no original ROM images: set TOVIK_REAL_ROMS to a folder holding them";
    const SuiteRun& run = GetParam();
    const std::string program = TestMachine::SharedRomFolder() + "../testprogs/lorenz/" + run.name + ".prg";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    const std::string scratch = integration::ScratchFolder();
    const integration::HeadlessResult result = integration::RunHeadless(
        "--machine " + run.machine + " --roms " + integration::Quote(roms) + " --no-true-drive --load " +
            integration::Quote(program) + " --exit-on-debug-port --frames 10000",
        scratch);
    EXPECT_EQ(result.status, 0) << run.name << " on " << run.machine << ": " << result.errors;
}

INSTANTIATE_TEST_SUITE_P(Lorenz, ExactSuite, ::testing::ValuesIn(SuiteRuns()),
                         [](const ::testing::TestParamInfo<SuiteRun>& run) {
                             std::string name = run.param.name + "_" + run.param.machine;
                             for (char& c : name) {
                                 if (c == '-') c = '_';  // "sbcb(eb)" is sbcb-eb.prg
                             }
                             return name;
                         });

// The free ROMs on the exact board, both models, beside the line machine.
class ExactBoardFreeRoms : public ::testing::TestWithParam<uint8_t> {
protected:
    void SetUp() override { SKIP_WITHOUT_FREE_ROMS(); }
    void PowerOnExact(TestMachine& t) {
        SetBoardModel(t->machine, GetParam());
        integration::SilenceAndPowerOn(t);
        ASSERT_EQ(RunningBoardModel(t->machine), GetParam());
    }
};

// Screen RAM's row as screen codes turned back into text (letters, digits,
// space and the full stop).
std::string ScreenRow(const Machine& m, int row) {
    std::string text;
    for (int column = 0; column < 40; ++column) {
        const uint8_t code = PeekRam(m, static_cast<uint16_t>(0x0400 + row * 40 + column));
        text += code >= 1 && code <= 26 ? static_cast<char>('A' + code - 1) : static_cast<char>(code);
    }
    return text;
}

bool ScreenShows(const Machine& m, const std::string& text) {
    for (int row = 0; row < 25; ++row) {
        if (ScreenRow(m, row).find(text) != std::string::npos) return true;
    }
    return false;
}

TEST_P(ExactBoardFreeRoms, BootsToReadyAndRunsATypedLine) {
    TestMachine t;
    SetBoardModel(t->machine, GetParam());
    ASSERT_TRUE(PowerOn(*t));
    integration::RunFrames(t, 150);
    ASSERT_FALSE(EmulationFailed(t->machine)) << EmulationErrorText(t->machine);
    EXPECT_TRUE(ScreenShows(t->machine, "READY.")) << ScreenRow(t->machine, 0);
    // The paste's keys reach the KERNAL through CIA1's pins.
    t.host.clipboard = u"POKE 49152,42\n";
    PasteClipboard(*t);
    integration::RunFrames(t, 100);
    EXPECT_EQ(PeekRam(t->machine, 0xC000), 42) << ScreenRow(t->machine, 11);
}

// Control port 1's fire button is the VIC-II's light pen input: pressing it
// latches the beam and raises $D019 bit 3 (on the exact board only).
TEST_P(ExactBoardFreeRoms, FireOnPortOneTriggersTheLightPen) {
    if (GetParam() == kBoardLine) GTEST_SKIP() << "the line machine has no light pen";
    TestMachine t;
    PowerOnExact(t);
    integration::RunFrames(t, 150);
    EXPECT_EQ(t->machine.exact.vic.interruptStatus & 8, 0);
    t->machine.input.matrix.joystickBits[0] = 0x10;  // fire held
    integration::RunFrames(t, 1);
    EXPECT_EQ(t->machine.exact.vic.interruptStatus & 8, 8);
}

TEST_P(ExactBoardFreeRoms, RunsAProgramAndTheTrapServedDriveReadsSavesAndLoads) {
    TestMachine t;
    PowerOnExact(t);
    std::string error;
    auto disk = ReadD64(ImageBytes("files.d64"), error);
    ASSERT_TRUE(disk) << error;
    AttachDisk(*t, std::make_shared<D64Disk>(std::move(*disk)), false);
    integration::RunFrames(t, 150);  // to READY
    ASSERT_TRUE(LoadProgram(*t, TestMachine::ProgramPath("drive_files"), true));
    for (int frame = 0; frame < 200 && ExitCodePortValue(t->machine) < 0 && !EmulationFailed(t->machine); ++frame)
        integration::RunFrames(t, 1);
    EXPECT_EQ(ExitCodePortValue(t->machine), 0) << EmulationErrorText(t->machine);
    EXPECT_TRUE(t->machine.drive.imageChanged);  // it saved and wrote to the disk
}

INSTANTIATE_TEST_SUITE_P(Models, ExactBoardFreeRoms, ::testing::Values(uint8_t{kBoardLine}, uint8_t{kBoardC64}, uint8_t{kBoardC64C}),
                         [](const ::testing::TestParamInfo<uint8_t>& model) {
                             return std::string(model.param == kBoardLine ? "Line" : model.param == kBoardC64 ? "C64" : "C64C");
                         });

}  // namespace

namespace {

// Disk images started as a user would (LOAD"*",8,1 and RUN typed), on the
// exact board: through the trap-served drive with the free ROMs, and through
// the real 1541 running its DOS against 985,248 Hz with the originals (the
// boot file's verdict 0; the 150-block BASIC program's 77). Each run has its
// own copy of the image, as the runner writes a changed disk back.
struct DiskRun {
    const char* load;
    int status;
};
constexpr DiskRun kDiskRuns[] = {{"autostart.d64", 0}, {"autostart.d64:BASIC0800", 0}, {"autostart.d64:LONG", 77}};

std::string CopiedImage(const std::string& scratch, const std::string& load) {
    const std::string image = load.substr(0, load.find(':'));
    std::filesystem::copy_file(std::string(TOVIK_IMAGE_DIR) + "/" + image, scratch + image,
                               std::filesystem::copy_options::overwrite_existing);
    return integration::Quote(scratch + load);
}

TEST(ExactBoardDisks, AutostartThroughTheTrapServedDrive) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = integration::ScratchFolder();
    for (const char* machine : {"c64", "c64c"}) {
        for (const DiskRun& run : kDiskRuns) {
            SCOPED_TRACE(std::string(machine) + " " + run.load);
            const integration::HeadlessResult result = integration::RunHeadless(
                std::string("--machine ") + machine + " --roms " + integration::SharedRoms() +
                    " --no-true-drive --load " + CopiedImage(scratch, run.load) + " --frames 600 --exit-on-debug-port",
                scratch);
            EXPECT_EQ(result.status, run.status) << result.errors;
        }
    }
}

TEST(ExactBoardDisks, AutostartThroughTheRealDrive) {
    const char* roms = std::getenv("TOVIK_REAL_ROMS");
    if (roms == nullptr || !std::filesystem::exists(std::string(roms) + "/kernal.901227-03.bin"))
        GTEST_SKIP() << "no original ROM images: set TOVIK_REAL_ROMS to a folder holding them";
    const std::string scratch = integration::ScratchFolder();
    for (const DiskRun& run : kDiskRuns) {
        SCOPED_TRACE(run.load);
        const integration::HeadlessResult result = integration::RunHeadless(
            std::string("--machine c64 --roms ") + integration::Quote(roms) + " --true-drive --load " +
                CopiedImage(scratch, run.load) + " --frames 6000 --exit-on-debug-port",
            scratch);
        EXPECT_EQ(result.status, run.status) << result.errors;
    }
}

}  // namespace

namespace {

// The runner's --save-state and --load-state on the exact board: a state
// saved on c64 after 20 frames, loaded by a runner started as the line
// machine and run 10 frames on, is the state of 30 frames on c64; and a
// line machine's state loaded by a runner started on c64c goes on as the
// line machine.
TEST(ExactBoardStates, TheRunnerSavesAndLoadsOnBothBoards) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = integration::ScratchFolder();
    const std::string roms = " --roms " + integration::SharedRoms();
    auto run = [&](const std::string& arguments) {
        const integration::HeadlessResult result = integration::RunHeadless(arguments, scratch);
        EXPECT_EQ(result.status, 0) << arguments << ": " << result.errors;
    };
    auto file = [&](const char* name) { return integration::Quote(scratch + name); };
    for (const char* machine : {"c64", "line"}) {
        SCOPED_TRACE(machine);
        const std::string other = machine == std::string("line") ? "c64c" : "line";
        run(std::string("--machine ") + machine + roms + " --frames 20 --save-state " + file("s20.bin"));
        run("--machine " + other + roms + " --load-state " + file("s20.bin") + " --frames 10 --save-state " +
            file("loaded.bin"));
        run(std::string("--machine ") + machine + roms + " --frames 30 --save-state " + file("s30.bin"));
        const std::vector<uint8_t> loaded = ReadBinaryFile(scratch + "loaded.bin");
        EXPECT_FALSE(loaded.empty());
        EXPECT_TRUE(loaded == ReadBinaryFile(scratch + "s30.bin"));
    }
}

}  // namespace

namespace {

// The cartridge test programs on the exact board, through the runner (each
// from its own copy, as EasyFlash writes its flash back): 8 KB, 16 KB, Magic
// Desk banking, EasyFlash from Ultimax through 16 KB mode with its flash
// programmed, and the Ultimax cartridge whose characters the VIC-II reads
// from ROMH.
TEST(ExactBoardCartridges, EachTestCartridgeReportsPassed) {
    SKIP_WITHOUT_FREE_ROMS();
    const std::string scratch = integration::ScratchFolder();
    for (const char* name : {"cart8k", "cart16k", "magic_desk", "easyflash", "ultimax"}) {
        SCOPED_TRACE(name);
        const std::string copy = scratch + name + ".crt";
        std::filesystem::copy_file(std::string(TOVIK_CARTRIDGE_DIR) + "/" + name + ".crt", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        const integration::HeadlessResult result =
            integration::RunHeadless("--machine c64 --roms " + integration::SharedRoms() + " --cartridge " +
                                         integration::Quote(copy) + " --exit-on-debug-port --frames 300",
                                     scratch);
        EXPECT_EQ(result.status, 0) << result.errors;
    }
}

}  // namespace
