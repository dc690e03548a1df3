// The 1541's processor cycle by cycle (drive/drive_cycles.h), on the drive
// alone: a VIA timer read at the cycle of the access, the timer's interrupt
// taken after the instruction whose next-to-last cycle saw it, byte ready
// setting V in the cycle the byte is complete, the jam, and a catch-up that
// stops inside an instruction leaving no trace however the cycles are handed
// over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drive/drive.h"
#include "drive/drive_cycles.h"
#include "drive/via.h"
#include "tests/drive/disk_fixture.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint16_t kProgram = 0x0600;
constexpr uint16_t kHandler = 0x0680;

// A per-cycle drive whose ROM only holds vectors: reset and NMI to a JMP *
// at $0700, IRQ to kHandler; `program` at kProgram, where the processor
// goes on.
struct CycleDrive {
    std::unique_ptr<Drive> d = std::make_unique<Drive>();
    std::unique_ptr<DriveCycleOpcodes> opcodes = std::make_unique<DriveCycleOpcodes>();
    DriveCycleState e{};

    explicit CycleDrive(const std::vector<uint8_t>& program, const std::vector<uint8_t>& handler = {}) {
        DriveBuild(*d);
        BuildDriveCycleOpcodes(*opcodes);
        for (uint16_t vector : {0x3FFA, 0x3FFC}) {
            d->rom[vector] = 0x00;
            d->rom[vector + 1] = 0x07;
        }
        d->rom[0x3FFE] = kHandler & 0xFF;
        d->rom[0x3FFF] = kHandler >> 8;
        DriveResetCycles(*d, e, *opcodes, 0);
        const uint8_t idle[] = {0x4C, 0x00, 0x07};
        std::memcpy(d->state.ram + 0x700, idle, sizeof idle);
        std::copy(program.begin(), program.end(), d->state.ram + kProgram);
        std::copy(handler.begin(), handler.end(), d->state.ram + kHandler);
        d->state.cpu.PC = kProgram;
    }
    uint8_t Ram(uint16_t address) const { return d->state.ram[address]; }
    // Runs one cycle at a time until the processor stands at `pc` between
    // two instructions; false when it does not within `most` cycles.
    bool RunTo(uint16_t pc, int most) {
        for (int i = 0; i < most; ++i) {
            DriveRunCycles(*d, e, *opcodes, 1);
            if (e.cutCycles == 0 && d->state.cpu.PC == pc) return true;
        }
        return false;
    }
};

// Timer 1 of VIA 1 written at cycle w (the STA's last cycle): read at w + k
// it gives N + 1 - k (one-shot, on through $FFFF), and its flag is up from
// w + N + 2 until a read of the counter's low byte (the 6522's data sheet,
// drive/via.h).
TEST(DriveCycles, ViaTimerReadAtTheCycleOfTheAccess) {
    for (const int n : {2, 5, 8, 10, 16, 17, 20, 300}) {
        CycleDrive c({
            0xA9, static_cast<uint8_t>(n),       // LDA #<N
            0x8D, 0x04, 0x18,                    // STA $1804   latch low
            0xA9, static_cast<uint8_t>(n >> 8),  // LDA #>N
            0x8D, 0x05, 0x18,                    // STA $1805   w: the counter starts
            0xAD, 0x04, 0x18,                    // LDA $1804   read at w + 4
            0x85, 0x10,                          // STA $10
            0xAD, 0x04, 0x18,                    // LDA $1804   w + 11
            0x85, 0x11,                          // STA $11
            0xAD, 0x0D, 0x18,                    // LDA $180D   the flags at w + 18
            0x85, 0x12,                          // STA $12
            0x4C, 0x00, 0x07,                    // JMP $0700
        });
        SCOPED_TRACE(testing::Message() << "N = " << n);
        ASSERT_TRUE(c.RunTo(0x0700, 200));
        EXPECT_EQ(c.Ram(0x10), static_cast<uint8_t>(n + 1 - 4));
        EXPECT_EQ(c.Ram(0x11), static_cast<uint8_t>(n + 1 - 11));
        // A read of the counter's low byte clears the flag: the one at w + 11
        // takes it away when it came before.
        const bool flag = n + 2 > 11 && n + 2 <= 18;
        EXPECT_EQ(c.Ram(0x12) & kViaIrqTimer1, flag ? kViaIrqTimer1 : 0);
    }
}

// The flag (and VIA 1's IRQ output) from w + N + 2: a run of NOPs after the
// write starts at w + 1, one every 2 cycles, and the interrupt follows the
// first NOP whose first cycle (its next-to-last) comes at w + N + 2 or
// later; the handler keeps the return address pushed.
TEST(DriveCycles, TimerInterruptTakenAfterTheInstructionThatSawIt) {
    const std::vector<uint8_t> handler = {
        0xBA,              // TSX
        0xBD, 0x02, 0x01,  // LDA $0102,X  the pushed PC's low byte
        0x85, 0x20,        // STA $20
        0xBD, 0x03, 0x01,  // LDA $0103,X
        0x85, 0x21,        // STA $21
        0x4C, 0x00, 0x07,  // JMP $0700
    };
    for (const int n : {6, 7, 10, 11, 12, 13, 21}) {
        std::vector<uint8_t> program = {
            0xA9, static_cast<uint8_t>(n), 0x8D, 0x04, 0x18,  // latch low
            0xA9, 0xC0, 0x8D, 0x0E, 0x18,                     // interrupt on
            0x58,                                             // CLI
            0xA9, 0x00,                                       // LDA #0
            0x8D, 0x05, 0x18,                                 // STA $1805: w
        };
        const uint16_t nops = static_cast<uint16_t>(kProgram + program.size());
        program.insert(program.end(), 40, 0xEA);
        CycleDrive c(program, handler);
        SCOPED_TRACE(testing::Message() << "N = " << n);
        ASSERT_TRUE(c.RunTo(0x0700, 400));
        const int interrupted = (n + 2) / 2;  // the first j with 1 + 2j >= N + 2
        const uint16_t returned = static_cast<uint16_t>(c.Ram(0x20) | c.Ram(0x21) << 8);
        EXPECT_EQ(returned, nops + interrupted + 1);
    }
}

// Byte ready with SOE high sets V in the cycle the head completes the byte:
// CLV, then INX / BVC * (5 cycles a pass, the branch deciding in its second
// cycle) falls through in the pass whose BVC operand cycle comes at or after
// that cycle. From many positions of the disk under the head, so every
// phase of the byte against the loop is met.
TEST(DriveCycles, ByteReadySetsOverflowInTheCycleTheByteIsComplete) {
    std::string error;
    const std::shared_ptr<GcrDisk> image = GcrDiskFromD64(MakeD64(35, false), error);
    ASSERT_TRUE(image) << error;
    constexpr uint16_t kExit = kProgram + 4;
    for (int offset = 0; offset < 60; ++offset) {
        CycleDrive c({
            0xB8,        // CLV
            0xE8,        // INX
            0x50, 0xFD,  // BVC INX
            0x4C, 0x00, 0x07,
        });
        c.d->disk = std::make_unique<GcrDisk>(*image);
        const DriveBus bus{c.d.get()};
        bus.Write(0x1C02, 0x6F);
        bus.Write(0x1C00, 0x4E);  // motor on, zone 2, phase 2: track 18 stays under the head
        bus.Write(0x1C03, 0x00);
        bus.Write(0x1C0C, 0xEE);  // CA2 high: byte ready on SO
        DiskHeadStep(c.d->state.head, c.d->disk.get(), 1000 + offset);
        c.d->state.cpu.X = 0;

        // Where the byte comes: the head, stepped alone a cycle at a time.
        DiskHeadState head = c.d->state.head;
        GcrDisk disk = *c.d->disk;
        int complete = -1;
        for (int cycle = 0; cycle < 100 && complete < 0; ++cycle) {
            if (DiskHeadStep(head, &disk, 1) != 0 && cycle >= 2) complete = cycle;  // CLV clears one before
        }
        ASSERT_GE(complete, 2);
        const int pass = complete <= 5 ? 0 : (complete - 5 + 4) / 5;  // first pass with 5 + 5 pass >= complete
        const int64_t start = c.d->state.cpu.cycleCounter;

        SCOPED_TRACE(testing::Message() << "offset " << offset << ", byte complete in cycle " << complete);
        ASSERT_TRUE(c.RunTo(kExit, 200));
        EXPECT_EQ(c.d->state.cpu.X, pass + 1);
        EXPECT_EQ(c.d->state.cpu.cycleCounter - start, 2 + 5 * pass + 4);
        EXPECT_EQ(c.d->state.cpu.V, 1);
        EXPECT_EQ(c.d->state.via2.ifr & kViaIrqCa1, kViaIrqCa1) << "CA1 saw byte ready";
        EXPECT_EQ(c.d->state.via2.portAPins, head.readLatch);
    }
}

// A jam hangs the per-cycle processor as the whole-instruction one: no
// interrupt taken, one cycle a step, the VIAs counting on.
TEST(DriveCycles, JamHangsTheProcessorWhileTheViasRunOn) {
    CycleDrive c({
        0xA9, 0xC0, 0x8D, 0x0E, 0x18,  // timer 1's interrupt on
        0xA9, 100, 0x8D, 0x04, 0x18,
        0xA9, 0x00, 0x8D, 0x05, 0x18,  // from 100
        0x58,                          // CLI
        0x02,                          // a jam
    });
    DriveRunCycles(*c.d, c.e, *c.opcodes, 40);
    ASSERT_TRUE(DriveJammed(c.d->state));
    const CpuState jammed = c.d->state.cpu;
    DriveRunCycles(*c.d, c.e, *c.opcodes, 5000);
    EXPECT_TRUE(ViaIrq(c.d->state.via1)) << "the timer ran out while the processor hung";
    EXPECT_EQ(c.d->state.cpu.SP, jammed.SP) << "the interrupt was not taken";
    EXPECT_EQ(c.d->state.cpu.cycleCounter - jammed.cycleCounter, 5000);
}

// A program with the head, SO and a timer interrupt all busy: the drive's
// record and its per-cycle record come out byte for byte the same whether
// its cycles come in one run or in runs of 1-13 cycles cutting instructions
// anywhere, and with the idle loop skipping on or off.
std::vector<uint8_t> Bytes(const CycleDrive& c) {
    std::vector<uint8_t> bytes(sizeof(DriveState) + sizeof(DriveCycleState));
    std::memcpy(bytes.data(), &c.d->state, sizeof(DriveState));
    std::memcpy(bytes.data() + sizeof(DriveState), &c.e, sizeof(DriveCycleState));
    return bytes;
}

TEST(DriveCycles, CutInstructionsResumeAsIfNeverStopped) {
    std::string error;
    const std::shared_ptr<GcrDisk> image = GcrDiskFromD64(MakeD64(35, false), error);
    ASSERT_TRUE(image) << error;
    // Timer 1 of VIA 2 free-running every 1,001 cycles, its handler counting;
    // the main loop takes bytes with BVC *, keeps them in $0300-$03FF and
    // counts in $40 with INC abs,X read-modify-writes.
    const std::vector<uint8_t> program = {
        0xA9, 0x40, 0x8D, 0x0B, 0x1C,  // timer 1 free-running
        0xA9, 0xE7, 0x8D, 0x04, 0x1C,
        0xA9, 0x03, 0x8D, 0x05, 0x1C,  // 999 + 2
        0xA9, 0xC0, 0x8D, 0x0E, 0x1C,  // its interrupt on
        0x58,                          // CLI
        0xA0, 0x00,                    // LDY #0
        0x50, 0xFE,                    // BVC *
        0xB8,                          // CLV
        0xAD, 0x01, 0x1C,              // LDA $1C01
        0x99, 0x00, 0x03,              // STA $0300,Y
        0xC8,                          // INY
        0xFE, 0x40, 0x00,              // INC $0040,X
        0x4C, 0x17, 0x06,              // JMP BVC
    };
    const std::vector<uint8_t> handler = {
        0x48, 0xAD, 0x04, 0x1C,  // PHA, LDA $1C04: acknowledged
        0xE6, 0x20, 0x68, 0x40,  // INC $20, PLA, RTI
    };
    auto make = [&](bool skipping) {
        auto c = std::make_unique<CycleDrive>(program, handler);
        c->d->disk = std::make_unique<GcrDisk>(*image);
        c->d->loops.skipping = skipping;
        const DriveBus bus{c->d.get()};
        bus.Write(0x1C02, 0x6F);
        bus.Write(0x1C00, 0x4E);
        bus.Write(0x1C03, 0x00);
        bus.Write(0x1C0C, 0xEE);
        return c;
    };
    constexpr int kCycles = 60000;
    auto whole = make(true);
    DriveRunCycles(*whole->d, whole->e, *whole->opcodes, kCycles);
    ASSERT_GT(whole->Ram(0x20), 50) << "the timer's interrupts came";
    ASSERT_NE(std::vector<uint8_t>(whole->d->state.ram + 0x300, whole->d->state.ram + 0x400), std::vector<uint8_t>(256, 0))
        << "bytes came";
    for (const bool skipping : {true, false}) {
        auto cut = make(skipping);
        uint32_t seed = 7;
        int done = 0;
        int cuts = 0;
        while (done < kCycles) {
            seed = seed * 1103515245u + 12345u;
            const int n = std::min(1 + static_cast<int>((seed >> 16) % 13), kCycles - done);
            DriveRunCycles(*cut->d, cut->e, *cut->opcodes, n);
            cuts += cut->e.cutCycles != 0;
            done += n;
        }
        ASSERT_GT(cuts, 1000);
        EXPECT_EQ(Bytes(*cut), Bytes(*whole)) << (skipping ? "skipping" : "every instruction run");
    }
}

// The original DOS from its reset through its RAM and ROM checks to its idle
// loop, with the timer's job-loop interrupts: the same, in runs of 1-40
// cycles against one run.
TEST(DriveCycles, TheDosRunsTheSameInCutRuns) {
    const char* folder = std::getenv("TOVIK_REAL_ROMS");
    const std::vector<uint8_t> rom =
        folder ? ReadBinaryFile(std::string(folder) + "/dos1541-325302-01+901229-05.bin") : std::vector<uint8_t>{};
    if (rom.size() != kDriveRomSize) GTEST_SKIP() << "set TOVIK_REAL_ROMS to a folder holding the 1541 DOS ROM";
    auto make = [&rom] {
        auto c = std::make_unique<CycleDrive>(std::vector<uint8_t>{});
        std::copy(rom.begin(), rom.end(), c->d->rom);
        DriveResetCycles(*c->d, c->e, *c->opcodes, 0);
        return c;
    };
    constexpr int kCycles = 1500000;
    auto whole = make();
    DriveRunCycles(*whole->d, whole->e, *whole->opcodes, kCycles);
    const std::string ram(reinterpret_cast<const char*>(whole->d->state.ram), kDriveRamSize);
    ASSERT_NE(ram.find("CBM DOS V2.6 1541"), std::string::npos);
    auto cut = make();
    uint32_t seed = 11;
    for (int done = 0; done < kCycles;) {
        seed = seed * 1103515245u + 12345u;
        const int n = std::min(1 + static_cast<int>((seed >> 16) % 40), kCycles - done);
        DriveRunCycles(*cut->d, cut->e, *cut->opcodes, n);
        done += n;
    }
    EXPECT_EQ(Bytes(*cut), Bytes(*whole));
}

}  // namespace
