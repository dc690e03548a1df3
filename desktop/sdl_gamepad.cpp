#include "desktop/sdl_gamepad.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

namespace {

constexpr uint8_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kFire = 16;

uint8_t ReadController(SDL_GameController* controller) {
    auto button = [controller](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(controller, b) != 0;
    };
    const int x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    uint8_t bits = 0;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -kStickDeadZone) bits |= kUp;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > kStickDeadZone) bits |= kDown;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -kStickDeadZone) bits |= kLeft;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > kStickDeadZone) bits |= kRight;
    if (button(SDL_CONTROLLER_BUTTON_A)) bits |= kFire;
    return bits;
}

int32_t InstanceId(SDL_GameController* controller) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

}  // namespace

SdlGamepad::SdlGamepad() {
    // There is no SDL window: the controllers are read whichever window has
    // the focus (ours only reads them while it runs anyway).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    initialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Controllers plugged in already also arrive as "added" events; they are
    // opened here so that the very first frame reads them.
    if (!initialised_) return;
    std::string name;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i, name);
}

SdlGamepad::~SdlGamepad() {
    for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
    controllers_.clear();
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepad::Open(int deviceIndex, std::string& name) {
    if (!SDL_IsGameController(deviceIndex)) return false;
    const int32_t id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    const bool open = std::any_of(controllers_.begin(), controllers_.end(),
                                  [id](SDL_GameController* c) { return InstanceId(c) == id; });
    if (open) return false;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return false;
    controllers_.push_back(controller);
    const char* text = SDL_GameControllerName(controller);
    name = text != nullptr ? text : "game controller";
    return true;
}

bool SdlGamepad::Close(int32_t instanceId) {
    const auto it = std::find_if(controllers_.begin(), controllers_.end(),
                                 [instanceId](SDL_GameController* c) { return InstanceId(c) == instanceId; });
    if (it == controllers_.end()) return false;
    SDL_GameControllerClose(*it);
    controllers_.erase(it);
    return true;
}

GamepadState SdlGamepad::Poll() {
    GamepadState state;
    if (!initialised_) return state;
    // Every pending SDL event is taken, so that the stream of stick motion
    // events never fills SDL's queue; only plugging in and out matter here.
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_CONTROLLERDEVICEADDED) {
            std::string name;
            if (Open(event.cdevice.which, name)) state.message = "gamepad: " + name;
        } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
            if (Close(event.cdevice.which)) state.message = "gamepad removed";
        }
    }
    for (SDL_GameController* controller : controllers_) state.bits |= ReadController(controller);
    return state;
}
