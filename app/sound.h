// The sound's application side: the audio device opened at power-on and by
// the "Sound" switch, and fed at every frame end from the SID's store.
//
// Without an audio device the machine runs silent: no dialog holds the
// start; the "Sound" item is unchecked and the status bar says so (the
// audio library's reason with it the first time). Every
// power-on (Reset) and the "Sound" switch try the device again.
#pragma once

struct Emulator;

// Around a frame end's host work: before it, the frame's samples are made,
// fed to the device and the sample period adjusted (or a silent chip is
// caught up when owed too much); after it, a chip that has just become
// heard is caught up silently first. SidBeforeFrameEnd returns whether the
// sound was heard. A device that refuses samples raises the emulation error
// ("SID: " and the device's message).
bool SidBeforeFrameEnd(Emulator& e);
void SidAfterFrameEnd(Emulator& e, bool heardBefore);

// The power-on's audio part, after the cold start: closes and reopens the
// device. False when there is no device, with the note in the status bar;
// the machine then runs without sound.
bool OpenSound(Emulator& e);

// The "Sound" switch: on tries the device again if there is none.
void SetSound(Emulator& e, bool on);

// The status-bar note of a machine without an audio device.
inline constexpr const char* kNoAudioDeviceNote = "No audio device: sound off";
