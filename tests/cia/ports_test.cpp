// CIA1's ports as the program sees the keyboard matrix and the joysticks.
#include <gtest/gtest.h>

#include <utility>

#include "app/emulator.h"
#include "cia/cia.h"
#include "core/memory.h"
#include "tests/support/test_machine.h"

namespace {

struct PortsFixture : ::testing::Test {
    TestMachine t{""};
    Emulator& m = *t;

    void SetUp() override {
        PowerOnMemory(m.machine);
        CiaReset(m.machine.cia1);
        CiaReset(m.machine.cia2);
        ResetInputState(m.machine.input);
        WriteMemory(m.machine, 0xDC02, 0xFF);  // the KERNAL's directions: port A out, port B in
    }
    uint8_t RowsFor(uint8_t columns) {
        WriteMemory(m.machine, 0xDC00, columns);
        return ReadMemory(m.machine, 0xDC01);
    }
};

struct ColumnCase {
    uint8_t columns;  // written to $DC00
    uint8_t rows;     // read from $DC01
};

// Key code $71 (column 7, row 1) and code $12 (column 1, row 2) held. Each
// selected column pulls the rows of its keys low; what the program writes
// to port B while it is an input changes nothing.
class KeyboardRule : public PortsFixture, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(KeyboardRule, EverySelectedColumnShowsItsKeys) {
    PressMatrixKey(m.machine.input, 0x71);
    PressMatrixKey(m.machine.input, 0x12);
    WriteMemory(m.machine, 0xDC01, 0x5A);
    EXPECT_EQ(RowsFor(GetParam().columns), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Columns, KeyboardRule,
                         ::testing::Values(ColumnCase{0x7F, 0xFD},  // column 7
                                           ColumnCase{0xFE, 0xFF},  // column 0: nothing held
                                           ColumnCase{0xFD, 0xFB},  // column 1
                                           ColumnCase{0xFC, 0xFB},  // 0 and 1
                                           ColumnCase{0x7D, 0xF9},  // 1 and 7: both keys
                                           ColumnCase{0xFF, 0xFF},  // none selected
                                           ColumnCase{0x00, 0xF9}));  // all: any key held

TEST_F(PortsFixture, ReleasingAKeySetsItsBitAgain) {
    PressMatrixKey(m.machine.input, 0x71);
    ReleaseMatrixKey(m.machine.input, 0x71);
    EXPECT_EQ(RowsFor(0x7F), 0xFF);
}

// The other way round: port B driving rows low, port A an input, reads the
// columns of the keys in those rows.
TEST_F(PortsFixture, RowsDrivenFromPortBShowOnPortA) {
    PressMatrixKey(m.machine.input, 0x71);
    PressMatrixKey(m.machine.input, 0x12);
    WriteMemory(m.machine, 0xDC02, 0x00);
    WriteMemory(m.machine, 0xDC03, 0xFF);
    WriteMemory(m.machine, 0xDC01, 0xFD);  // row 1
    EXPECT_EQ(ReadMemory(m.machine, 0xDC00), 0x7F);
    WriteMemory(m.machine, 0xDC01, 0xF9);  // rows 1 and 2
    EXPECT_EQ(ReadMemory(m.machine, 0xDC00), 0x7D);
    WriteMemory(m.machine, 0xDC01, 0xFF);
    EXPECT_EQ(ReadMemory(m.machine, 0xDC00), 0xFF);
}

struct DeviceCase {
    const char* name;
    uint8_t port1, port2;  // joystick bits
    bool keyHeld;          // code $00 (column 0, row 0)
    uint8_t columns;       // written to $DC00
    uint8_t dc00, dc01;
};

class Devices : public PortsFixture, public ::testing::WithParamInterface<DeviceCase> {};

// Joysticks pull the same lines as the keys, all at once: joystick 2 port A,
// joystick 1 port B. Whichever device changed last makes no difference.
TEST_P(Devices, KeysAndJoysticksPullTheLinesSideBySide) {
    const DeviceCase& c = GetParam();
    for (const uint8_t active : {kInputJoystickPort1, kInputJoystickPort2, kInputKeyboard}) {
        if (c.keyHeld) PressMatrixKey(m.machine.input, 0x00);
        m.machine.input.matrix.joystickBits[0] = c.port1;
        m.machine.input.matrix.joystickBits[1] = c.port2;
        m.machine.input.matrix.activeDevice = active;
        WriteMemory(m.machine, 0xDC00, c.columns);
        EXPECT_EQ(ReadMemory(m.machine, 0xDC00), c.dc00) << int{active};
        EXPECT_EQ(ReadMemory(m.machine, 0xDC01), c.dc01) << int{active};
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Devices,
    ::testing::Values(DeviceCase{"Port2Fire", 0, kJoyFire, false, 0xFF, 0xEF, 0xFF},
                      DeviceCase{"Port1Up", kJoyUp, 0, false, 0xFF, 0xFF, 0xFE},
                      DeviceCase{"BothPortsAllBits", 0x1F, 0x1F, false, 0xFF, 0xE0, 0xE0},
                      // Key $00 with column 0 selected and joystick 1 left: both rows.
                      DeviceCase{"KeyBesideJoystick1", kJoyLeft, 0, true, 0xFE, 0xFE, 0xFA},
                      // Joystick 2 up pulls column 0 low: the key in it shows
                      // on port B with no column selected by the program.
                      DeviceCase{"Joystick2SelectsAColumn", 0, kJoyUp, true, 0xFF, 0xFE, 0xFE},
                      // Joystick 1 up pulls row 0 low: through the key,
                      // column 0 reads low on port A.
                      DeviceCase{"Joystick1PullsAColumnThroughAKey", kJoyUp, 0, true, 0xFF, 0xFE, 0xFE}),
    [](const auto& c) { return std::string(c.param.name); });

// A port reads its pins: the latch where the direction is out, 1 where it
// is in (nothing is wired to CIA2's port B).
TEST_F(PortsFixture, PortsReadTheLatchOnlyWhereTheDirectionIsOut) {
    WriteMemory(m.machine, 0xDD01, 0xA5);
    for (const auto& [direction, read] : {std::pair{0x00, 0xFF}, std::pair{0x0F, 0xF5}, std::pair{0xFF, 0xA5}}) {
        WriteMemory(m.machine, 0xDD03, static_cast<uint8_t>(direction));
        EXPECT_EQ(ReadMemory(m.machine, 0xDD01), read) << "direction " << direction;
    }
    WriteMemory(m.machine, 0xDC00, 0x7F);
    WriteMemory(m.machine, 0xDC02, 0xF0);
    EXPECT_EQ(ReadMemory(m.machine, 0xDC00), 0x7F);
    WriteMemory(m.machine, 0xDC02, 0x0F);
    EXPECT_EQ(ReadMemory(m.machine, 0xDC00), 0xFF);
}

// The keyboard is wired to CIA1 only.
TEST_F(PortsFixture, Cia2PortsDoNotSeeTheKeyboard) {
    PressMatrixKey(m.machine.input, 0x00);
    WriteMemory(m.machine, 0xDD02, 0x3F);
    WriteMemory(m.machine, 0xDD03, 0xFF);
    WriteMemory(m.machine, 0xDD00, 0x96);  // CLOCK OUT held: CLOCK IN (bit 6) reads 0
    WriteMemory(m.machine, 0xDD01, 0x3C);
    EXPECT_EQ(ReadMemory(m.machine, 0xDD00), 0x96);
    EXPECT_EQ(ReadMemory(m.machine, 0xDD01), 0x3C);
    EXPECT_EQ(ReadMemory(m.machine, 0xDD03), 0xFF);
}

}  // namespace
