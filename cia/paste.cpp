// Placeholder: the paste queue is being written.
#include "cia/input.h"

#include "core/machine.h"

void QueueKey(InputState&, uint16_t) {}
void PasteStep(InputState&, int64_t) {}
void PasteClipboard(Machine&) {}
