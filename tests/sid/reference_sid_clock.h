// The SID cycle and audio step as they were before they were tuned for
// speed: the oracle the fast ones are compared with.
#pragma once

#include <cstdint>

#include "sid/audio_output.h"
#include "sid/sid.h"

int16_t ReferenceSidClock(SidState& sid, const SidTables& tables);
bool ReferenceSidStep(SidState& sid, const SidTables& tables, AudioOutput& out);
