// The brick-out demonstration program that the application runs on its program thread.
#pragma once
#include <cstdint>

void DemoMain();
void DrawPlayfield();
void MovePaddle();

// The pieces of one run, for tests and benchmarks on a program thread of their own:
// the set-up of a run after the delay prompt, and one frame (true when the run is finished).
void DemoStartRun();
bool DemoFrame();

// The game state; only the program thread touches it.
extern int64_t BallX, BallY, StepX, StepY, NewX, NewY, BallRow;
extern int64_t PaddleTop, OldPaddleTop, Score, Delay;
extern bool FromPaddle, Finished;
