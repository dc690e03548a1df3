// The processor programs of the C64 Emulator Test Suite (../shared/testprogs/
// lorenz/), run on the per-cycle core behind a flat 64 KB bus. Each program
// checks one instruction, undocumented ones included, over its operands and
// flags (decimal mode too) against results the program computes itself, and
// writes its verdict to $D7FF: $00 passed, $FF failed. The few KERNAL entries
// they call are stood in for: printing and the device calls return at once,
// GETIN returns a key, and the IRQ/BRK entry at $FF48 is the KERNAL's own
// sequence (push A, X, Y; BRK through $0316, IRQ through $0314).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/cpu/cycle_bus.h"
#include "tests/support/test_machine.h"

namespace {

std::string SuiteFolder() { return TestMachine::SharedRomFolder() + "../testprogs/lorenz/"; }

// The address of the program's SYS line, from the BASIC text at $0801.
uint16_t SysAddress(const CycleMachine& m) {
    for (uint16_t a = 0x0805; a < 0x0820; ++a) {
        if (m.ram[a] != 0x9E) continue;  // the SYS token
        unsigned value = 0;
        for (++a; m.ram[a] == ' ' || (m.ram[a] >= '0' && m.ram[a] <= '9'); ++a) {
            if (m.ram[a] != ' ') value = value * 10 + (m.ram[a] - '0');
        }
        return static_cast<uint16_t>(value);
    }
    return 0;
}

void StandInForTheKernal(CycleMachine& m) {
    for (unsigned a = 0xFF81; a < 0xFFF5; a += 3) m.ram[a] = 0x60;  // each jump table entry: RTS
    const uint8_t getin[] = {0xA9, 0x20, 0x18, 0x60};                 // LDA #' ', CLC, RTS
    std::memcpy(&m.ram[0xFFE4], getin, sizeof getin);
    // $FF48: PHA, TXA, PHA, TYA, PHA, TSX, LDA $0104,X, AND #$10, BEQ +3,
    // JMP ($0316), JMP ($0314)
    const uint8_t entry[] = {0x48, 0x8A, 0x48, 0x98, 0x48, 0xBA, 0xBD, 0x04, 0x01, 0x29,
                             0x10, 0xF0, 0x03, 0x6C, 0x16, 0x03, 0x6C, 0x14, 0x03};
    std::memcpy(&m.ram[0xFF48], entry, sizeof entry);
    // Where the KERNAL's handlers end, $EA81 (reached from the IRQ handler
    // $EA31) and $FEBC (from the BRK handler $FE66): pull Y, X, A; RTI.
    const uint8_t exit[] = {0x68, 0xA8, 0x68, 0xAA, 0x68, 0x40};
    std::memcpy(&m.ram[0xEA81], exit, sizeof exit);
    std::memcpy(&m.ram[0xFEBC], exit, sizeof exit);
    m.ram[0xEA31] = 0x4C;  // JMP $EA81
    m.ram[0xEA32] = 0x81;
    m.ram[0xEA33] = 0xEA;
    m.ram[0x0314] = 0x31;
    m.ram[0x0315] = 0xEA;
    m.ram[0x0316] = 0x66;
    m.ram[0x0317] = 0xFE;
    m.ram[0xFE66] = 0x4C;
    m.ram[0xFE67] = 0xBC;
    m.ram[0xFE68] = 0xFE;
    m.ram[0xFFFE] = 0x48;
    m.ram[0xFFFF] = 0xFF;
    m.ram[0xFFFA] = 0x48;
    m.ram[0xFFFB] = 0xFF;
}

// Runs one program to its verdict: $00 or $FF, or -1 when it gave none.
int RunProgram(const std::string& name, std::string& failure) {
    const std::vector<uint8_t> file = ReadBinaryFile(SuiteFolder() + name + ".prg");
    if (file.size() < 3 || file[0] != 0x01 || file[1] != 0x08) {
        failure = "cannot read " + name + ".prg";
        return -1;
    }
    auto m = std::make_unique<CycleMachine>();
    BuildOpcodeTable(*m);
    std::memcpy(&m->ram[0x0801], file.data() + 2, std::min<size_t>(file.size() - 2, 0xD000 - 0x0801));
    StandInForTheKernal(*m);
    m->ram[0xD7FF] = 0x55;
    m->cpu.PC = SysAddress(*m);
    m->cpu.SP = 0xF6;
    m->cpu.I = 1;
    while (m->cycles < 60'000'000 && m->jams == 0) {
        CpuStep(*m);
        if (m->ram[0xD7FF] != 0x55) return m->ram[0xD7FF];
    }
    failure = m->jams ? "jammed" : "no verdict";
    return -1;
}

const char* const kPrograms[] = {
    // documented instructions
    "adca", "adcax", "adcay", "adcb", "adcix", "adciy", "adcz", "adczx", "anda", "andax", "anday", "andb",
    "andix", "andiy", "andz", "andzx", "asla", "aslax", "asln", "aslz", "aslzx", "bccr", "bcsr", "beqr", "bita",
    "bitz", "bmir", "bner", "bplr", "branchwrap", "brkn", "bvcr", "bvsr", "clcn", "cldn", "clin", "clvn", "cmpa",
    "cmpax", "cmpay", "cmpb", "cmpix", "cmpiy", "cmpz", "cmpzx", "cpxa", "cpxb", "cpxz", "cpya", "cpyb", "cpyz",
    "deca", "decax", "decz", "deczx", "dexn", "deyn", "eora", "eorax", "eoray", "eorb", "eorix", "eoriy", "eorz",
    "eorzx", "inca", "incax", "incz", "inczx", "inxn", "inyn", "jmpi", "jmpw", "jsrw", "ldaa", "ldaax", "ldaay",
    "ldab", "ldaix", "ldaiy", "ldaz", "ldazx", "ldxa", "ldxay", "ldxb", "ldxz", "ldxzy", "ldya", "ldyax", "ldyb",
    "ldyz", "ldyzx", "lsra", "lsrax", "lsrn", "lsrz", "lsrzx", "nopn", "oraa", "oraax", "oraay", "orab", "oraix",
    "oraiy", "oraz", "orazx", "phan", "phpn", "plan", "plpn", "rola", "rolax", "roln", "rolz", "rolzx", "rora",
    "rorax", "rorn", "rorz", "rorzx", "rtin", "rtsn", "sbca", "sbcax", "sbcay", "sbcb", "sbcix", "sbciy", "sbcz",
    "sbczx", "secn", "sedn", "sein", "staa", "staax", "staay", "staix", "staiy", "staz", "stazx", "stxa", "stxz",
    "stxzy", "stya", "styz", "styzx", "taxn", "tayn", "tsxn", "txan", "txsn", "tyan",
    // undocumented instructions
    "alrb", "ancb", "aneb", "arrb", "asoa", "asoax", "asoay", "asoix", "asoiy", "asoz", "asozx", "axsa", "axsix",
    "axsz", "axszy", "dcma", "dcmax", "dcmay", "dcmix", "dcmiy", "dcmz", "dcmzx", "insa", "insax", "insay",
    "insix", "insiy", "insz", "inszx", "lasay", "laxa", "laxay", "laxix", "laxiy", "laxz", "laxzy", "lsea",
    "lseax", "lseay", "lseix", "lseiy", "lsez", "lsezx", "lxab", "nopa", "nopax", "nopb", "nopz", "nopzx",
    "rlaa", "rlaax", "rlaay", "rlaix", "rlaiy", "rlaz", "rlazx", "rraa", "rraax", "rraay", "rraix", "rraiy",
    "rraz", "rrazx", "sbcb-eb", "sbxb", "shaay", "shaiy", "shsay", "shxay", "shyax",
};

class SuitePrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(SuitePrograms, PassesOnThePerCycleCore) {
    if (ReadBinaryFile(SuiteFolder() + "adca.prg").empty()) GTEST_SKIP() << "no test suite in " << SuiteFolder();
    std::string failure;
    EXPECT_EQ(RunProgram(GetParam(), failure), 0x00) << failure;
}

INSTANTIATE_TEST_SUITE_P(Processor, SuitePrograms, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<const char*>& program) {
                             std::string name = program.param;
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

}  // namespace
