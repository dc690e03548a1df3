// Placeholder: the audio output is being written.
#include "sid/audio_output.h"

bool SidStep(SidState&, const SidTables&, AudioOutput&) { return true; }
AudioOpenResult OpenAudio(SidState&, AudioOutput& out) { return out.device->Open(); }
void CloseAudio(AudioOutput& out) { out.device->Close(); }
std::string AudioErrorText(AudioOutput& out) { return out.device->ErrorText(); }
