// The runner's silent host: a ScriptedHost on a manual clock, so pacing
// advances the clock instead of waiting, that copies the presented picture
// only while asked to. Copying 403 x 284 pixels every frame would cost more
// than the rest of the frame end.
#pragma once

#include "frontend/scripted_host.h"

class HeadlessHost : public ScriptedHost {
public:
    bool keepPicture = false;

    HeadlessHost() { manualClock = true; }

    bool PresentScreen(const uint32_t* firstPixel, int strideInPixels) override {
        if (keepPicture) return ScriptedHost::PresentScreen(firstPixel, strideInPixels);
        ++presentCount;
        return true;
    }
};
