// The processor in per-cycle mode on a flat bus that records every cycle:
// the access order of each addressing mode and of the special instructions,
// one access per cycle for all 256 opcodes, the cycle at which interrupts
// are polled, RDY, the jam, reset, and what the NMOS chip computes in
// decimal mode and for the undocumented opcodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/cpu/cycle_bus.h"
#include "tests/cpu/flat_bus.h"
#include "tests/cpu/timing_table.h"

namespace {

// The mode is the bus's type: the buses of the whole-instruction machine
// declare nothing and keep it.
static_assert(kPerCycle<CycleBus>);
// The pair of checks fails the build if either bus changes mode, so these tests cannot run the
// whole-instruction core by accident, nor the flat-bus tests the per-cycle one.
static_assert(!kPerCycle<FlatBus>);

// The bits of the packed status byte. Bit 5 has no name here although a pushed byte carries it:
// PHP with N and C set pushes $B1, which is $81 plus bits 4 and 5. The enum is unscoped so that
// the tables can write N | C as a plain number.
enum Flag : uint8_t { C = 0x01, Z = 0x02, I = 0x04, D = 0x08, B = 0x10, V = 0x40, N = 0x80 };

class PerCycleTest : public ::testing::Test {
protected:
    // Must stay declared before m: members are initialised in the order of their declaration, and
    // m binds to what owner points at.
    std::unique_ptr<CycleMachine> owner = std::make_unique<CycleMachine>();
    CycleMachine& m = *owner;

    void SetUp() override {
        BuildOpcodeTable(m);
        // The first push lands on $01FD and moves down from there; the expected access texts count
        // on this.
        m.cpu.SP = 0xFD;
        m.cpu.PC = 0x1000;
    }

    // The address is 16 bits wide and wraps, so a list that runs past $FFFF goes on at $0000.
    void Poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) m.ram[address++] = b;
    }

    // One step, its accesses as text.
    std::string Step() {
        // Cleared before the step and not after it, so that a test can still read m.log, for
        // instance its size, once Step has returned. Cycles run while recording is off stay out of
        // the text.
        m.log.clear();
        m.recording = true;
        CpuStep(m);
        m.recording = false;
        return m.LogText();
    }

    // Drops bits 4 and 5, which PackStatus sets whatever the flags are: $B1 becomes $81, N and C.
    // Expected values are therefore written without them, but D must be named when it is set.
    uint8_t Flags() const { return PackStatus(m.cpu) & 0xCF; }
};

// --- The order of the accesses ------------------------------------------------

struct SequenceCase {
    const char* what;
    std::vector<uint8_t> code;  // at PC
    uint8_t a, x, y, status;
    // Address and value pairs written before the step and set back to zero after it.
    std::vector<std::pair<uint16_t, uint8_t>> pokes;
    // The whole step in bus order, one entry per cycle: R for a read, W for a write, then the
    // address and the byte in hex. The RDY tests add H, a read cycle that was held.
    const char* accesses;
    // PC and SP stand last with defaults, so that a case names them only when it needs another
    // page or stack depth: the pull cases start SP below the bytes they pull.
    uint16_t pc = 0x1000;
    uint8_t sp = 0xFD;
};

// Memory is zero but for the code and the pokes, so every dummy read shows
// its address and a $00.
const SequenceCase kSequences[] = {
    {"LDA #", {0xA9, 0x42}, 0, 0, 0, 0, {}, "R1000=A9 R1001=42"},
    {"NOP reads the byte after it", {0xEA}, 0, 0, 0, 0, {}, "R1000=EA R1001=00"},
    {"ASL A reads the byte after it", {0x0A}, 0, 0, 0, 0, {}, "R1000=0A R1001=00"},
    {"LDA zp", {0xA5, 0x80}, 0, 0, 0, 0, {{0x80, 0x11}}, "R1000=A5 R1001=80 R0080=11"},
    {"STA zp", {0x85, 0x80}, 0x55, 0, 0, 0, {}, "R1000=85 R1001=80 W0080=55"},
    {"LDA zp,X reads the base, then wraps in page zero", {0xB5, 0x80}, 0, 0x90, 0, 0, {{0x10, 0x22}},
     "R1000=B5 R1001=80 R0080=00 R0010=22"},
    {"LDX zp,Y", {0xB6, 0x80}, 0, 0, 0x05, 0, {{0x85, 0x23}}, "R1000=B6 R1001=80 R0080=00 R0085=23"},
    {"LDA abs,X inside the page", {0xBD, 0xF0, 0x20}, 0, 0x08, 0, 0, {{0x20F8, 0x33}},
     "R1000=BD R1001=F0 R1002=20 R20F8=33"},
    {"LDA abs,X across a page reads the uncorrected address", {0xBD, 0xF0, 0x20}, 0, 0x20, 0, 0, {{0x2110, 0x44}},
     "R1000=BD R1001=F0 R1002=20 R2010=00 R2110=44"},
    {"STA abs,X inside the page reads before it writes", {0x9D, 0xF0, 0x20}, 0x55, 0x08, 0, 0, {},
     "R1000=9D R1001=F0 R1002=20 R20F8=00 W20F8=55"},
    {"STA abs,X across a page", {0x9D, 0xF0, 0x20}, 0x55, 0x20, 0, 0, {},
     "R1000=9D R1001=F0 R1002=20 R2010=00 W2110=55"},
    {"ASL zp writes the old byte, then the new", {0x06, 0x80}, 0, 0, 0, 0, {{0x80, 0x41}},
     "R1000=06 R1001=80 R0080=41 W0080=41 W0080=82"},
    {"DEC zp,X", {0xD6, 0x80}, 0, 0x02, 0, 0, {{0x82, 0x01}},
     "R1000=D6 R1001=80 R0080=00 R0082=01 W0082=01 W0082=00"},
    {"INC abs,X across a page", {0xFE, 0xF0, 0x20}, 0, 0x20, 0, 0, {{0x2110, 0x7F}},
     "R1000=FE R1001=F0 R1002=20 R2010=00 R2110=7F W2110=7F W2110=80"},
    {"LDA (zp,X) reads the pointer before adding X", {0xA1, 0x80}, 0, 0x04, 0, 0,
     {{0x84, 0x00}, {0x85, 0x30}, {0x3000, 0x66}}, "R1000=A1 R1001=80 R0080=00 R0084=00 R0085=30 R3000=66"},
    {"LDA (zp),Y inside the page", {0xB1, 0x80}, 0, 0, 0x05, 0, {{0x80, 0xF0}, {0x81, 0x30}, {0x30F5, 0x77}},
     "R1000=B1 R1001=80 R0080=F0 R0081=30 R30F5=77"},
    {"LDA (zp),Y across a page", {0xB1, 0x80}, 0, 0, 0x20, 0, {{0x80, 0xF0}, {0x81, 0x30}, {0x3110, 0x88}},
     "R1000=B1 R1001=80 R0080=F0 R0081=30 R3010=00 R3110=88"},
    {"STA (zp),Y inside the page", {0x91, 0x80}, 0x99, 0, 0x05, 0, {{0x80, 0xF0}, {0x81, 0x30}},
     "R1000=91 R1001=80 R0080=F0 R0081=30 R30F5=00 W30F5=99"},
    {"STA (zp),Y across a page", {0x91, 0x80}, 0x99, 0, 0x20, 0, {{0x80, 0xF0}, {0x81, 0x30}},
     "R1000=91 R1001=80 R0080=F0 R0081=30 R3010=00 W3110=99"},
    {"SLO (zp),Y across a page", {0x13, 0x80}, 0, 0, 0x20, 0, {{0x80, 0xF0}, {0x81, 0x30}, {0x3110, 0x81}},
     "R1000=13 R1001=80 R0080=F0 R0081=30 R3010=00 R3110=81 W3110=81 W3110=02"},
    {"JMP (ind) takes the high byte from the pointer's own page", {0x6C, 0xFF, 0x20}, 0, 0, 0, 0,
     {{0x20FF, 0x34}, {0x2000, 0x12}}, "R1000=6C R1001=FF R1002=20 R20FF=34 R2000=12"},
    {"NOP zp reads its address", {0x04, 0x80}, 0, 0, 0, 0, {{0x80, 0x11}}, "R1000=04 R1001=80 R0080=11"},
    {"NOP abs,X across a page reads like a load", {0x1C, 0xF0, 0x20}, 0, 0x20, 0, 0, {},
     "R1000=1C R1001=F0 R1002=20 R2010=00 R2110=00"},
    {"BNE not taken", {0xD0, 0x10}, 0, 0, 0, Z, {}, "R1000=D0 R1001=10"},
    {"BNE taken reads the next opcode", {0xD0, 0x10}, 0, 0, 0, 0, {}, "R1000=D0 R1001=10 R1002=00"},
    {"BNE taken forward across a page reads the target with PCH uncorrected", {0xD0, 0x20}, 0, 0, 0, 0, {},
     "R10F0=D0 R10F1=20 R10F2=00 R1012=00", 0x10F0},
    {"BNE taken backward across a page", {0xD0, 0xF0}, 0, 0, 0, 0, {}, "R1000=D0 R1001=F0 R1002=00 R10F2=00"},
    {"JSR reads the stack, pushes, then fetches its high byte", {0x20, 0x00, 0x20}, 0, 0, 0, 0, {},
     "R1000=20 R1001=00 R01FD=00 W01FD=10 W01FC=02 R1002=20"},
    {"RTS reads the stack, pulls, reads the return address", {0x60}, 0, 0, 0, 0, {{0x1FC, 0x02}, {0x1FD, 0x20}},
     "R1000=60 R1001=00 R01FB=00 R01FC=02 R01FD=20 R2002=00", 0x1000, 0xFB},
    {"RTI reads the stack, pulls P, PCL, PCH", {0x40}, 0, 0, 0, 0, {{0x1FB, 0xC3}, {0x1FC, 0x34}, {0x1FD, 0x12}},
     "R1000=40 R1001=00 R01FA=00 R01FB=C3 R01FC=34 R01FD=12", 0x1000, 0xFA},
    {"BRK reads its signature byte, pushes with bit 4, reads the vector", {0x00}, 0, 0, 0, 0,
     {{0xFFFE, 0x00}, {0xFFFF, 0xF0}}, "R1000=00 R1001=00 W01FD=10 W01FC=02 W01FB=30 RFFFE=00 RFFFF=F0"},
    {"PHA", {0x48}, 0x5A, 0, 0, 0, {}, "R1000=48 R1001=00 W01FD=5A"},
    {"PHP", {0x08}, 0, 0, 0, N | C, {}, "R1000=08 R1001=00 W01FD=B1"},
    {"PLA reads the stack before it pulls", {0x68}, 0, 0, 0, 0, {{0x1FD, 0xA5}},
     "R1000=68 R1001=00 R01FC=00 R01FD=A5", 0x1000, 0xFC},
    {"PLP", {0x28}, 0, 0, 0, 0, {{0x1FD, 0xFF}}, "R1000=28 R1001=00 R01FC=00 R01FD=FF", 0x1000, 0xFC},
    {"SHA abs,Y stores A AND X AND (H + 1)", {0x9F, 0xF0, 0x20}, 0xFF, 0xFF, 0x05, 0, {},
     "R1000=9F R1001=F0 R1002=20 R20F5=00 W20F5=21"},
    {"SHX abs,Y across a page: the value replaces the address's high byte", {0x9E, 0xF0, 0x20}, 0, 0x0F, 0x20, 0,
     {}, "R1000=9E R1001=F0 R1002=20 R2010=00 W0110=01"},
    {"SHA (zp),Y across a page", {0x93, 0x80}, 0x0F, 0x0F, 0x20, 0, {{0x80, 0xF0}, {0x81, 0x30}},
     "R1000=93 R1001=80 R0080=F0 R0081=30 R3010=00 W0110=01"},
};

// All cases share the fixture's one machine, so each has to set every register it depends on and
// leave memory zero again for the next.
TEST_F(PerCycleTest, EachModeAndSpecialInstructionMakesTheChipsAccessesInOrder) {
    for (const SequenceCase& s : kSequences) {
        SCOPED_TRACE(s.what);
        m.ram[0x1000] = m.ram[0x1001] = m.ram[0x1002] = 0;
        // Written after the three bytes at $1000 are cleared, so the byte behind a one-byte opcode
        // reads as $00.
        for (size_t i = 0; i < s.code.size(); ++i) m.ram[static_cast<uint16_t>(s.pc + i)] = s.code[i];
        for (const auto& [address, value] : s.pokes) m.ram[address] = value;
        m.cpu.PC = s.pc;
        m.cpu.SP = s.sp;
        m.cpu.A = s.a;
        m.cpu.X = s.x;
        m.cpu.Y = s.y;
        UnpackStatus(m.cpu, s.status);
        // The counter runs on from case to case, so the test compares the difference with the
        // length of the log.
        const int64_t before = m.cpu.cycleCounter;
        const std::string accesses = Step();
        EXPECT_EQ(accesses, s.accesses);
        EXPECT_EQ(m.cpu.cycleCounter - before, static_cast<int64_t>(m.log.size())) << "one cycle per access";
        for (const auto& [address, value] : s.pokes) m.ram[address] = 0;
        for (size_t i = 0; i < s.code.size(); ++i) m.ram[static_cast<uint16_t>(s.pc + i)] = 0;
        // These are the addresses the cases write by themselves. STA zp leaves $55 at $0080, for
        // example, while the next case expects its dummy read there to give $00. A new case that
        // stores or pushes elsewhere needs its address added here.
        m.ram[0x2110] = m.ram[0x20F8] = m.ram[0x20F5] = m.ram[0x30F5] = m.ram[0x3110] = 0;
        m.ram[0x0080] = m.ram[0x0082] = m.ram[0x0110] = m.ram[0x01FD] = m.ram[0x01FC] = m.ram[0x01FB] = 0;
    }
}

// --- All 256 opcodes: one access per cycle, the writes where the chip makes them

bool IsReadModifyWrite(const timing::Timing& t) {
    // Spelled as in the timing table, whose mnemonics are compared with them.
    static const char* const kNames[] = {"ASL", "LSR", "ROL", "ROR", "INC", "DEC",
                                         "SLO", "RLA", "SRE", "RRA", "DCP", "ISC"};
    // The name alone does not decide: ASL A shares its mnemonic with ASL zp, but works on the
    // accumulator and writes nothing to memory.
    if (t.mode == timing::imp) return false;
    for (const char* name : kNames) {
        // The conversion to std::string makes this a comparison of the text; two char pointers
        // would be compared by address.
        if (std::string(t.mnemonic) == name) return true;
    }
    return false;
}

// The number of write cycles the opcode should make, taken from its mnemonic. A store whose name
// is not listed falls through to 0, and the opcode test then reports the difference.
int WritesOf(const timing::Timing& t) {
    const std::string name = t.mnemonic;
    if (IsReadModifyWrite(t)) return 2;
    if (name == "STA" || name == "STX" || name == "STY" || name == "SAX" || name == "AXA" || name == "SHX" ||
        name == "SHY" || name == "TAS" || name == "PHA" || name == "PHP") {
        return 1;
    }
    // The two bytes of the return address.
    if (name == "JSR") return 2;
    // PCH, PCL and the status byte.
    if (name == "BRK") return 3;
    return 0;
}

// Runs each opcode twice, without and with a page crossing, and checks the recorded cycles against
// the timing table. The position of the writes is checked for read-modify-write opcodes and for
// those with one write. JSR and BRK are checked by their number of writes alone, since both end
// with reads.
TEST_F(PerCycleTest, EveryOpcodeMakesOneAccessPerCycleWithItsWritesLast) {
    for (int opcode = 0; opcode < 256; ++opcode) {
        const timing::Timing& t = timing::kTiming[opcode];
        SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << opcode << " " << t.mnemonic);
        // $20C0 + $00 stays in page $20 and $20C0 + $80 = $2140 does not, so the second round
        // brings out the extra cycle of the opcodes the table marks.
        for (const uint8_t index : {uint8_t{0x00}, uint8_t{0x80}}) {
            // Operand bytes $C0 $20; both pointers it may use hold $20C0, so
            // an index of $80 crosses into page $21 (as in the cycle table).
            auto fresh = std::make_unique<CycleMachine>();
            // A new machine for each run, because an opcode may change memory, the stack or the
            // jam state that the next one would start from.
            CycleMachine& c = *fresh;
            BuildOpcodeTable(c);
            c.ram[0x1000] = static_cast<uint8_t>(opcode);
            c.ram[0x1001] = 0xC0;
            c.ram[0x1002] = 0x20;
            // Both places are needed because a zero page index wraps: operand $C0 with X = $80
            // gives $140, that is $40, while X = 0 and the (zp),Y mode read the pointer at $C0.
            c.ram[0x40] = c.ram[0xC0] = 0xC0;
            c.ram[0x41] = c.ram[0xC1] = 0x20;
            c.cpu.PC = 0x1000;
            c.cpu.X = c.cpu.Y = index;
            c.cpu.SP = 0xF0;
            // BPL, BVC, BCC and BNE branch when their flag is clear, so that flag is set for them.
            // The other four branch on a set flag and stay put with status 0. No branch is taken,
            // and each costs just the cycles in the table.
            const uint8_t notTaken = opcode == 0x10 ? N : opcode == 0x50 ? V : opcode == 0x90 ? C : opcode == 0xD0 ? Z : 0;
            UnpackStatus(c.cpu, notTaken);
            c.recording = true;
            const int cycles = CpuStep(c);
            // A jam is expected to take two cycles here, the opcode and the byte after it,
            // whatever the table holds. The crossing cycle is added for index $80 only.
            const int expected = t.mode == timing::jam ? 2 : t.cycles + (index != 0 && t.pageCrossing ? 1 : 0);
            EXPECT_EQ(cycles, expected) << "index " << int{index};
            // Asserted and not merely expected, because the checks below index the log from both
            // ends and need its length to be right.
            ASSERT_EQ(static_cast<int>(c.log.size()), cycles) << "one access per cycle";
            int writes = 0;
            for (const CycleMachine::Access& a : c.log) writes += a.write;
            EXPECT_EQ(writes, WritesOf(t));
            EXPECT_FALSE(c.log[0].write);
            EXPECT_EQ(c.log[0].address, 0x1000);
            if (t.mode == timing::imp || t.mode == timing::jam) {
                EXPECT_EQ(c.log[1].address, 0x1001) << "the byte after a one-byte opcode";
                EXPECT_FALSE(c.log[1].write);
            }
            if (IsReadModifyWrite(t)) {
                // The last three cycles have to be the read, the write of the byte just read and
                // the write of the result, all at one address.
                const auto& r = c.log[c.log.size() - 3];
                const auto& w1 = c.log[c.log.size() - 2];
                const auto& w2 = c.log[c.log.size() - 1];
                EXPECT_TRUE(!r.write && w1.write && w2.write);
                EXPECT_TRUE(r.address == w1.address && w1.address == w2.address);
                EXPECT_EQ(w1.value, r.value) << "the unmodified byte is written first";
            } else if (WritesOf(t) == 1) {
                // For PHA and PHP as well as the stores to memory.
                EXPECT_TRUE(c.log.back().write) << "a store writes in its last cycle";
            }
        }
    }
}

// --- Interrupts ---------------------------------------------------------------

struct PollCase {
    // One instruction, the cycles in which the interrupt lines are active, and the entry that
    // should follow.
    const char* what;
    std::vector<uint8_t> code;
    uint8_t status;
    // The first number is the cycle the line becomes active and the second the first cycle it is
    // inactive again: {1, 2} covers cycle 1 alone, {2} lasts from cycle 2 on, and {} never begins.
    CycleMachine::Window irq, nmi;
    char vector;        // 'I' (IRQ/BRK), 'N' (NMI) or 0: none within eight steps
    // Not looked at when vector is 0, as nothing has been pushed then.
    uint16_t returnTo;  // the address the entry pushed
    uint16_t pc = 0x1000;
    std::vector<std::pair<uint16_t, uint8_t>> pokes = {};
    uint8_t sp = 0xFD;
};

// Cycles count from 1 at the first instruction's opcode fetch; a line given
// from cycle n is active in that cycle and is sampled when its access ends.
const PollCase kPolls[] = {
    {"an IRQ by the next-to-last cycle is taken after the instruction", {0xA5, 0x80}, 0, {2}, {}, 'I', 0x1002},
    {"an IRQ in the last cycle waits one instruction", {0xA5, 0x80}, 0, {3}, {}, 'I', 0x1003},
    {"an IRQ gone before the poll is not taken", {0xA5, 0x80}, 0, {1, 2}, {}, 0, 0},
    {"an NMI pulse is latched until the poll", {0xA5, 0x80}, 0, {}, {1, 2}, 'N', 0x1002},
    {"an NMI edge in the last cycle waits one instruction", {0xA5, 0x80}, 0, {}, {3}, 'N', 0x1003},
    {"an NMI is taken with I set", {0xA5, 0x80}, I, {}, {2}, 'N', 0x1002},
    {"CLI: the IRQ is taken one instruction late", {0x58}, I, {1}, {}, 'I', 0x1002},
    {"SEI: an IRQ due at its poll is taken after it", {0x78}, 0, {1}, {}, 'I', 0x1001},
    {"PLP clearing I: one instruction late", {0x28}, I, {1}, {}, 'I', 0x1002, 0x1000, {{0x1FD, 0x00}}, 0xFC},
    {"RTI clearing I: at once", {0x40}, I, {1}, {}, 'I', 0x2000, 0x1000,
     {{0x1FB, 0x00}, {0x1FC, 0x00}, {0x1FD, 0x20}}, 0xFA},
    {"a branch not taken polls after its opcode", {0xD0, 0x00}, Z, {1}, {}, 'I', 0x1002},
    {"a branch not taken, IRQ in its last cycle", {0xD0, 0x00}, Z, {2}, {}, 'I', 0x1003},
    {"a taken branch polls after its opcode", {0xD0, 0x00}, 0, {1}, {}, 'I', 0x1002},
    {"a taken branch in its page does not poll in its last cycles", {0xD0, 0x00}, 0, {2}, {}, 'I', 0x1003},
    {"a taken branch across a page polls before the PCH fix", {0xD0, 0x01}, 0, {3}, {}, 'I', 0x1100, 0x10FD},
    {"a taken branch across a page, IRQ in its last cycle", {0xD0, 0x01}, 0, {4}, {}, 'I', 0x1101, 0x10FD},
    {"an NMI by BRK's PCL push takes BRK over", {0x00}, 0, {}, {4}, 'N', 0x1002},
    {"an NMI during an IRQ's pushes takes the IRQ over", {0xEA}, 0, {1}, {6}, 'N', 0x1001},
};

// The cycle of the poll is read off the pushed address. For LDA zp, three cycles long, a line
// active from cycle 2 is entered right after it and pushes $1002. From cycle 3 on, one NOP runs in
// between and $1003 is pushed.
TEST_F(PerCycleTest, InterruptsArePolledAtTheChipsCycle) {
    for (const PollCase& p : kPolls) {
        SCOPED_TRACE(p.what);
        // A new machine starts its cycle count afresh, which the windows rely on: they are given
        // in cycles of the whole run, not of one step.
        auto fresh = std::make_unique<CycleMachine>();
        CycleMachine& c = *fresh;
        BuildOpcodeTable(c);
        // Has to come before the code, the pokes and the vectors, since it fills all 64 KB and
        // would overwrite them. The NOPs let the program run on until a late interrupt is taken.
        for (unsigned a = 0; a < 0x10000; ++a) c.ram[a] = 0xEA;  // NOPs everywhere else
        for (size_t i = 0; i < p.code.size(); ++i) c.ram[static_cast<uint16_t>(p.pc + i)] = p.code[i];
        for (const auto& [address, value] : p.pokes) c.ram[address] = value;
        c.ram[0x80] = 0;
        c.ram[0xFFFE] = 0x00;  // IRQ and BRK: $3000
        c.ram[0xFFFF] = 0x30;
        c.ram[0xFFFA] = 0x00;  // NMI: $4000
        c.ram[0xFFFB] = 0x40;
        c.cpu.PC = p.pc;
        c.cpu.SP = p.sp;
        UnpackStatus(c.cpu, p.status);
        c.irq = p.irq;
        c.nmi = p.nmi;
        char entered = 0;
        // An entry is a step of its own, so PC stands at the start of the handler when the loop
        // ends and nothing has run there to disturb the stack. Eight steps are the limit for the
        // case in which no interrupt may come.
        for (int step = 0; step < 8 && entered == 0; ++step) {
            CpuStep(c);
            if ((c.cpu.PC & 0xFF00) == 0x3000) entered = 'I';
            if ((c.cpu.PC & 0xFF00) == 0x4000) entered = 'N';
        }
        EXPECT_EQ(entered, p.vector);
        if (entered != 0 && p.vector != 0) {
            // The entry pushed PCH, PCL and status, so SP + 1 is the status and the return address
            // lies at SP + 2 and SP + 3. With SP at $FA these are $01FC and $01FD; the mask keeps
            // the sum inside the stack page.
            const uint16_t pushed = static_cast<uint16_t>(c.ram[0x100 + ((c.cpu.SP + 2) & 0xFF)] |
                                                          c.ram[0x100 + ((c.cpu.SP + 3) & 0xFF)] << 8);
            EXPECT_EQ(pushed, p.returnTo);
            EXPECT_EQ(c.cpu.I, 1);
        }
    }
}

TEST_F(PerCycleTest, AnIrqSequenceReadsTheCutOffOpcodeTwiceAndPushesBit4Clear) {
    Poke(0x1000, {0xEA, 0xEA});
    Poke(0xFFFE, {0x00, 0x30});
    // Active from cycle 1 without an end, so the line is still held during the entry itself.
    m.irq = {1};
    Step();  // the NOP, whose poll sees the line
    // Both reads at $1001 are thrown away and PC does not move, hence the pushed $1001. The status
    // byte $20 is bit 5 alone: no flag was set, and bit 4 is clear.
    EXPECT_EQ(Step(), "R1001=EA R1001=EA W01FD=10 W01FC=01 W01FB=20 RFFFE=00 RFFFF=30");
    EXPECT_EQ(m.cpu.PC, 0x3000);
    EXPECT_EQ(m.cpu.I, 1);
}

// The hijacked BRK keeps its own status byte (bit 4 set), and the NMI is
// served once; an NMI one cycle later lets BRK reach its own vector and is
// served after the handler's first instruction.
TEST_F(PerCycleTest, AnNmiTakesOverBrkOnlyInItsEarlyCycles) {
    // BRK's cycles are opcode, signature byte, PCH, PCL, status and the two vector reads. Cycle 4
    // is thus the PCL push, the last in which an NMI still changes the vector, and cycle 5 is the
    // status push.
    for (const int64_t nmiCycle : {4, 5}) {
        SCOPED_TRACE(nmiCycle);
        auto fresh = std::make_unique<CycleMachine>();
        CycleMachine& c = *fresh;
        BuildOpcodeTable(c);
        for (unsigned a = 0x3000; a < 0x3010; ++a) c.ram[a] = 0xEA;
        for (unsigned a = 0x4000; a < 0x4010; ++a) c.ram[a] = 0xEA;
        // The low bytes of both vectors and the BRK at $1000 are the zeros a new machine starts
        // with.
        c.ram[0xFFFF] = 0x30;
        c.ram[0xFFFB] = 0x40;
        c.cpu.PC = 0x1000;
        c.cpu.SP = 0xFD;
        // The line is never released, so the check that the NMI is served once also shows that a
        // held line makes no second edge.
        c.nmi = {nmiCycle};
        CpuStep(c);  // BRK
        EXPECT_EQ(c.ram[0x1FB] & B, B) << "BRK's status byte";
        if (nmiCycle == 4) {
            EXPECT_EQ(c.cpu.PC, 0x4000);
            CpuStep(c);
            // Two NOPs of the handler; a second entry would have put PC back at $4000.
            CpuStep(c);
            EXPECT_EQ(c.cpu.PC, 0x4002) << "the NMI is served once";
        } else {
            EXPECT_EQ(c.cpu.PC, 0x3000);
            CpuStep(c);  // the handler's first instruction
            EXPECT_EQ(c.cpu.PC, 0x3001);
            CpuStep(c);  // the NMI sequence
            EXPECT_EQ(c.cpu.PC, 0x4000);
            // BRK moved SP from $FD to $FA, so the second entry's three bytes lie at $01FA, $01F9
            // and $01F8.
            EXPECT_EQ(c.ram[0x1F9], 0x01);  // returns to $3001
            EXPECT_EQ(c.ram[0x1F8] & B, 0) << "a hardware entry pushes bit 4 clear";
        }
    }
}

// --- RDY ----------------------------------------------------------------------

TEST_F(PerCycleTest, RdyHoldsReadCyclesAndNeverWrites) {
    Poke(0x1000, {0xAD, 0x00, 0x20, 0x8D, 0x00, 0x20, 0xEA});  // LDA $2000, STA $2000, NOP
    Poke(0x2000, {0x5A});
    // RDY is low in cycles 4 and 5. Cycle 4 is the read of $2000, which is repeated until it
    // completes in cycle 6.
    m.rdyLow = {4, 6};
    EXPECT_EQ(Step(), "R1000=AD R1001=00 R1002=20 H2000=5A H2000=5A R2000=5A");
    EXPECT_EQ(m.cpu.cycleCounter, 6) << "the held cycles count";
    // STA starts at cycle 7, so its write falls in cycle 10 and goes through although RDY is low.
    // The NOP's fetch is held in cycle 11 and completes in cycle 12.
    m.rdyLow = {10, 12};  // from the write cycle of STA on
    EXPECT_EQ(Step(), "R1003=8D R1004=00 R1005=20 W2000=5A");
    EXPECT_EQ(Step(), "H1006=EA R1006=EA R1007=00") << "the next read waits";
}

// When RDY held the dummy read before the write, SHA stores A AND X whole.
TEST_F(PerCycleTest, ShaStoresWithoutTheHighByteTermWhenRdyHeldTheCycleBefore) {
    Poke(0x1000, {0x9F, 0xF0, 0x20});  // SHA $20F0,Y
    m.cpu.A = m.cpu.X = 0xFF;
    m.cpu.Y = 0x05;
    // Cycle 4 is the dummy read at $20F5. Without the hold the same instruction stores $FF AND $FF
    // AND ($20 + 1) = $21, as in the sequence table; here the whole $FF reaches memory.
    m.rdyLow = {4, 5};
    EXPECT_EQ(Step(), "R1000=9F R1001=F0 R1002=20 H20F5=00 R20F5=00 W20F5=FF");
}

// --- Jam and reset ------------------------------------------------------------

TEST_F(PerCycleTest, AJamHaltsTheChipUntilReset) {
    Poke(0x1000, {0x02, 0xEA});
    EXPECT_EQ(Step(), "R1000=02 R1001=EA");
    EXPECT_EQ(m.jams, 1);
    // Both lines are made active to show that neither an IRQ nor an NMI wakes a jammed chip.
    m.irq = {1};
    m.nmi = {1};
    // A step of a jammed chip still takes a cycle, a read of $FFFF, so time goes on while PC stays
    // and the jam is not counted again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Step(), "RFFFF=00");
    EXPECT_EQ(m.cpu.PC, 0x1001);
    EXPECT_EQ(m.jams, 1);
    // The windows have no end, so the lines are released here to keep them from disturbing the
    // step after the reset.
    m.irq = m.nmi = {};
    // Points the reset vector back at the jam opcode: its fetch is enough to show that the chip
    // runs again.
    Poke(0xFFFC, {0x00, 0x10});
    ResetCpu(m);
    EXPECT_EQ(m.cycle.jammed, 0);
    EXPECT_EQ(Step(), "R1000=02 R1001=EA") << "running again";
}

TEST_F(PerCycleTest, ResetRunsTheChipsSevenCycleSequence) {
    // An address unlike any other in the sequence, so that the two reads at the old PC can be told
    // apart.
    m.cpu.PC = 0x1234;
    Poke(0xFFFC, {0x00, 0xE0});
    // Recorded by hand because Step would run an instruction, not the reset.
    m.log.clear();
    m.recording = true;
    ResetCpu(m);
    // The three stack cycles are reads, so nothing is pushed, yet SP counts down through them:
    // $00, $FF, $FE, leaving $FD. The $FD from SetUp plays no part.
    EXPECT_EQ(m.LogText(), "R1234=00 R1234=00 R0100=00 R01FF=00 R01FE=00 RFFFC=00 RFFFD=E0");
    EXPECT_EQ(m.cpu.PC, 0xE000);
    EXPECT_EQ(m.cpu.SP, 0xFD);
    EXPECT_EQ(m.cpu.I, 1);
    EXPECT_EQ(m.cpu.cycleCounter, 7);
}

// --- What the NMOS chip computes -----------------------------------------------

struct ResultCase {
    const char* what;
    uint8_t opcode, operand, a, x, status;
    // Compared with Flags(), so bits 4 and 5 are left out.
    uint8_t expectA, expectX, expectFlags;
};

// Decimal mode: the results the NMOS 6502 gives (N, V and Z of ADC from the
// binary and the half-corrected sums, every flag of SBC from the binary
// difference), and the undocumented immediate opcodes with the $EE constant.
const ResultCase kResults[] = {
    {"ADC $99 + $01: Z from the binary $9A, N from $A0", 0x69, 0x01, 0x99, 0, D, 0x00, 0, N | D | C},
    {"ADC $24 + $56 = $80 sets V", 0x69, 0x56, 0x24, 0, D, 0x80, 0, N | V | D},
    {"ADC $50 + $50: N and V from $A0, carry out", 0x69, 0x50, 0x50, 0, D, 0x00, 0, N | V | D | C},
    {"ADC $0F + $0F: a digit above 9 corrected as the chip does", 0x69, 0x0F, 0x0F, 0, D, 0x14, 0, D},
    {"ADC $99 + $99 + C", 0x69, 0x99, 0x99, 0, D | C, 0x99, 0, V | D | C},
    {"ADC $00 + $00 sets Z", 0x69, 0x00, 0x00, 0, D, 0x00, 0, Z | D},
    {"SBC $00 - $01 = $99, flags of the binary $FF", 0xE9, 0x01, 0x00, 0, D | C, 0x99, 0, N | D},
    {"SBC $80 - $01 = $79, V of the binary", 0xE9, 0x01, 0x80, 0, D | C, 0x79, 0, V | D | C},
    {"SBC $20 - $20 = $00", 0xE9, 0x20, 0x20, 0, D | C, 0x00, 0, Z | D | C},
    {"SBC $10 - $01 = $09", 0xE9, 0x01, 0x10, 0, D | C, 0x09, 0, D | C},
    {"ARR binary: C from bit 6, V from bit 6 XOR bit 5", 0x6B, 0xC0, 0xFF, 0, 0, 0x60, 0, C},
    {"ARR binary with the carry in", 0x6B, 0x80, 0xFF, 0, C, 0xC0, 0, N | V | C},
    {"ARR decimal: both digits corrected, C from the high one", 0x6B, 0xFF, 0xFF, 0, D, 0xD5, 0, D | C},
    {"ARR decimal: N from the carry in", 0x6B, 0x01, 0x01, 0, D | C, 0x80, 0, N | D},
    {"ANE with A = 0 and X = $FF gives the constant", 0x8B, 0xFF, 0x00, 0xFF, 0, 0xEE, 0xFF, N},
    {"ANE: (A OR $EE) AND X AND operand", 0x8B, 0x3C, 0x11, 0xF0, 0, 0x30, 0xF0, 0},
    {"LXA with A = 0 gives the constant to A and X", 0xAB, 0xFF, 0x00, 0x12, 0, 0xEE, 0xEE, N},
    {"LXA: (A OR $EE) AND operand", 0xAB, 0x0F, 0x01, 0x00, 0, 0x0F, 0x0F, 0},
    {"SBX: X = (A AND X) - operand, no borrow", 0xCB, 0x10, 0xF0, 0x3C, 0, 0xF0, 0x20, C},
    {"ANC: C follows N", 0x0B, 0x80, 0xF0, 0, 0, 0x80, 0, N | C},
    {"ALR: AND then LSR", 0x4B, 0x03, 0xFF, 0, 0, 0x01, 0, C},
};

TEST_F(PerCycleTest, DecimalModeAndUndocumentedOpcodesGiveTheNmosResults) {
    for (const ResultCase& r : kResults) {
        SCOPED_TRACE(r.what);
        // Every case uses an immediate opcode, so two bytes make up the whole instruction.
        Poke(0x1000, {r.opcode, r.operand});
        m.cpu.PC = 0x1000;
        m.cpu.A = r.a;
        m.cpu.X = r.x;
        UnpackStatus(m.cpu, r.status);
        CpuStep(m);
        EXPECT_EQ(m.cpu.A, r.expectA);
        EXPECT_EQ(m.cpu.X, r.expectX);
        EXPECT_EQ(Flags(), r.expectFlags);
    }
}


// The decimal mode of the NMOS 6502 as the published decimal-mode tests
// predict it, written as their own digit sequences (independently of the
// core's arithmetic), checked for every accumulator, operand and carry.
// ADC: A and C from the corrected sum (sequence 1), N and V from the sum
// taken as signed with only the low digit corrected (sequence 2), Z from the
// binary sum. SBC: A digit by digit (sequence 3), every flag from the binary
// difference.
struct Predicted {
    // The flags have the form Flags() returns, with D set and bits 4 and 5 absent.
    uint8_t a, flags;
};

// $99 + $01 without carry: the low digits make $0A, corrected to $10, and $90 + $10 = $A0 is
// corrected to $100, so A = $00 with C set. The signed sum is -112 + 16 = -96, bit pattern $A0, so
// N is set and V is not. The binary sum $9A leaves Z clear although A is zero.
Predicted PredictAdc(int a, int b, int carry) {
    int low = (a & 0x0F) + (b & 0x0F) + carry;
    // Adding 6 skips the six values that are no decimal digits, and the carry into the high digit
    // is put back as $10. Digits above 9 follow the same path: $0F + $0F gives 30, then 36 = $24,
    // then $14.
    if (low >= 0x0A) low = ((low + 0x06) & 0x0F) + 0x10;
    int sum = (a & 0xF0) + (b & 0xF0) + low;
    if (sum >= 0xA0) sum += 0x60;
    int low2 = (a & 0x0F) + (b & 0x0F) + carry;
    if (low2 >= 0x0A) low2 = ((low2 + 0x06) & 0x0F) + 0x10;
    // Taken before the high digit is corrected, so $50 + $50 has N and V from $A0 although A ends
    // as $00. The high digits count as signed values: $24 + $56 gives $20 + $50 + $10 = 128, which
    // is past 127 and sets V.
    const int signedSum = static_cast<int8_t>(a & 0xF0) + static_cast<int8_t>(b & 0xF0) + low2;
    uint8_t flags = D;
    if (sum >= 0x100) flags |= C;
    if (signedSum & 0x80) flags |= N;
    if (signedSum < -128 || signedSum > 127) flags |= V;
    if (((a + b + carry) & 0xFF) == 0) flags |= Z;
    return {static_cast<uint8_t>(sum), flags};
}

// A set carry means no borrow, hence the carry - 1 in both differences.
Predicted PredictSbc(int a, int b, int carry) {
    int low = (a & 0x0F) - (b & 0x0F) + carry - 1;
    // A borrow in the low digit: $10 - $01 gives -1, then -7 AND $0F = 9, less $10 = -7. Added to
    // the $10 of the high digit this makes $09.
    if (low < 0) low = ((low - 0x06) & 0x0F) - 0x10;
    int difference = (a & 0xF0) - (b & 0xF0) + low;
    // $00 - $01 arrives here as -7; taking off $60 gives -103, whose low byte is $99.
    if (difference < 0) difference -= 0x60;
    const int binary = a - b + carry - 1;
    uint8_t flags = D;
    if (binary >= 0) flags |= C;
    if (binary & 0x80) flags |= N;
    // Overflow needs operands of different sign and a result whose sign differs from that of a:
    // $80 - $01 = $7F sets V even though A becomes $79.
    if (((a ^ b) & (a ^ binary) & 0x80) != 0) flags |= V;
    if ((binary & 0xFF) == 0) flags |= Z;
    return {static_cast<uint8_t>(difference), flags};
}

// Two opcodes, 256 accumulators, 256 operands and both carries, 262,144 instructions in all, run
// on one machine. That works because each round rewrites the code, PC, A and the flags.
TEST_F(PerCycleTest, DecimalModeMatchesTheNmosPredictionForEveryOperand) {
    int mismatches = 0;
    for (const uint8_t opcode : {uint8_t{0x69}, uint8_t{0xE9}}) {
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                for (int carry = 0; carry < 2; ++carry) {
                    Poke(0x1000, {opcode, static_cast<uint8_t>(b)});
                    m.cpu.PC = 0x1000;
                    m.cpu.A = static_cast<uint8_t>(a);
                    // The carry of 0 or 1 is also the value of the C bit.
                    UnpackStatus(m.cpu, static_cast<uint8_t>(D | carry));
                    CpuStep(m);
                    const Predicted p = opcode == 0x69 ? PredictAdc(a, b, carry) : PredictSbc(a, b, carry);
                    // The count goes up for each mismatch, but only the first five are printed, so
                    // a broken core does not flood the output.
                    if ((m.cpu.A != p.a || Flags() != p.flags) && ++mismatches <= 5) {
                        ADD_FAILURE() << (opcode == 0x69 ? "ADC" : "SBC") << std::hex << " A=$" << a << " operand=$"
                                      << b << " C=" << carry << ": got A=$" << int{m.cpu.A} << " flags=$"
                                      << int{Flags()} << ", the NMOS chip gives A=$" << int{p.a} << " flags=$"
                                      << int{p.flags};
                    }
                }
            }
        }
    }
    // Reports the full number, including the mismatches that were not printed.
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
