// Placeholder: the frame end is being written.
#include <algorithm>

#include "core/machine.h"
#include "frontend/frontend.h"

void EndFrame(Machine& m) {
    ++m.front.framesEnded;
    m.host.PresentScreen(m.video.frameBuffer + kFirstVisiblePixel, kFrameWidth);
    std::fill(std::begin(m.video.frameBuffer), std::end(m.video.frameBuffer), 0u);
    HandleEvents(m);
}
void PaceFrame(Machine&) {}
