#include "app/emulator.h"

#include "core/board.h"

Emulator::Emulator(HostServices& hostServices, AudioDevice& audioDevice) : host(hostServices), audio(audioDevice) {
    // The sound is heard while "Sound" is on and frames are paced.
    SoundOutput(machine).soundOn = &front.settings.soundOn;
    SoundOutput(machine).vsyncOn = &front.settings.vsyncOn;
}
