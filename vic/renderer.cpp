// Placeholder: the renderer is being written.
#include "vic/renderer.h"

void BuildPalette(uint32_t* palette) { for (int i = 0; i < 16; ++i) palette[i] = 0; }
uint8_t ReadVicMemory(const VicState&, const VicBus&, uint16_t) { return 0; }
void DrawCell(VicState&, VicBus&, int, int64_t, int, int, int) {}
void DrawBorder(VicState&, VicBus&, int64_t) {}
void FillPixels(VicBus&, int, int64_t, int, int) {}
