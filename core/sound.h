// The SID's place in the machine: clocked when someone looks at it, and its
// output heard through the audio output's store.
//
// The machine step never clocks the SID itself: it only adds each
// instruction's cycles to what the chip is owed. The chip is brought up to
// date (CatchUpSid)
//   - when a program reads or writes one of its registers, before the access,
//     so that OSC3/ENV3 show the cycle they are read in and a write takes
//     effect at the cycle it is made;
//   - at every frame end while its sound is heard, so that the frame's
//     samples are stored before the application feeds them to the device
//     and paces (app/sound.h);
//   - at a frame end while silent, once it is owed more than a second, and
//     whenever the sound becomes heard, silently (SidCatchUp, which jumps
//     over quiet stretches);
//   - before a state is saved or loaded.
// While heard, its samples only go into the audio output's store: nothing
// here calls the device.
#pragma once

struct Machine;

// Sound and pacing on and a device open: the SID's output is heard.
bool SoundHeard(const Machine& m);

// Brings the SID up to the current instruction. While heard, the samples go
// into the store; should it be full (no frame end has taken them), the rest
// is caught up silently.
void CatchUpSid(Machine& m);

// Brings the SID up to date without a sound, and starts the audio output
// afresh: for the moment the sound becomes heard.
void CatchUpSilently(Machine& m);
