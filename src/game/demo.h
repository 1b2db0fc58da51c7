// The brick-out demonstration program that the application runs on its program thread.
#pragma once

void DemoMain();
void DrawPlayfield();
void MovePaddle();
