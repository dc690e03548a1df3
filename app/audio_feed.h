// The audio device fed from what the SID made: at every frame end the
// application hands the audio output's stored buffers to the device and
// steers the sample period by the depth of the device's queue. Only the
// application calls the device.
#pragma once

#include <string>

#include "host/audio_device.h"

struct AudioOutput;

// Every stored buffer to the device, oldest first. A device that plays in
// real time and has run dry first gets back the latency it lost, as
// silence; one that holds more than 250 ms is cleared once. False when the
// device refused a buffer (AudioErrorText says why): that buffer and the ones
// after it stay stored for the next try.
bool FeedAudioDevice(AudioDevice& device, AudioOutput& out);

// Once a frame while sound is heard: the period follows the queue's depth.
void AdjustSamplePeriod(AudioDevice& device, AudioOutput& out);

// Opens the device for the output, which starts afresh; the SID's record
// learns of an open device from its owner (SoundDeviceOpened, core/board.h).
AudioOpenResult OpenAudio(AudioDevice& device, AudioOutput& out);
void CloseAudio(AudioDevice& device, AudioOutput& out);
std::string AudioErrorText(AudioDevice& device);
