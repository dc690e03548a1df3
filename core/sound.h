// The SID's place in the machine: clocked when someone looks at it, heard
// through the audio output, and the audio device opened at power-on and by
// the "Sound" switch.
//
// The machine step never clocks the SID itself: it only adds each
// instruction's cycles to what the chip is owed. The chip is brought up to
// date (CatchUpSid)
//   - when a program reads or writes one of its registers, before the access,
//     so that OSC3/ENV3 show the cycle they are read in and a write takes
//     effect at the cycle it is made;
//   - at every frame end while its sound is heard (sound and pacing on and a
//     device open), through the audio output (SidHear), so the frame's
//     samples are queued before the pacing sleep;
//   - at a frame end while silent, once it is owed more than a second, and
//     whenever the sound becomes heard, silently (SidCatchUp, which jumps
//     over quiet stretches);
//   - before a state is saved or loaded.
// Catching up inside a frame end takes the chip to the end of the current
// instruction, a few cycles ahead of the VIC-II: nothing can tell.
//
// Without an audio device the machine runs silent: the failure is shown
// once, the "Sound" item is unchecked and the status bar says why. Every
// power-on (Reset) and the "Sound" switch try the device again.
#pragma once

struct Machine;

// Sound and pacing on and a device open: the SID's output is heard.
bool SoundHeard(const Machine& m);

// Brings the SID up to the current instruction. While heard, the samples go
// to the device; a queueing failure raises the emulation error ("SID: " and
// the device's message) and the rest is caught up silently.
void CatchUpSid(Machine& m);

// Around a frame end's host work: before it, the frame's samples are made
// and the sample period adjusted (or a silent chip is caught up when owed
// too much); after it, a chip that has just become heard is caught up
// silently first. SidBeforeFrameEnd returns whether the sound was heard.
bool SidBeforeFrameEnd(Machine& m);
void SidAfterFrameEnd(Machine& m, bool heardBefore);

// The power-on's audio part, after SidReset: closes and reopens the device.
// False when there is no device; the machine then runs without sound.
bool OpenSound(Machine& m);

// The "Sound" switch: on tries the device again if there is none.
void SetSound(Machine& m, bool on);

// The status-bar note of a machine without an audio device.
inline constexpr const char* kNoAudioDeviceNote = "No audio device: sound off";
