// Drive 8 served from a disk image: the KERNAL's LOAD, caught at its jump
// through $0330, behind a stand-in KERNAL of three routines (so that no ROM
// image is needed): $FFD5 jumps to $F49E, which keeps X/Y in $C3/$C4 and
// jumps through $0330 like both KERNALs; the vector's own routine at $F4A5
// (its default in the table at $FD30 that RESTOR copies) answers "device
// not present" (carry set, A = 5), as the serial bus does with no drive on
// it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/emulator.h"
#include "app/disk_write_back.h"
#include "core/board.h"
#include "core/memory.h"
#include "core/c64_bus.h"
#include "files/cbm_name.h"
#include "drive/disk_head.h"
#include "files/d64.h"
#include "media/drive_trap.h"
#include "files/image_loader.h"
#include "tests/files/image_fixtures.h"
#include "tests/files/run_frames.h"

namespace {

constexpr uint16_t kCaller = 0xC000;
constexpr uint16_t kName = 0xC100;
constexpr uint8_t kNotTrapped = 5;

struct LoadResult {
    uint8_t a, x, y, carry, status;
    uint16_t endPointer;
};

class DriveTrap : public ::testing::Test {
protected:
    DriveTrap() : t("") {
        PowerOn(m);
        InstallStandInKernal();
    }

    void InstallStandInKernal() {
        auto rom = [this](uint16_t address, std::initializer_list<uint8_t> bytes) {
            for (const uint8_t b : bytes) m.machine.memory.kernalRom[address++ & 0x1FFF] = b;
        };
        rom(0xFFD5, {0x4C, 0x9E, 0xF4});                    // JMP $F49E
        rom(0xF49E, {0x86, 0xC3, 0x84, 0xC4, 0x6C, 0x30, 0x03});  // STX $C3 / STY $C4 / JMP ($0330)
        rom(0xF4A5, {0xA9, kNotTrapped, 0x38, 0x60});       // LDA #5 / SEC / RTS
        rom(0xFD30 + 2 * (0x0330 - 0x0314) / 2, {0xA5, 0xF4});  // the vector's default
        PokeRamWord(m.machine, 0x0330, 0xF4A5);
    }

    void Attach(const std::string& fixture) {
        std::string error;
        auto disk = ReadD64(ImageBytes(fixture), error);
        ASSERT_TRUE(disk) << error;
        AttachDisk(m, std::make_shared<D64Disk>(std::move(*disk)));
    }

    // The caller: JSR $FFD5, then the registers and flags into $02-$05 and a
    // write to the exit-code port.
    LoadResult Load(const std::string& name, uint8_t secondary, uint16_t address = 0x0801, uint8_t verify = 0,
                    uint8_t device = 8) {
        const uint8_t caller[] = {0x20, 0xD5, 0xFF, 0x08, 0x85, 0x02, 0x86, 0x03, 0x84, 0x04, 0x68,
                                  0x85, 0x05, 0x8D, 0xFF, 0xD7, 0x4C, 0x10, 0xC0};
        std::copy(std::begin(caller), std::end(caller), m.machine.memory.ram + kCaller);
        const std::vector<uint8_t> bytes = HostTextToCbm(name);
        std::copy(bytes.begin(), bytes.end(), m.machine.memory.ram + kName);
        m.machine.memory.ram[0xB7] = static_cast<uint8_t>(bytes.size());
        PokeRamWord(m.machine, 0xBB, kName);
        m.machine.memory.ram[0xB9] = secondary;
        m.machine.memory.ram[0xBA] = device;
        m.machine.memory.ram[0x90] = 0xFF;
        m.machine.cpu.A = verify;
        m.machine.cpu.X = static_cast<uint8_t>(address);
        m.machine.cpu.Y = static_cast<uint8_t>(address >> 8);
        m.machine.cpu.PC = kCaller;
        m.machine.cpu.SP = 0xFF;
        m.machine.cpu.I = 1;
        m.machine.debugPortOn = 1;
        m.machine.debugPortValue = -1;
        for (int steps = 0; steps < 1000 && m.machine.debugPortValue < 0; ++steps) MachineStep(m.machine);
        EXPECT_GE(m.machine.debugPortValue, 0) << "the caller never got control back";
        EXPECT_EQ(m.machine.cpu.SP, 0xFF);
        const uint8_t* ram = m.machine.memory.ram;
        return {ram[2], ram[3], ram[4], static_cast<uint8_t>(ram[5] & 1), ram[0x90],
                static_cast<uint16_t>(ram[0xAE] | ram[0xAF] << 8)};
    }

    bool RamHolds(uint16_t address, const std::vector<uint8_t>& bytes, std::size_t from = 0) const {
        return std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), m.machine.memory.ram + address);
    }

    TestMachine t;
    Emulator& m = *t;
};

}  // namespace

TEST_F(DriveTrap, DirectoryLoadsAsTheDrivesListingToTheBasicStart) {
    Attach("multi.d64");
    const LoadResult r = Load("$", 0, 0x0801);
    const D64Disk& disk = *m.machine.drive.disk;
    const std::vector<uint8_t> listing = D64DirectoryProgram(disk, {});
    const uint16_t end = static_cast<uint16_t>(0x0801 + listing.size() - 2);
    EXPECT_TRUE(RamHolds(0x0801, listing, 2));
    EXPECT_EQ(r.carry, 0);
    EXPECT_EQ(r.status, 0x40);
    EXPECT_EQ(r.x | r.y << 8, end);
    EXPECT_EQ(r.endPointer, end);
    EXPECT_EQ(m.machine.memory.ram[0xB9], 0x60);
    // With secondary address 1 the listing goes to its own $0401.
    Load("$", 1);
    EXPECT_TRUE(RamHolds(0x0401, listing, 2));
}

TEST_F(DriveTrap, SecondaryAddressChoosesBetweenTheCallersAddressAndTheFilesOwn) {
    Attach("multi.d64");
    const std::vector<uint8_t> big = ImageBytes("multi_BIG.prg");
    LoadResult r = Load("BIG", 1, 0x0801);
    EXPECT_TRUE(RamHolds(0x2000, big, 2));
    EXPECT_EQ(r.x | r.y << 8, 0x2000 + big.size() - 2);
    EXPECT_EQ(r.carry, 0);
    r = Load("BIG", 0, 0x4000);
    EXPECT_TRUE(RamHolds(0x4000, big, 2));
    EXPECT_EQ(r.endPointer, 0x4000 + big.size() - 2);
    // Past $FFFF the rest is dropped; the end address wraps.
    m.machine.memory.ram[0x0000] = 0x2F;
    r = Load("BIG", 0, 0xF000);
    EXPECT_EQ(r.endPointer, 0x0000);
    EXPECT_EQ(m.machine.memory.ram[0xFFFF], big[2 + 0x0FFF]);
    EXPECT_EQ(m.machine.memory.ram[0x0000], 0x2F);
}

TEST_F(DriveTrap, NamesMatchAsTheDriveMatchesThem) {
    Attach("multi.d64");
    const struct {
        const char* name;
        uint8_t code;  // the byte the loaded file holds at $C001 (its report value)
    } cases[] = {
        {"*", 0}, {"A?", 41}, {"B?", 51}, {"B*", 7}, {"A2", 42}, {"0:A2", 42}, {":A2", 42}, {"A2,P,R", 42}, {"LOCKED", 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(m.machine.memory.ram + 0x2000, m.machine.memory.ram + 0xC000, uint8_t{0});
        const LoadResult r = Load(c.name, 0, 0x3000);
        EXPECT_EQ(r.carry, 0);
        if (c.code == 0) {
            EXPECT_TRUE(RamHolds(0x3000, ImageBytes("multi_FIRST.prg"), 2));  // "*": the first file
        } else {
            EXPECT_EQ(m.machine.memory.ram[0x3001], c.code);
        }
    }
    // A sequential file loads too, its first two bytes taken as an address.
    const LoadResult seq = Load("NOTES", 0, 0x3000);
    EXPECT_EQ(seq.carry, 0);
    EXPECT_TRUE(RamHolds(0x3000, ImageBytes("multi_NOTES.prg"), 2));
}

TEST_F(DriveTrap, ErrorsReturnWithCarrySetAndTheKernalsErrorNumber) {
    Attach("multi.d64");
    for (const char* name : {"MISSING", "GONE", "SPLAT", "FIRST?", "0:"}) {
        SCOPED_TRACE(name);
        m.machine.memory.ram[0x0801] = 0x77;
        const LoadResult r = Load(name, 0);
        EXPECT_EQ(r.carry, 1);
        EXPECT_EQ(r.a, 4);  // FILE NOT FOUND
        EXPECT_EQ(r.status, 0x42);
        EXPECT_EQ(m.machine.memory.ram[0x0801], 0x77);
    }
    const LoadResult r = Load("", 0);
    EXPECT_EQ(r.carry, 1);
    EXPECT_EQ(r.a, 8);  // MISSING FILE NAME
}

TEST_F(DriveTrap, VerifyComparesWithoutStoring) {
    Attach("multi.d64");
    Load("SECOND", 0, 0x0801);
    LoadResult r = Load("SECOND", 0, 0x0801, 1);
    EXPECT_EQ(r.status, 0x40);
    EXPECT_EQ(r.carry, 0);
    m.machine.memory.ram[0x0805] ^= 0xFF;
    r = Load("SECOND", 0, 0x0801, 1);
    EXPECT_EQ(r.status, 0x50);  // verify error
    EXPECT_EQ(m.machine.memory.ram[0x0805], ImageBytes("multi_SECOND.prg")[2 + 4] ^ 0xFF);
}

TEST_F(DriveTrap, ABrokenChainLoadsNothingAndSaysWhy) {
    Attach("chain_loop.d64");
    const LoadResult r = Load("LOOP", 0);
    EXPECT_EQ(r.carry, 1);
    EXPECT_EQ(r.a, 4);
    // The drive leaves its word for the status bar, which shows it at the frame end.
    const std::string why = "Not a disk image: \"LOOP\": the file's sectors loop back to track 1, sector 0";
    EXPECT_EQ(m.machine.drive.message, why);
    EndFrame(m);
    EXPECT_EQ(t.host.statusText[0], why);
    EXPECT_TRUE(m.machine.drive.message.empty());
}

TEST_F(DriveTrap, OtherDevicesAndHookedVectorsGoTheirOwnWay) {
    Attach("multi.d64");
    EXPECT_EQ(Load("FIRST", 0, 0x0801, 0, 9).a, kNotTrapped);
    // A hook at $0330 runs (INC $06), then jumps on through the vector's old
    // value kept in $0340, where the drive serves the load.
    const uint8_t hook[] = {0xE6, 0x06, 0x6C, 0x40, 0x03};
    std::copy(std::begin(hook), std::end(hook), m.machine.memory.ram + 0x5000);
    PokeRamWord(m.machine, 0x0340, 0xF4A5);
    PokeRamWord(m.machine, 0x0330, 0x5000);
    m.machine.memory.ram[0x06] = 0;
    const LoadResult r = Load("SECOND", 0);
    EXPECT_EQ(r.carry, 0);
    EXPECT_TRUE(RamHolds(0x0801, ImageBytes("multi_SECOND.prg"), 2));
    EXPECT_EQ(m.machine.memory.ram[0x06], 1);
    // A hook that does the load itself is left to it.
    const uint8_t own[] = {0xA9, 0x2A, 0x38, 0x60};  // LDA #42 / SEC / RTS
    std::copy(std::begin(own), std::end(own), m.machine.memory.ram + 0x5000);
    EXPECT_EQ(Load("SECOND", 0).a, 42);
}

TEST_F(DriveTrap, CostsNothingWithoutADiskAndSurvivesAReset) {
    const ExecuteFn<C64Bus> plain = m.machine.opcodeTable[kOpcodeJmpIndirect].execute;
    EXPECT_EQ(Load("FIRST", 0).a, kNotTrapped);  // no disk: the vector's routine
    Attach("multi.d64");
    EXPECT_EQ(m.machine.opcodeTable[kOpcodeJmpIndirect].execute, &DriveTrapJmpIndirect);
    PowerOn(m);  // the disk stays in
    InstallStandInKernal();
    EXPECT_EQ(m.machine.opcodeTable[kOpcodeJmpIndirect].execute, &DriveTrapJmpIndirect);
    EXPECT_EQ(Load("FIRST", 0).carry, 0);
    AttachDisk(m, nullptr);
    EXPECT_EQ(m.machine.opcodeTable[kOpcodeJmpIndirect].execute, plain);
    EXPECT_EQ(Load("FIRST", 0).a, kNotTrapped);
}

TEST_F(DriveTrap, AWriteProtectedImageIsProtectedUnderTheRealDrivesHeadToo) {
    // The real drive's DOS reads the notch on VIA 2's PB4 (low: protected).
    for (const bool writeProtected : {false, true}) {
        SCOPED_TRACE(writeProtected);
        std::string error;
        auto disk = ReadD64(ImageBytes("single.d64"), error);
        ASSERT_TRUE(disk) << error;
        AttachDisk(m, std::make_shared<D64Disk>(std::move(*disk)), writeProtected);
        ASSERT_TRUE(m.machine.realDrive.disk);
        // Once the disk is in: while it goes in, it blocks the sensor.
        DiskHeadChangeStep(m.machine.realDrive.state.head, 0, int64_t{kDiskChangeUnits} << kDiskChangeUnitShift);
        const uint8_t notch = DiskHeadPortBInputs(m.machine.realDrive.state.head, m.machine.realDrive.disk.get()) & 0x10;
        EXPECT_EQ(notch, writeProtected ? 0 : 0x10);
    }
}
