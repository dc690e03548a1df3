// CIA1's ports as the program sees the keyboard matrix and the joysticks.
#include <gtest/gtest.h>

#include "cia/cia.h"
#include "core/memory.h"
#include "tests/support/test_machine.h"

namespace {

struct PortsFixture : ::testing::Test {
    TestMachine t{""};
    Machine& m = *t;

    void SetUp() override {
        PowerOnMemory(m);
        CiaReset(m.cia1);
        CiaReset(m.cia2);
        ResetInputState(m.input);
    }
    uint8_t RowsFor(uint8_t columns) {
        WriteMemory(m, 0xDC00, columns);
        return ReadMemory(m, 0xDC01);
    }
};

struct ColumnCase {
    uint8_t columns;  // written to $DC00
    uint8_t rows;     // read from $DC01
};

// Key code $71 (column 7, row 1) and code $12 (column 1, row 2) held; the
// program last wrote $5A to $DC01.
class KeyboardRule : public PortsFixture, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(KeyboardRule, HighestSelectedColumnIsRead) {
    PressMatrixKey(m.input, 0x71);
    PressMatrixKey(m.input, 0x12);
    WriteMemory(m, 0xDC01, 0x5A);
    EXPECT_EQ(RowsFor(GetParam().columns), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Columns, KeyboardRule,
                         ::testing::Values(ColumnCase{0x7F, 0xFD},  // column 7
                                           ColumnCase{0xFE, 0xFF},  // column 0: nothing held
                                           ColumnCase{0xFD, 0xFB},  // column 1
                                           ColumnCase{0xFC, 0xFB},  // 0 and 1: the higher, 1
                                           ColumnCase{0x7E, 0xFD},  // 0 and 7: 7
                                           ColumnCase{0xFF, 0xFF},  // none selected
                                           ColumnCase{0x00, 0x5A}));  // all: last written

TEST_F(PortsFixture, ReleasingAKeySetsItsBitAgain) {
    PressMatrixKey(m.input, 0x71);
    ReleaseMatrixKey(m.input, 0x71);
    EXPECT_EQ(RowsFor(0x7F), 0xFF);
}

struct DeviceCase {
    const char* name;
    uint8_t activeDevice;
    uint8_t port1, port2;  // joystick bits
    bool keyHeld;          // code $00 (column 0, row 0)
    uint8_t dc00, dc01;    // with column 0 selected where the keyboard is read
};

class Devices : public PortsFixture, public ::testing::WithParamInterface<DeviceCase> {};

// Only the device selected last is visible: a joystick hides the keyboard and
// the keyboard hides both joysticks.
TEST_P(Devices, OnlyTheActiveDeviceIsVisible) {
    const DeviceCase& c = GetParam();
    if (c.keyHeld) PressMatrixKey(m.input, 0x00);
    m.input.matrix.joystickBits[0] = c.port1;
    m.input.matrix.joystickBits[1] = c.port2;
    m.input.matrix.activeDevice = c.activeDevice;
    WriteMemory(m, 0xDC00, 0xFE);
    EXPECT_EQ(ReadMemory(m, 0xDC00), c.dc00);
    EXPECT_EQ(ReadMemory(m, 0xDC01), c.dc01);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Devices,
    ::testing::Values(DeviceCase{"Port2Fire", 1, 0, kJoyFire, true, 0xEF, 0xFF},
                      DeviceCase{"Port1Up", 0, kJoyUp, 0, true, 0xFF, 0xFE},
                      DeviceCase{"Port1AllBits", 0, 0x1F, 0x1F, false, 0xFF, 0xE0},
                      DeviceCase{"Port2AllBits", 1, 0x1F, 0x1F, false, 0xE0, 0xFF},
                      DeviceCase{"KeyboardHidesJoysticks", 2, 0x1F, 0x1F, true, 0xFF, 0xFE}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PortsFixture, Cia2PortsReadBackWhatWasWritten) {
    PressMatrixKey(m.input, 0x00);
    WriteMemory(m, 0xDD00, 0x97);
    WriteMemory(m, 0xDD01, 0x3C);
    WriteMemory(m, 0xDD03, 0x06);
    EXPECT_EQ(ReadMemory(m, 0xDD00), 0x97);
    EXPECT_EQ(ReadMemory(m, 0xDD01), 0x3C);
    EXPECT_EQ(ReadMemory(m, 0xDD03), 0x06);
}

}  // namespace
