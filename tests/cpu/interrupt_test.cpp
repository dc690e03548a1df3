// Interrupt entries, the jam opcodes, reset, the stack and word helpers, and
// the bus traffic of single instructions as the chips see it.
#include <cstdint>
#include <vector>

#include "cia/cia.h"
#include "core/interrupt_wiring.h"
#include "tests/cpu/cpu_fixture.h"

namespace {

class InterruptTest : public CpuTest {
protected:
    void SetUp() override {
        CpuTest::SetUp();
        SetVector(0xFFFE, 0x3000);  // IRQ handler: NOP
        SetVector(0xFFFA, 0x4000);  // NMI handler: NOP
        Poke(0x3000, {0xEA});
        Poke(0x4000, {0xEA});
        Poke(0x1000, {0xEA, 0xEA, 0xEA, 0xEA});
        m.cpu.PC = 0x1000;
    }
};

TEST_F(InterruptTest, IrqEntryPushesStatusWithBit4ClearAndCountsWithNextInstruction) {
    UnpackStatus(m.cpu, kC | kN);
    m.cpu.irqLines.irq = kIrqVic;
    const int64_t before = m.cpu.cycleCounter;
    EXPECT_EQ(CpuStep(m), 7 + 2);  // entry, then the handler's NOP
    EXPECT_EQ(m.cpu.cycleCounter - before, 9);
    EXPECT_EQ(m.cpu.PC, 0x3001);
    EXPECT_EQ(m.cpu.I, 1);
    EXPECT_EQ(m.cpu.SP, 0xFC);
    EXPECT_EQ(m.ram[0x1FF], 0x10);
    EXPECT_EQ(m.ram[0x1FE], 0x00);
    EXPECT_EQ(m.ram[0x1FD], kN | kBit5 | kC);
}

TEST_F(InterruptTest, IrqWaitsWhileIAndIsTakenRightAfterCli) {
    Poke(0x1000, {0xEA, 0x58, 0xEA});  // NOP; CLI; NOP
    m.cpu.I = 1;
    m.cpu.irqLines.irq = kIrqCia1;
    EXPECT_EQ(CpuStep(m), 2);
    EXPECT_EQ(CpuStep(m), 2);  // CLI itself
    EXPECT_EQ(m.cpu.PC, 0x1002);
    EXPECT_EQ(CpuStep(m), 9);  // taken before the instruction after CLI
    EXPECT_EQ(m.cpu.PC, 0x3001);
    EXPECT_EQ(m.ram[0x1FE], 0x02) << "returns to the instruction after CLI";
}

TEST_F(InterruptTest, IrqIsALevelAndRtiRetakesIt) {
    Poke(0x3000, {0x40});  // RTI
    m.cpu.irqLines.irq = kIrqCia1;
    EXPECT_EQ(CpuStep(m), 7 + 6);  // entry and RTI, back at $1000 with I clear
    EXPECT_EQ(m.cpu.PC, 0x1000);
    EXPECT_EQ(CpuStep(m), 7 + 6) << "the line is still held";
    m.cpu.irqLines.irq = 0;
    EXPECT_EQ(CpuStep(m), 2);
}

TEST_F(InterruptTest, NmiIsTakenOncePerRisingEdgeEvenWithISet) {
    m.cpu.I = 1;
    m.cpu.irqLines.nmi = kNmiCia2;
    EXPECT_EQ(CpuStep(m), 9);
    EXPECT_EQ(m.cpu.PC, 0x4001);
    EXPECT_EQ(m.cpu.I, 1);
    EXPECT_EQ(m.ram[0x1FD] & kBit4, 0);

    Poke(0x4001, {0xEA, 0xEA, 0xEA});
    EXPECT_EQ(CpuStep(m), 2) << "held line: no second NMI";
    m.cpu.irqLines.nmi = 0;  // acknowledged
    EXPECT_EQ(CpuStep(m), 2);
    m.cpu.irqLines.nmi = kNmiCia2;
    EXPECT_EQ(CpuStep(m), 9) << "new edge";
}

TEST_F(InterruptTest, NmiWinsAndPendingIrqWaitsForTheNextStep) {
    Poke(0x4000, {0x58});  // CLI in the NMI handler lets the IRQ in next
    m.cpu.irqLines.irq = kIrqCia1;
    m.cpu.irqLines.nmi = kNmiCia2;
    EXPECT_EQ(CpuStep(m), 9);
    EXPECT_EQ(m.cpu.PC, 0x4001);
    EXPECT_EQ(CpuStep(m), 9);
    EXPECT_EQ(m.cpu.PC, 0x3001);
}

TEST_F(InterruptTest, EnterNmiCalledDirectlyIgnoresTheLines) {
    m.cpu.I = 1;
    EnterNmi(FlatBus{&m});
    EXPECT_EQ(m.cpu.PC, 0x4000);
    EXPECT_EQ(int64_t{m.cpu.cycleCounter}, 7);
    EnterIrq(FlatBus{&m});  // I is set: nothing
    EXPECT_EQ(m.cpu.PC, 0x4000);
    EXPECT_EQ(int64_t{m.cpu.cycleCounter}, 7);
}

// The bus hears of a jam; the C64's stops the machine with an error.
TEST_F(CpuTest, JamOpcodesTellTheBusAndTakeOneCycle) {
    for (uint8_t opcode : {0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2}) {
        m.jams = 0;
        m.cpu.PC = 0x1000;
        Poke(0x1000, {opcode});
        EXPECT_EQ(CpuStep(m), 1) << std::hex << int{opcode};
        EXPECT_EQ(m.cpu.PC, 0x1001);
        EXPECT_EQ(m.jams, 1);
    }
}

TEST_F(C64CpuTest, JamRaisesTheMachineError) {
    m.cpu.PC = 0x1000;
    Poke(0x1000, {0x02});
    EXPECT_EQ(CpuStep(m), 1);
    EXPECT_EQ(m.runFlags, uint64_t{kRunError});
    EXPECT_EQ(m.errorText, "CPU: Jam occured.");
}

TEST_F(C64CpuTest, TableBuildClearsStateAndResetLoadsTheVector) {
    m.cpu.A = m.cpu.X = m.cpu.Y = 0x55;
    m.cpu.irqLines = {3, 1};
    m.cpu.D = m.cpu.I = 1;
    m.cpu.reserved = 9;
    m.cpu.cycleCounter = 1234;
    BuildOpcodeTable(m);
    EXPECT_EQ(m.cpu.irqLines.irq, 0);
    EXPECT_EQ(m.cpu.irqLines.nmi, 0);
    EXPECT_EQ(m.cpu.reserved, 0);

    SetVector(0xFFFC, 0xFCE2);
    ResetCpu(m);
    EXPECT_EQ(m.cpu.PC, 0xFCE2);
    EXPECT_EQ(m.cpu.SP, 0);
    EXPECT_EQ(m.cpu.A | m.cpu.X | m.cpu.Y, 0);
    EXPECT_EQ(Flags(), 0);
    EXPECT_EQ(m.cpu.B, 1);
    EXPECT_EQ(int64_t{m.cpu.cycleCounter}, 6);
}

TEST_F(C64CpuTest, ResetWithRealKernalStartsAtItsVector) {
    SKIP_WITHOUT_FREE_ROMS();
    TestMachine withRoms;
    Machine& r = withRoms->machine;
    ReadRomFolder(*withRoms);
    PowerOnMemory(r);
    BuildOpcodeTable(r);
    ResetCpu(r);
    EXPECT_EQ(r.cpu.PC, r.memory.kernalRom[0x1FFC] | r.memory.kernalRom[0x1FFD] << 8);
    EXPECT_NE(r.cpu.PC, 0);
}

TEST_F(CpuTest, StackAndWordHelpersWrap) {
    m.cpu.SP = 0x00;
    const FlatBus bus{&m};
    Push(bus, 0xAB);
    EXPECT_EQ(m.ram[0x100], 0xAB);
    EXPECT_EQ(m.cpu.SP, 0xFF);
    m.ram[0x100] = 0xCD;
    EXPECT_EQ(Pull(bus), 0xCD);
    EXPECT_EQ(m.cpu.SP, 0x00);

    Poke(0xFFFF, {0x34});
    Poke(0x0000, {0x12});
    EXPECT_EQ(ReadWord(bus, 0xFFFF), 0x1234);
    Poke(0x12FF, {0x78, 0x56});
    EXPECT_EQ(ReadWord(bus, 0x12FF), 0x5678);

    m.cpu.PC = 0xFFFF;
    EXPECT_EQ(FetchByte(bus), 0x34);
    EXPECT_EQ(m.cpu.PC, 0x0000);
}

TEST_F(CpuTest, PackedStatusIgnoresOutOfRangeFlagBytes) {
    m.cpu.C = 0xFE;  // a state file may hold anything
    m.cpu.N = 0x03;
    EXPECT_EQ(PackStatus(m.cpu), kN | kBit5 | kBit4);
}

// --- What the chips see -----------------------------------------------------

// A CIA1 timer A interrupt pending on the IRQ line; reading $DC0D
// acknowledges it.
void RaiseCia1Interrupt(Machine& m) {
    WriteMemory(m, 0xDC04, 1);
    WriteMemory(m, 0xDC05, 0);
    WriteMemory(m, 0xDC0D, 0x81);
    WriteMemory(m, 0xDC0E, 0x11);
    CiaAdvanceTimers(m.cia1, m.cia1Bus, 5);
}

TEST_F(C64CpuTest, PageCrossingDummyReadReachesTheChips) {
    struct DummyReadCase {
        const char* name;
        std::vector<uint8_t> code;
        int cycles;
        bool acknowledges;
    };
    // $DCFF + $0E: the dummy read lands on $DC0D, the final access on $DD0D.
    const DummyReadCase cases[] = {
        {"LDA abs,X", {0xBD, 0xFF, 0xDC}, 5, true},
        {"LDA (zp),Y", {0xB1, 0x80}, 6, true},
        {"LAX abs,Y", {0xBF, 0xFF, 0xDC}, 5, true},
        {"STA abs,X (index cycle always spent, no dummy read)", {0x9D, 0xFF, 0xDC}, 5, false},
        {"NOP abs,X reads like a load", {0x1C, 0xFF, 0xDC}, 5, true},
        {"NOP abs reads nothing", {0x0C, 0x0D, 0xDC}, 4, false},
    };
    for (const DummyReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaiseCia1Interrupt(m);
        ASSERT_EQ(m.cpu.irqLines.irq, kIrqCia1);
        m.cpu.I = 1;
        m.cpu.X = m.cpu.Y = 0x0E;
        Poke(0x80, {0xFF, 0xDC});
        m.cpu.PC = 0x1000;
        uint16_t at = 0x1000;
        for (uint8_t b : c.code) m.memory.ram[at++] = b;
        EXPECT_EQ(CpuStep(m), c.cycles);
        EXPECT_EQ(m.cpu.irqLines.irq == 0, c.acknowledges);
        ReadMemory(m, 0xDC0D);  // leave the chip quiet for the next case
    }
}

// CIA2's port A reports every value written to it, which shows the two
// writes of a read-modify-write instruction.
void RecordWrite(void* context, uint8_t value) { static_cast<std::vector<uint8_t>*>(context)->push_back(value); }

TEST_F(C64CpuTest, ReadModifyWriteWritesTheOldByteFirst) {
    struct RmwCase {
        const char* name;
        uint8_t opcode;  // absolute mode
        uint8_t result;  // from $C1 with C clear
    };
    const RmwCase cases[] = {
        {"ASL", 0x0E, 0x82}, {"LSR", 0x4E, 0x60}, {"ROL", 0x2E, 0x82}, {"ROR", 0x6E, 0x60},
        {"INC", 0xEE, 0xC2}, {"DEC", 0xCE, 0xC0}, {"SLO", 0x0F, 0x82}, {"RLA", 0x2F, 0x82},
        {"SRE", 0x4F, 0x60}, {"RRA", 0x6F, 0x60}, {"DCP", 0xCF, 0xC0}, {"ISC", 0xEF, 0xC2},
    };
    std::vector<uint8_t> writes;
    m.cia2Bus.portAWritten = RecordWrite;
    m.cia2Bus.portAContext = &writes;
    WriteMemory(m, 0xDD02, 0xFF);  // every bit an output: the port passes on what is written
    for (const RmwCase& c : cases) {
        SCOPED_TRACE(c.name);
        // $C1 reads back as written: bits 6-7 are the serial lines, which
        // nothing pulls low while bits 4-5 are clear.
        WriteMemory(m, 0xDD00, 0xC1);
        writes.clear();
        m.cpu.C = 0;
        m.cpu.PC = 0x1000;
        Poke(0x1000, {c.opcode, 0x00, 0xDD});
        EXPECT_EQ(CpuStep(m), 6);
        EXPECT_EQ(writes, (std::vector<uint8_t>{0xC1, c.result}));
    }
}

}  // namespace
