// The exact CIA against the expectations of the timer test programs of the
// C64 test suite (cia1ta, cia1tb and their 6526A forms), case by case, without
// the machine. Each program stops its timer, force-loads it with INIT, writes
// a first control value, changes the latch to BEFORE, writes a second control
// value and reads the counter, the ICR and the control register, all four
// cycles apart; it then computes what a real chip gives in 6502 code of its
// own, one routine per pair of control values. Here the chip runs that same
// timed sequence cycle by cycle, and the program's own routine, run on a
// processor over flat memory, says what the result must be: all 31 x 21 x 32
// cases of each program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cia/exact_cia.h"
#include "cpu/cpu.h"
#include "cpu/decode.h"
#include "tests/support/test_machine.h"

namespace {

struct HandlerBus;

// 64 KB of RAM holding the test program, for running its checking code.
struct HandlerMachine {
    CpuState cpu{};
    uint8_t ram[65536]{};
    uint8_t lastNmiLines = 0;
    OpcodeTable<HandlerBus> opcodeTable{};
};

struct HandlerBus {
    HandlerMachine* m;
    CpuState& Cpu() const { return m->cpu; }
    const OpcodeTable<HandlerBus>& Opcodes() const { return m->opcodeTable; }
    uint8_t Read(uint16_t address) const { return m->ram[address]; }
    void Write(uint16_t address, uint8_t value) const { m->ram[address] = value; }
    uint8_t ReadZeroPage(uint8_t address) const { return m->ram[address]; }
    uint8_t& LastNmiLines() const { return m->lastNmiLines; }
    void Jam() const {}
};

uint16_t Word(const HandlerMachine& m, unsigned at) {
    return static_cast<uint16_t>(m.ram[at & 0xFFFF] | m.ram[(at + 1) & 0xFFFF] << 8);
}

// Where the program keeps what the timed sequence uses, found from the
// sequence's own instructions (the programs differ in their addresses).
struct TimerTest {
    bool found = false;
    uint16_t index0 = 0, table0 = 0;  // first control value: table0[index0]
    uint16_t index1 = 0, table1 = 0;  // second: table1[index1], kept in yValue
    uint16_t yValue = 0, init = 0, before = 0;
    uint16_t latchLow = 0;            // $DC04 or $DC06
    uint8_t mask = 0;                 // the ICR mask written before
    uint16_t results = 0;             // counter, ICR, control as read; the expected three follow the compare
    uint16_t dispatch = 0;            // the checking code, from the index to the routines
    uint16_t compare = 0;             // where the routines meet to compare
    uint16_t expected[3] = {0, 0, 0};
};

TimerTest FindTimerTest(const HandlerMachine& m) {
    TimerTest t;
    for (unsigned p = 0x0830; p < 0x2000; ++p) {
        // ldx #$10 : stx $DCxx (the force load), after ldx INIT : stx latch.
        if (!(m.ram[p] == 0xA2 && m.ram[p + 1] == 0x10 && m.ram[p + 2] == 0x8E && m.ram[p - 6] == 0xAE)) continue;
        t.init = Word(m, p - 5);
        t.latchLow = Word(m, p - 2);
        t.yValue = Word(m, p - 8);
        t.table1 = Word(m, p - 11);
        t.index1 = Word(m, p - 14);
        t.table0 = Word(m, p - 20);
        t.index0 = Word(m, p - 23);
        t.before = Word(m, p + 12);
        t.results = Word(m, p + 30);
        t.dispatch = static_cast<uint16_t>(p + 42);  // after jsr IOINIT : cli
        t.found = m.ram[p + 41] == 0x58;
        break;
    }
    for (unsigned p = 0x0830; p < 0x2000 && t.found; ++p) {
        if (m.ram[p] == 0xA9 && m.ram[p + 1] == 0x7F && m.ram[p + 2] == 0x8D && m.ram[p + 5] == 0xA9) {
            t.mask = m.ram[p + 6];
            break;
        }
    }
    t.found = false;
    for (unsigned p = 0x0830; p < 0x2000; ++p) {
        if (m.ram[p] == 0xAD && Word(m, p + 1) == t.results && m.ram[p + 3] == 0xCD) {
            t.compare = static_cast<uint16_t>(p);
            t.expected[0] = Word(m, p + 4);
            t.expected[1] = Word(m, p + 12);
            t.expected[2] = Word(m, p + 20);
            t.found = true;
            break;
        }
    }
    return t;
}

// The timed part of the program on the chip, one call per processor cycle.
// Every access is the last cycle of a four-cycle absolute instruction; the
// cycles in between only run the chip.
template <uint8_t Model>
struct Sequence {
    ExactCiaState cia{};
    unsigned timer = 0;  // 0 timer A, 2 timer B: register offset

    void Cycles(int n) {
        for (int i = 0; i < n; ++i) ExactCiaStep<Model>(cia);
    }
    void Write(int cycles, unsigned reg, uint8_t value) {
        Cycles(cycles - 1);
        ExactCiaWrite(cia, reg, value);
        Cycles(1);
    }
    uint8_t Read(int cycles, unsigned reg) {
        Cycles(cycles - 1);
        const uint8_t v = ExactCiaRead(cia, reg);
        Cycles(1);
        return v;
    }

    void Run(uint8_t mask, uint8_t first, uint8_t second, uint8_t init, uint8_t before, uint8_t out[3]) {
        const unsigned control = timer ? cia::kControlB : cia::kControlA;
        const unsigned low = cia::kTimerALow + timer;
        ExactCiaReset(cia, Model);
        Write(4, cia::kInterruptControl, 0x7F);
        Write(6, cia::kInterruptControl, mask);
        Cycles(40);  // waiting for the raster line
        Write(6, control, 0x00);
        Write(4, low + 1, 0x00);
        Cycles(24);  // its index and table reads
        Write(8, low, init);
        Write(6, control, 0x10);
        Read(4, cia::kInterruptControl);
        Write(4, control, first);
        Write(8, low, before);
        Write(4, control, second);
        out[0] = Read(4, low);
        out[1] = Read(4, cia::kInterruptControl);
        out[2] = Read(4, control);
    }
};

struct Verdict {
    int cases = 0;
    int failures = 0;
    std::string firstFailures;
};

template <uint8_t Model>
Verdict RunTimerProgram(const std::string& name) {
    Verdict v;
    const std::vector<uint8_t> prg = ReadBinaryFile(std::string(TOVIK_SHARED_DIR) + "/testprogs/lorenz/" + name + ".prg");
    if (prg.size() < 3) return v;
    auto m = std::make_unique<HandlerMachine>();
    const unsigned load = prg[0] | prg[1] << 8;
    for (size_t i = 2; i < prg.size() && load + i - 2 < 0x10000; ++i) m->ram[load + i - 2] = prg[i];
    BuildOpcodeTable(m->opcodeTable);
    const TimerTest t = FindTimerTest(*m);
    if (!t.found) {
        v.firstFailures = "the timed sequence was not found";
        v.failures = 1;
        return v;
    }
    Sequence<Model> seq;
    seq.timer = (t.latchLow & 0x0F) == cia::kTimerBLow ? 2 : 0;
    for (unsigned init = 0; init <= 0x1E; ++init) {
        for (unsigned before = 0; before <= 0x14; ++before) {
            for (unsigned i0 = 0; i0 < 4; ++i0) {
                for (unsigned i1 = 0; i1 < 8; ++i1) {
                    const uint8_t first = m->ram[t.table0 + i0];
                    const uint8_t second = m->ram[t.table1 + i1];
                    uint8_t got[3];
                    seq.Run(t.mask, first, second, static_cast<uint8_t>(init), static_cast<uint8_t>(before), got);
                    // The program's own verdict for this case.
                    HandlerMachine& h = *m;
                    h.ram[t.index0] = static_cast<uint8_t>(i0);
                    h.ram[t.index1] = static_cast<uint8_t>(i1);
                    h.ram[t.init] = static_cast<uint8_t>(init);
                    h.ram[t.before] = static_cast<uint8_t>(before);
                    h.ram[t.yValue] = second;
                    h.cpu = CpuState{};
                    h.cpu.SP = 0xF0;
                    h.cpu.I = 1;
                    h.cpu.PC = t.dispatch;
                    int steps = 0;
                    while (h.cpu.PC != t.compare && ++steps < 5000) CpuStep(HandlerBus{&h});
                    ++v.cases;
                    const uint8_t want[3] = {h.ram[t.expected[0]], h.ram[t.expected[1]], h.ram[t.expected[2]]};
                    if (steps >= 5000 || std::memcmp(got, want, 3) != 0) {
                        if (++v.failures <= 12) {
                            char line[160];
                            std::snprintf(line, sizeof line,
                                          "init %02X before %02X cr %02X,%02X: got %02X %02X %02X, want %02X %02X %02X\n",
                                          init, before, first, second, got[0], got[1], got[2], want[0], want[1], want[2]);
                            v.firstFailures += line;
                        }
                    }
                }
            }
        }
    }
    return v;
}

struct ProgramCase {
    const char* name;
    uint8_t model;
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class ExactCiaTimerProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ExactCiaTimerProgram, EveryCaseAsTheProgramExpects) {
    const ProgramCase& c = GetParam();
    const Verdict v = c.model == kCia6526 ? RunTimerProgram<kCia6526>(c.name) : RunTimerProgram<kCia6526A>(c.name);
    if (v.cases == 0 && v.failures == 0) GTEST_SKIP() << "no " << c.name << ".prg in the test suite folder";
    EXPECT_EQ(v.failures, 0) << v.failures << " of " << v.cases << " cases differ:\n" << v.firstFailures;
}

INSTANTIATE_TEST_SUITE_P(Lorenz, ExactCiaTimerProgram,
                         ::testing::Values(ProgramCase{"cia1ta", kCia6526}, ProgramCase{"cia1tanew", kCia6526A},
                                           ProgramCase{"cia1tb", kCia6526}, ProgramCase{"cia1tbnew", kCia6526A}),
                         [](const ::testing::TestParamInfo<ProgramCase>& p) { return std::string(p.param.name); });

}  // namespace
