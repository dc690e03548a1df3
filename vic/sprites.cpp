// Placeholder: the sprite pass is being written.
#include "vic/renderer.h"

void SpritePass(VicState&, VicBus&, int64_t) {}
void TestSpriteCollision(VicState&, int, int) {}
