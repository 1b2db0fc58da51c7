// The brick-out demonstration program (filled in by the game's work).
#include "game/demo.h"

void DemoMain() {}
void DrawPlayfield() {}
void MovePaddle() {}
