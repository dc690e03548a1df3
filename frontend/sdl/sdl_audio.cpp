// Placeholder: the SDL audio device is being written.
#include "frontend/sdl/sdl_audio.h"

SdlAudio::~SdlAudio() = default;
AudioOpenResult SdlAudio::Open() { return AudioOpenResult::OpenFailed; }
void SdlAudio::Close() {}
void SdlAudio::SetPaused(bool) {}
int64_t SdlAudio::QueuedBytes() { return 0; }
int SdlAudio::Queue(const int16_t*, int) { return -1; }
std::string SdlAudio::ErrorText() { return {}; }
