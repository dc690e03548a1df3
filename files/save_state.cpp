// Placeholder: save states are being written.
#include "files/save_state.h"

#include "core/machine.h"

std::size_t SaveState(Machine&, const std::string&) { return 0; }
std::size_t LoadState(Machine&, const std::string&) { return 0; }
void SaveStateCommand(Machine&) {}
void LoadStateCommand(Machine&) {}
