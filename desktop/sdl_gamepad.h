// Game controllers through SDL2's game-controller API: every controller
// plugged in, before the start or later, plays the joystick. The d-pad and
// the left stick (past a dead zone) give the directions, the south face
// button (A on an Xbox pad, cross on a PlayStation pad) fires; several
// controllers add up. Only SDL's game-controller subsystem is used, and its
// events are read only here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/gamepad_source.h"

struct _SDL_GameController;

// The left stick's dead zone, of 32767 full travel.
constexpr int kStickDeadZone = 10000;

class SdlGamepad : public GamepadSource {
public:
    SdlGamepad();  // without SDL's game-controller support, no controller ever shows up
    ~SdlGamepad() override;
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    bool Available() const { return initialised_; }
    int ControllerCount() const { return static_cast<int>(controllers_.size()); }

    // Takes SDL's pending events (hot-plug among them) and reads the
    // controllers' buttons and sticks.
    GamepadState Poll() override;

private:
    // True (with its name) when the controller was opened now; false when it
    // is no game controller, can't be opened or was open already.
    bool Open(int deviceIndex, std::string& name);
    bool Close(int32_t instanceId);

    std::vector<_SDL_GameController*> controllers_;
    bool initialised_ = false;
};
