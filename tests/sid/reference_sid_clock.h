// The SID cycle as it was before it was tuned for speed: the oracle the
// fast one, and the silent catch-up, are compared with.
#pragma once

#include <cstdint>

#include "sid/sid.h"

int16_t ReferenceSidClock(SidState& sid, const SidTables& tables);
