// Game controllers through SDL, with SDL's virtual controller standing in
// for a real one (its buttons and axes are numbered as SDL's own: A is
// button 0, the d-pad buttons 11-14, the left stick axes 0 and 1).
#include <SDL2/SDL.h>

#include "app/app.h"
#include "core/driver.h"
#include "desktop/sdl_gamepad.h"
#include "input/input.h"
#include "tests/desktop/qt_fixture.h"

namespace {

// One bit per joystick line, set while the line is pressed, so held directions and fire combine by
// OR: up with fire is 1 | 16 = 17.
constexpr uint8_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kFire = 16;

// A virtual game controller, plugged in while it lives. SDL's joystick
// subsystem is held for it, so it can be plugged in before any SdlGamepad
// exists.
class VirtualPad {
public:
    // Any step may fail, and then joystick_ stays null, which Plugged() reports. The hint has to
    // come before the subsystem starts, or SDL may already have installed its own signal handlers.
    VirtualPad() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        initialised_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        if (!initialised_) return;
        // With the full axis and button counts, SDL's controller enum values serve directly as the
        // virtual device's indexes.
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() {
        // The device has to go while the subsystem still runs. SDL counts its initialisations, so
        // only a successful one is paired with a quit.
        Unplug();
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    // A copy would close the same joystick and quit the subsystem a second time.
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Plugged() const { return joystick_ != nullptr; }
    // Needs an open joystick. SDL applies the new state at its next joystick update, so the tests
    // run a frame before they read the port.
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis axis, int16_t value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void Unplug() {
        // Makes a second call harmless, as when the destructor follows an explicit Unplug().
        if (joystick_ == nullptr) return;
        // The instance ID is read before the close makes the handle invalid. Detaching takes a
        // device index, which can shift as devices come and go, so the loop finds the current one
        // by this ID.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }

private:
    bool initialised_ = false;
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class QtGamepad : public QtHostTest {
protected:
    void Frame() { HandleEvents(m); }
    // Index 1 is port 2 and index 0 is port 1.
    uint8_t Port2() const { return m.machine.input.matrix.joystickBits[1]; }
};

}  // namespace

TEST_F(QtGamepad, ControllerPluggedInBeforeTheStartPlaysTheJoystick) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    SdlGamepad gamepad;
    ASSERT_TRUE(gamepad.Available()) << SDL_GetError();
    EXPECT_EQ(gamepad.ControllerCount(), 1);
    host.SetGamepad(&gamepad);
    Open();
    ASSERT_TRUE(PowerOn(m));

    // The moves are plain function pointers, so their lambdas capture nothing and get the pad as
    // an argument.
    struct Step {
        const char* what;
        void (*move)(VirtualPad&);
        uint8_t bits;
    };
    // The steps build on each other: whatever one leaves pressed or tilted stays so until a later
    // one changes it. The order therefore matters.
    const Step steps[] = {
        {"d-pad up", [](VirtualPad& p) { p.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true); }, kUp},
        {"and south button", [](VirtualPad& p) { p.Button(SDL_CONTROLLER_BUTTON_A, true); }, kUp | kFire},
        {"other buttons don't fire",
         [](VirtualPad& p) {
             p.Button(SDL_CONTROLLER_BUTTON_A, false);
             p.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
             // B and X stay down for the rest of the test, so the later steps also show that they
             // add no bits.
             p.Button(SDL_CONTROLLER_BUTTON_B, true);
             p.Button(SDL_CONTROLLER_BUTTON_X, true);
         },
         0},
        {"d-pad down right",
         [](VirtualPad& p) {
             p.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
             p.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
         },
         kDown | kRight},
        {"stick inside the dead zone",
         [](VirtualPad& p) {
             p.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
             p.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
             // A value exactly at the limit still counts as centred, on either side of zero.
             p.Axis(SDL_CONTROLLER_AXIS_LEFTX, -kStickDeadZone);
             p.Axis(SDL_CONTROLLER_AXIS_LEFTY, kStickDeadZone);
         },
         0},
        {"stick past it, left and down",
         [](VirtualPad& p) {
             // One unit beyond the limit is enough. Negative X is left and positive Y is down.
             p.Axis(SDL_CONTROLLER_AXIS_LEFTX, -kStickDeadZone - 1);
             p.Axis(SDL_CONTROLLER_AXIS_LEFTY, kStickDeadZone + 1);
         },
         kLeft | kDown},
        {"stick right and up",
         [](VirtualPad& p) {
             // Both ends of the 16-bit range; -32768 has no positive counterpart in int16_t.
             p.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
             p.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
         },
         kRight | kUp},
        {"right stick moves nothing",
         [](VirtualPad& p) {
             // The left stick is centred first, since its right and up would otherwise still be
             // held and hide what the right stick does.
             p.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
             p.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
             p.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
         },
         0},
    };
    for (const Step& step : steps) {
        step.move(pad);
        Frame();
        EXPECT_EQ(Port2(), step.bits) << step.what;
        // The port not chosen has to stay silent at each step.
        EXPECT_EQ(m.machine.input.matrix.joystickBits[0], 0) << step.what;
    }
    // CIA1 port A shows the port-2 joystick low-active.
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_EQ(m.machine.input.matrix.activeDevice, kInputJoystickPort2);

    // Joystick port 1 chosen: the controller follows.
    host.MenuAction(kMenuJoystickPort1)->trigger();
    Frame();
    Frame();
    // A has been down since before the switch, so fire moves to port 1 without a new press, and
    // port 2 must not keep it.
    EXPECT_EQ(m.machine.input.matrix.joystickBits[0], kFire);
    EXPECT_EQ(Port2(), 0);
}

TEST_F(QtGamepad, ControllerPluggedInLaterIsTakenAndItsLeavingReleasesTheLines) {
    SdlGamepad gamepad;
    ASSERT_TRUE(gamepad.Available()) << SDL_GetError();
    host.SetGamepad(&gamepad);
    Open();
    ASSERT_TRUE(PowerOn(m));
    m.front.settings.joystickKeys[0] = 200;  // cursor up is the keyboard joystick's up
    m.front.settings.joystickKeysOn = 1;
    Frame();
    EXPECT_EQ(Port2(), 0);

    // Held by pointer so that the test can unplug it midway with reset().
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->Plugged()) << SDL_GetError();
    Frame();
    EXPECT_EQ(gamepad.ControllerCount(), 1);
    EXPECT_EQ(Field(0).text().toStdString(), "gamepad: Virtual Controller");

    // The keyboard joystick and the controller together.
    pad->Button(SDL_CONTROLLER_BUTTON_A, true);
    SendKey(QEvent::KeyPress, Qt::Key_Up);
    Frame();
    Frame();
    // The two sources are merged: up from the key (1) and fire from the pad (16) give 17.
    EXPECT_EQ(Port2(), kUp | kFire);
    SendKey(QEvent::KeyRelease, Qt::Key_Up);
    Frame();
    EXPECT_EQ(Port2(), kFire) << "the key's release leaves the controller's fire";

    pad->Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    Frame();
    EXPECT_EQ(Port2(), kLeft | kFire);
    // No button is released first, so the removal itself has to clear left and fire, 4 | 16 = 20,
    // from the port.
    pad.reset();  // pulled out with its buttons down
    Frame();
    EXPECT_EQ(gamepad.ControllerCount(), 0);
    EXPECT_EQ(Field(0).text().toStdString(), "gamepad removed");
    EXPECT_EQ(Port2(), 0);
}
