// Where the desktop host reads game controllers from, once per frame. The
// SDL implementation lives beside the audio device; the Qt host only asks.
#pragma once

#include "host/host_services.h"

class GamepadSource {
public:
    virtual ~GamepadSource() = default;
    virtual GamepadState Poll() = 0;
};
