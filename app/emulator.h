// What owns a machine: the emulated board (core/machine.h) and, beside it,
// what the application runs it with: the host's services and audio device,
// the settings switches and the front end's state between frames, and the
// host's side of the keyboard (its keys' states, the key maps, the paste
// queue) that feeds the machine's input matrix. Every
// command of the application takes this; what lies below it (the board, the
// chips, the media services, the file formats) is given only the Machine,
// which holds no host, so it can't call up.
//
// Emulators are about 1.2 MB (mostly the machine): they live on the heap.
#pragma once

#include "app/front_end.h"
#include "core/machine.h"
#include "host/audio_device.h"
#include "host/host_services.h"
#include "input/input.h"

struct Emulator {
    Emulator(HostServices& hostServices, AudioDevice& audioDevice);
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    Machine machine;
    FrontEndState front;
    HostKeyboard keyboard;
    HostServices& host;
    AudioDevice& audio;
};
