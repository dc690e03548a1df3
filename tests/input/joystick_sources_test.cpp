// The two joystick sources of a port, the keyboard joystick and the game
// controller: the port sees the lines either one holds, and one letting go
// does not release what the other holds.
#include <gtest/gtest.h>

#include "input/input.h"

namespace {

constexpr uint8_t kUp = 1, kLeft = 4, kFire = 16;

struct JoystickSources : ::testing::Test {
    JoystickSources() { ResetInputState(input); }
    InputState input;
};

}  // namespace

TEST_F(JoystickSources, PortSeesEitherSource) {
    SetJoystickBit(input, 1, kUp);
    SetPadJoystick(input, 1, kUp | kFire);
    EXPECT_EQ(input.matrix.joystickBits[1], kUp | kFire);
    ClearJoystickBit(input, 1, kUp);
    EXPECT_EQ(input.matrix.joystickBits[1], kUp | kFire) << "the pad still holds up";
    SetPadJoystick(input, 1, 0);
    EXPECT_EQ(input.matrix.joystickBits[1], 0);

    SetPadJoystick(input, 1, kLeft);
    SetJoystickBit(input, 1, kFire);
    ClearJoystickBit(input, 1, kFire);
    EXPECT_EQ(input.matrix.joystickBits[1], kLeft) << "a key's release leaves the pad's bits";
}

TEST_F(JoystickSources, OnlyAPadChangeSelectsTheJoystick) {
    SetPadJoystick(input, 1, kFire);
    EXPECT_EQ(input.matrix.activeDevice, kInputJoystickPort2);
    PressMatrixKey(input, 18);
    SetPadJoystick(input, 1, kFire);  // held, unchanged: typing goes on
    EXPECT_EQ(input.matrix.activeDevice, kInputKeyboard);
    SetPadJoystick(input, 1, 0);
    EXPECT_EQ(input.matrix.activeDevice, kInputJoystickPort2);
}

TEST_F(JoystickSources, PadFollowsThePortAndKeepsTheKeysBitsOnTheOldOne) {
    SetJoystickBit(input, 1, kUp);
    SetPadJoystick(input, 1, kFire);
    SetPadJoystick(input, 0, kFire);
    EXPECT_EQ(input.matrix.joystickBits[0], kFire);
    EXPECT_EQ(input.matrix.joystickBits[1], kUp);
    EXPECT_EQ(input.matrix.activeDevice, kInputJoystickPort1);

    // Bits beyond the five lines are no lines; the port folds onto 0 and 1.
    SetPadJoystick(input, 2, 0xFF);
    EXPECT_EQ(input.matrix.joystickBits[0], 0x1F);

    ResetInputState(input);
    EXPECT_EQ(input.matrix.joystickBits[0], 0);
    SetJoystickBit(input, 0, kUp);
    ClearJoystickBit(input, 0, kUp);
    EXPECT_EQ(input.matrix.joystickBits[0], 0) << "the reset forgot the pad's bits";
}
