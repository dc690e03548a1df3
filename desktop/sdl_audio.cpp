#include "desktop/sdl_audio.h"

#include <SDL2/SDL.h>

SdlAudio::~SdlAudio() { Close(); }

AudioOpenResult SdlAudio::Open() {
    Close();
    if (SDL_Init(SDL_INIT_AUDIO) < 0) return AudioOpenResult::InitFailed;
    initialised_ = true;
    SDL_AudioSpec wanted{};
    const bool own = AskedRate() == kAudioOwnRate;
    wanted.freq = own ? kAudioDefaultOwnRate : AskedRate();
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = kAudioDeviceBufferSamples;
    wanted.callback = nullptr;  // queued mode: the emulation pushes the samples
    wanted.userdata = nullptr;
    // The line board's rate: no changes allowed, SDL converts to whatever
    // the hardware wants. The device's own: the rate may change to the
    // hardware's (44,100 or 48,000 Hz as a rule), which the exact board's
    // resampler then makes.
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, own ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0);
    if (device_ == 0) {
        // Keep SDL's message for ErrorText: quitting the subsystem leaves it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialised_ = false;
        return AudioOpenResult::OpenFailed;
    }
    rate_ = own && obtained.freq > 0 ? obtained.freq : wanted.freq;
    // Playback starts whatever the sound switch says; with sound off nothing
    // is queued and the device plays silence.
    SDL_PauseAudioDevice(device_, 0);
    return AudioOpenResult::Ok;
}

void SdlAudio::Close() {
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 1);
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (initialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialised_ = false;
    }
}

void SdlAudio::SetPaused(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

int64_t SdlAudio::QueuedBytes() { return device_ != 0 ? SDL_GetQueuedAudioSize(device_) : 0; }

int SdlAudio::Queue(const int16_t* samples, int count) {
    if (count < 0) return -1;
    // Without an open device SDL refuses the id and says why.
    return SDL_QueueAudio(device_, samples, static_cast<uint32_t>(count) * sizeof(int16_t));
}

void SdlAudio::ClearQueue() {
    if (device_ != 0) SDL_ClearQueuedAudio(device_);
}

std::string SdlAudio::ErrorText() {
    const char* text = SDL_GetError();
    return text != nullptr ? std::string(text) : std::string();
}
