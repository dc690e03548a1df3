// Placeholder: the VIC-II is being written.
#include "vic/vic.h"

#include <cstring>

void VicReset(VicState& vic) { std::memset(&vic, 0, sizeof vic); vic.cycle = 1; }
uint8_t VicReadRegister(VicState&, VicBus&, unsigned) { return 0; }
void VicWriteRegister(VicState&, VicBus&, unsigned, uint8_t) {}
bool VicStep(VicState& vic, VicBus& bus) {
    if (vic.cycle == 1) {
        if (vic.rasterLine >= 311 || vic.rasterLine < 0) {
            if (bus.endFrame) bus.endFrame(bus.endFrameContext);
            vic.rasterLine = 0;
        } else {
            ++vic.rasterLine;
        }
    }
    if (vic.cycle == 65) vic.cycle = 0;
    ++vic.cycle;
    return true;
}
