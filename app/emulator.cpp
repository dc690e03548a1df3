#include "app/emulator.h"

Emulator::Emulator(HostServices& hostServices, AudioDevice& audioDevice) : host(hostServices), audio(audioDevice) {
    // The sound is heard while "Sound" is on and frames are paced.
    machine.audioOutput.soundOn = &front.settings.soundOn;
    machine.audioOutput.vsyncOn = &front.settings.vsyncOn;
}
