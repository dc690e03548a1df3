// The 1541 as a whole: its serial port logic, the head read through byte
// ready by a program of its own, its clock against the machine's, and the
// serial lines between it and the C64.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/emulator.h"
#include "cia/cia.h"
#include "core/c64_bus.h"
#include "core/driver.h"
#include "core/memory.h"
#include "core/board.h"
#include "core/serial_bus.h"
#include "drive/drive.h"
#include "drive/drive_cycles.h"
#include "drive/via.h"
#include "tests/drive/disk_fixture.h"
#include "tests/support/test_machine.h"

namespace {

// A drive whose ROM only points its vectors at a JMP * in RAM, so the
// processor idles there unless a test starts it elsewhere.
std::unique_ptr<Drive> IdleDrive() {
    auto d = std::make_unique<Drive>();
    DriveBuild(*d);
    for (uint16_t vector = 0x3FFA; vector < 0x4000; vector += 2) {
        d->rom[vector] = 0x00;
        d->rom[vector + 1] = 0x07;
    }
    DriveReset(*d, 0);
    d->state.ram[0x700] = 0x4C;  // JMP $0700
    d->state.ram[0x701] = 0x00;
    d->state.ram[0x702] = 0x07;
    return d;
}

struct SerialCase {
    uint8_t outside;      // lines the other devices pull
    uint8_t portB;        // VIA 1 port B output (PB1 DATA OUT, PB3 CLOCK OUT, PB4 ATNA)
    uint8_t drivePulls;   // what the drive then pulls
    uint8_t inputs;       // PB0 DATA IN, PB2 CLOCK IN, PB7 ATN IN
};

TEST(DriveSerialPort, WiredAndAndAtnAcknowledge) {
    const SerialCase cases[] = {
        {0, 0x00, 0, 0x00},
        {kSerialAtn, 0x00, kSerialData, 0x81},  // ATN unanswered: the gate holds DATA
        {kSerialAtn, 0x10, 0, 0x80},            // acknowledged: DATA free
        {0, 0x10, kSerialData, 0x01},           // acknowledge without ATN holds DATA too
        {kSerialClock, 0x00, 0, 0x04},
        {0, 0x08, kSerialClock, 0x04},          // the drive reads its own pull
        {0, 0x02, kSerialData, 0x01},
        {kSerialClock | kSerialData, 0x0A, kSerialClock | kSerialData, 0x05},
    };
    for (const SerialCase& c : cases) {
        auto d = IdleDrive();
        const DriveBus bus{d.get()};
        bus.Write(0x1802, 0x1A);  // the DOS's directions
        bus.Write(0x1800, c.portB);
        DriveSetOutsidePulls(*d, c.outside);
        SCOPED_TRACE(testing::Message() << "outside " << int{c.outside} << " port B " << int{c.portB});
        EXPECT_EQ(DrivePulls(d->state), c.drivePulls);
        const uint8_t pb = bus.Read(0x1800);
        EXPECT_EQ(pb & 0x85, c.inputs);
        EXPECT_EQ(pb & 0x60, 0) << "device 8: both jumpers closed";
    }
}

TEST(DriveSerialPort, AtnReachesVia1Ca1) {
    auto d = IdleDrive();
    const DriveBus bus{d.get()};
    bus.Write(0x180C, 0x01);  // CA1 on the rising edge, as the DOS sets it
    bus.Write(0x180E, 0x82);  // enable the CA1 interrupt
    DriveSetOutsidePulls(*d, kSerialAtn);
    EXPECT_EQ(bus.Read(0x180D) & 0x82, 0x82);
    d->state.cpu.I = 0;
    DriveRun(*d, 20);
    EXPECT_EQ(d->state.cpu.PC & 0xFF00, 0x0700) << "the IRQ was taken through the ROM's vector";
    EXPECT_EQ(d->state.cpu.I, 1);
}

// A jam opcode hangs the processor as on a 6502: no fetch, no interrupt,
// only a reset gets it going; its VIAs keep counting meanwhile.
TEST(DriveJam, ProcessorHangsWhileItsViasRunOnUntilAReset) {
    auto d = IdleDrive();
    const DriveBus bus{d.get()};
    bus.Write(0x180E, 0xC0);  // VIA 1: timer 1's interrupt enabled
    bus.Write(0x1804, 100);
    bus.Write(0x1805, 0);     // timer 1 starts from 100
    d->state.ram[0x700] = 0x02;  // a jam where the idle loop was
    ASSERT_EQ(d->state.cpu.I, 0);
    DriveRun(*d, 50);
    ASSERT_TRUE(DriveJammed(d->state));
    const CpuState jammed = d->state.cpu;
    DriveRun(*d, 5000);
    EXPECT_TRUE(ViaIrq(d->state.via1)) << "the timer ran out while the processor hung";
    EXPECT_EQ(d->state.cpu.PC, jammed.PC);
    EXPECT_EQ(d->state.cpu.SP, jammed.SP) << "the interrupt was not taken";
    EXPECT_EQ(d->state.cpu.I, 0);
    EXPECT_NEAR(static_cast<double>(d->state.cpu.cycleCounter - jammed.cycleCounter), 5000.0, 16.0);
    EXPECT_EQ(d->state.owed, 0);

    DriveReset(*d, 0);
    EXPECT_FALSE(DriveJammed(d->state));
    d->state.ram[0x700] = 0x4C;  // JMP $0700 again
    DriveRun(*d, 1000);
    EXPECT_FALSE(DriveJammed(d->state));
    EXPECT_EQ(d->state.cpu.PC, 0x700);
}

TEST(DriveBusMap, RamMirrorsAndViaPages) {
    auto d = IdleDrive();
    const DriveBus bus{d.get()};
    bus.Write(0x0123, 0x5A);
    EXPECT_EQ(bus.Read(0x0923), 0x5A);
    EXPECT_EQ(bus.Read(0x1123), 0x5A);
    EXPECT_EQ(bus.Read(0x2123), 0x5A);  // A13-A14 are not decoded
    bus.Write(0x1BF3, 0x3C);             // VIA 1 DDRA through the end of its page
    EXPECT_EQ(d->state.via1.ddra, 0x3C);
    bus.Write(0x1C23, 0xC3);             // VIA 2 DDRA, a mirror
    EXPECT_EQ(d->state.via2.ddra, 0xC3);
    d->rom[0x0010] = 0x77;
    EXPECT_EQ(bus.Read(0xC010), 0x77);
    EXPECT_EQ(bus.Read(0x8010), 0x77);
    bus.Write(0xC010, 0x00);
    EXPECT_EQ(bus.Read(0xC010), 0x77);
}

// The drive program reads the first block header under the head; its GCR
// must decode to a track 18 header of the test disk.
TEST(DriveHead, ProgramReadsHeaderThroughByteReady) {
    auto d = IdleDrive();
    std::string error;
    d->disk = GcrDiskFromD64(MakeD64(35, false), error);
    ASSERT_TRUE(d->disk) << error;
    const std::vector<uint8_t> program = ReadBinaryFile(TestMachine::ProgramPath("drive_read_header"));
    ASSERT_GT(program.size(), 2u);
    const uint16_t start = static_cast<uint16_t>(program[0] | program[1] << 8);
    ASSERT_LE(start + program.size() - 2, 0x0500u);
    std::copy(program.begin() + 2, program.end(), d->state.ram + start);
    d->state.cpu.PC = start;

    for (int i = 0; i < 400 && d->state.ram[0x510] == 0; ++i) DriveRun(*d, 1000);
    ASSERT_EQ(d->state.ram[0x510], 1) << "the program never got its ten bytes";

    uint8_t header[8];
    ASSERT_TRUE(GcrDecode5(d->state.ram + 0x500, header));
    ASSERT_TRUE(GcrDecode5(d->state.ram + 0x505, header + 4));
    EXPECT_EQ(header[0], 0x08);
    EXPECT_LT(header[2], 19);
    EXPECT_EQ(header[3], 18);
    EXPECT_EQ(header[4], '7');
    EXPECT_EQ(header[5], 'T');
    EXPECT_EQ(header[1], header[2] ^ header[3] ^ header[4] ^ header[5]);
    EXPECT_EQ(header[6], 0x0F);
    EXPECT_EQ(header[7], 0x0F);
}

// 1,014,000 machine cycles are 1,000,000 drive cycles, however the machine
// hands them over; the drive runs whole instructions, so it may be ahead by
// less than one.
TEST(DriveClock, RatioIsKeptExactly) {
    auto d = IdleDrive();
    const int64_t before = d->state.cpu.cycleCounter;
    int64_t machine = 0;
    for (int step = 0; machine < 1014000; step = (step + 1) % 7) {
        machine += step + 1;
        if (machine > 1014000) machine = 1014000;
        DriveCatchUp(*d, machine);
    }
    const int64_t ran = d->state.cpu.cycleCounter - before;
    EXPECT_GE(ran, 1000000);
    EXPECT_LT(ran, 1000000 + 7);
    EXPECT_EQ(ran - 1000000, -d->state.owed);
}

// The C64's side: CIA2 port A bits 3-5 pull the lines, bits 6-7 read them,
// and the drive is brought up to the access before it.
TEST(SerialBus, MachineAndDriveShareTheLines) {
    TestMachine t{""};
    Emulator& m = *t;
    PowerOnMemory(m.machine);  // I/O visible at $D000
    CiaReset(m.machine.cia2);
    SetRealDrive(m.machine, true);
    Drive& d = m.machine.realDrive;
    for (uint16_t vector = 0x3FFA; vector < 0x4000; vector += 2) d.rom[vector + 1] = 0x07;
    d.state.ram[0x700] = 0x4C;
    d.state.ram[0x702] = 0x07;
    d.state.cpu.PC = 0x0700;
    const DriveBus bus{&d};

    // At power-on VIA 1's pins float high: the drive holds CLOCK and DATA.
    WriteMemory(m.machine, 0xDD02, 0x3F);  // the KERNAL's directions: bits 0-5 outputs
    WriteMemory(m.machine, 0xDD00, 0x03);
    EXPECT_EQ(ReadMemory(m.machine, 0xDD00) & 0xC0, 0x00);
    bus.Write(0x1802, 0x1A);
    bus.Write(0x1800, 0x00);
    EXPECT_EQ(ReadMemory(m.machine, 0xDD00) & 0xC0, 0xC0);

    WriteMemory(m.machine, 0xDD00, 0x03 | 0x08);  // ATN
    EXPECT_EQ(d.state.outsidePulls, kSerialAtn);
    EXPECT_EQ(ReadMemory(m.machine, 0xDD00) & 0xC0, 0x40) << "the ATN gate pulls DATA";
    bus.Write(0x1800, 0x18);              // ATNA and CLOCK OUT
    EXPECT_EQ(ReadMemory(m.machine, 0xDD00) & 0xC0, 0x80);
    WriteMemory(m.machine, 0xDD00, 0x03 | 0x20);  // ATN released, the C64 pulls DATA
    EXPECT_EQ(bus.Read(0x1800) & 0x85, 0x05);

    // A port bit set as an input floats high and its inverter pulls the line,
    // as after a reset before the KERNAL sets the directions.
    WriteMemory(m.machine, 0xDD00, 0x03);
    EXPECT_EQ(d.state.outsidePulls, 0);
    WriteMemory(m.machine, 0xDD02, 0x37);  // ATN OUT an input
    EXPECT_EQ(d.state.outsidePulls, kSerialAtn);
    WriteMemory(m.machine, 0xDD02, 0x07);  // and CLOCK OUT and DATA OUT
    EXPECT_EQ(d.state.outsidePulls, kSerialAtn | kSerialClock | kSerialData);
    WriteMemory(m.machine, 0xDD02, 0x3F);
    EXPECT_EQ(d.state.outsidePulls, 0);
}

// Before an access to CIA2's port A the drive is brought up to the cycle of
// that access within the instruction: its last cycle, or for a read-modify-
// write the read two cycles before the end and the two writes after it.
TEST(SerialBus, DriveCatchesUpToTheAccessCycle) {
    struct Case {
        std::vector<uint8_t> code;  // at $1000
        int lastAccessAt;           // cycle of the last access after the start
    };
    const Case cases[] = {
        {{0xAD, 0x00, 0xDD}, 3},        // LDA $DD00
        {{0x8D, 0x00, 0xDD}, 3},       // STA $DD00
        {{0x9D, 0x00, 0xDD}, 4},       // STA $DD00,X
        {{0xBD, 0xF0, 0xDC}, 4},        // LDA $DCF0,X crossing into $DD00
        {{0xEE, 0x00, 0xDD}, 5},        // INC $DD00: read, old value, new value
        {{0x91, 0xFB}, 5},             // STA ($FB),Y
    };
    for (const Case& c : cases) {
        TestMachine t{""};
        Emulator& m = *t;
        ColdStart(m.machine);
        SetRealDrive(m.machine, true);
        Drive& d = m.machine.realDrive;
        d.state.ram[0x700] = 0x4C;  // JMP $0700: ROM vectors all lead here
        d.state.ram[0x702] = 0x07;
        for (uint16_t vector = 0x3FFA; vector < 0x4000; vector += 2) d.rom[vector + 1] = 0x07;
        d.state.cpu.PC = 0x0700;
        std::copy(c.code.begin(), c.code.end(), m.machine.memory.ram + 0x1000);
        m.machine.memory.ram[0xFB] = 0x00;
        m.machine.memory.ram[0xFC] = 0xDD;
        m.machine.cpu.PC = 0x1000;
        m.machine.cpu.X = 0x10;
        m.machine.cpu.Y = 0;
        m.machine.cpu.cycleCounter += 5070;  // the drive is behind
        const int64_t start = m.machine.cpu.cycleCounter;
        CpuStep(m.machine);
        SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << int{c.code[0]});
        EXPECT_EQ(int64_t{d.state.syncedCycle}, start + c.lastAccessAt);  // a copy: the field is packed
    }
}

}  // namespace

namespace {

// The drive with the original DOS ROM, two seconds after its reset, its
// processor run in whole instructions (the line machine's) or cycle by cycle
// (the exact board's); no drive when TOVIK_REAL_ROMS names no folder holding
// the ROM.
struct DosDrive {
    std::unique_ptr<Drive> d;
    std::unique_ptr<DriveCycleOpcodes> opcodes = std::make_unique<DriveCycleOpcodes>();
    DriveCycleState e{};
    bool perCycle = false;

    explicit DosDrive(bool cycles) : perCycle(cycles) {
        const char* folder = std::getenv("TOVIK_REAL_ROMS");
        if (folder == nullptr) return;
        const std::vector<uint8_t> rom =
            ReadBinaryFile(std::string(folder) + "/dos1541-325302-01+901229-05.bin");
        if (rom.size() != kDriveRomSize) return;
        d = std::make_unique<Drive>();
        DriveBuild(*d);
        std::copy(rom.begin(), rom.end(), d->rom);
        BuildDriveCycleOpcodes(*opcodes);
        if (perCycle) {
            DriveResetCycles(*d, e, *opcodes, 0);
        } else {
            DriveReset(*d, 0);
        }
        Run(2000000);
    }
    void Run(int cycles) {
        if (perCycle) {
            DriveRunCycles(*d, e, *opcodes, cycles);
        } else {
            DriveRun(*d, cycles);
        }
    }
};

class DriveDos : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!dos_.d) GTEST_SKIP() << "set TOVIK_REAL_ROMS to a folder holding the 1541 DOS ROM";
    }
    DosDrive dos_{GetParam()};
};

// With the original DOS ROM: after its reset the DOS has checked its RAM and
// ROM, found its device number, and put its power-on message in the error
// channel, as the command channel answers it after a reset.
TEST_P(DriveDos, ResetLeavesThePowerOnMessage) {
    const std::unique_ptr<Drive>& d = dos_.d;
    const std::string message = "73,CBM DOS V2.6 1541";
    const std::string ram(reinterpret_cast<const char*>(d->state.ram), kDriveRamSize);
    EXPECT_NE(ram.find(message), std::string::npos);
    EXPECT_EQ(d->state.jammed, 0);
    EXPECT_FALSE(DriveMotor(d->state)) << "the DOS turned the motor off";
    EXPECT_EQ(DrivePulls(d->state), 0) << "an idle drive leaves the bus free";
    EXPECT_EQ(DriveHalfTrack(d->state) % 2, 0) << "the DOS's stepping left the head between two tracks";
}

// The DOS's own jobs, put in its job queue as its command layer does (the
// job code at $00 for buffer 0 at $0300, its track and sector at $06-$07;
// the DOS leaves its result there, 1 for OK, 3 for no sync found): a seek
// reads the disk's ID, then a write of track 18 sector 1 goes through the
// head and is verified by the DOS. Writing needs the head squarely on the
// track, which the DOS's retries do not give it as they give reads.
TEST_P(DriveDos, WriteJobWritesTheSectorOnTheTrack) {
    const std::unique_ptr<Drive>& d = dos_.d;
    std::string error;
    DriveInsertDisk(*d, GcrDiskFromD64(MakeD64(35, false), error));
    ASSERT_TRUE(d->disk) << error;
    auto job = [this, &d](uint8_t code, uint8_t track, uint8_t sector) {
        d->state.ram[0x06] = track;
        d->state.ram[0x07] = sector;
        d->state.ram[0x00] = code;
        for (int ms = 0; ms < 3000 && d->state.ram[0x00] >= 0x80; ++ms) dos_.Run(1000);
        return d->state.ram[0x00];
    };
    ASSERT_EQ(job(0xB0, 18, 0), 1) << "seek";
    std::vector<uint8_t> data(256);
    for (int i = 0; i < 256; ++i) data[i] = static_cast<uint8_t>(i * 5 + 3);
    std::copy(data.begin(), data.end(), d->state.ram + 0x300);
    ASSERT_EQ(job(0x90, 18, 1), 1) << "write";
    EXPECT_EQ(DriveHalfTrack(d->state), HalfTrackOf(18));

    std::vector<uint8_t> sectors(19 * 256);
    const uint32_t found = DecodeGcrTrack(d->disk->tracks[HalfTrackOf(18)], 18, sectors);
    EXPECT_EQ(found, (1u << 19) - 1) << "every sector of the track still reads";
    EXPECT_EQ(std::vector<uint8_t>(sectors.begin() + 256, sectors.begin() + 512), data);
}

INSTANTIATE_TEST_SUITE_P(Processor, DriveDos, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& cycles) {
    return std::string(cycles.param ? "PerCycle" : "WholeInstructions");
});

}  // namespace
