// The brick-out demonstration: a self-playing ball, paddle and brick wall on the low-resolution
// field of the program window, with the score on the last line.
#include "game/demo.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "app/placement.h"
#include "app/quit.h"
#include "events/event.h"
#include "platform/threads.h"
#include "text/cursor.h"
#include "text/font.h"
#include "text/glyphs.h"
#include "text/input.h"
#include "text/print.h"
#include "tools/convert.h"
#include "tools/sound.h"
#include "tools/tables.h"
#include "video/initwindow.h"
#include "video/lowres.h"
#include "video/memory.h"

// X counts the field's columns, 0 to 39, but Y counts thirds of a row, 0 to 119. Dividing by 3
// gives the row, so the ball can climb or fall by less than a row in a step.
int64_t BallX = 0;
int64_t BallY = 0;
int64_t StepX = 0;
int64_t StepY = 0;
int64_t NewX = 0;
int64_t NewY = 0;
int64_t BallRow = 0;
int64_t PaddleTop = 0;
int64_t OldPaddleTop = 0;
int64_t Score = 0;
int64_t Delay = 0;
// True from a paddle hit until the ball reaches the right edge; it decides how a brick turns the
// ball back.
bool FromPaddle = false;
bool Finished = false;

namespace {
constexpr int64_t kBackground = 2;
constexpr int64_t kBall = 15;
constexpr int64_t kPaddle = 13;
constexpr int64_t kScoreText = 15;
constexpr int64_t kQuestion = 12;
// A row across the wall is worth 1 + 2 + ... + 8 = 36 points, and 20 of them make 720.
constexpr int64_t kWholeWall = 720;  // 20 bricks in each column, 1 to 8 points per column

uint8_t P() { return t_ProgramWindow.load(); }

int64_t sign(int64_t v) { return (v > 0) - (v < 0); }

// Takes the oldest key event as the runtime's reader does; Escape ends the run.
void takeEvent() {
  if (!t_EventAvailable.load()) return;
  std::lock_guard<std::mutex> lock(t_EventQueueLock);
  t_EventAvailable = !t_EventQueue.empty();
  if (t_EventQueue.empty()) return;
  t_CurrentEvent = t_EventQueue.front();
  t_EventQueue.pop_front();
  t_EventAvailable = !t_EventQueue.empty();
  if (t_CurrentEvent.Value == 27) Finished = true;
}

void pause(int64_t milliseconds) {
  if (milliseconds < 1) return;
  double whole = 0;
  // Splits the time into whole seconds and a rest in nanoseconds: 1500 ms becomes 1 and 500000000.
  double fraction = std::modf(static_cast<double>(milliseconds) / 1000.0, &whole);
  platform::sleepFor(static_cast<int64_t>(whole), static_cast<int64_t>(fraction * 1000000000.0));
}
}  // namespace

void DrawPlayfield() {
  t_LoResOffset(P(), 0, 8);
  t_LoResMode(P(), 1);
  t_Color(P(), kBackground);
  for (int64_t x = 0; x <= 39; ++x)
    for (int64_t y = 0; y <= 39; ++y) t_Plot(P(), x, y);
  t_Color(P(), kScoreText);
  t_Vtab(P(), 25);
  // Blanks up to column 20 clear the digits a longer score of the run before left there.
  t_Print(P(), std::string("Punkte= 0") + std::string(11, ' '));
  t_Htab(P(), 21);
  t_Print(P(), std::string("Punkte pro Brick ->"));
  for (int64_t wallX = 20; wallX <= 34; wallX += 2) {
    t_Color(P(), kScoreText);
    // The text has 80 columns over the field's 40, so wall column 20 has its points label at text
    // column 41.
    t_Htab(P(), 2 * wallX + 1);
    t_Print(P(), inttobytes(wallX / 2 - 9));
    t_Color(P(), 12);
    for (int64_t y = 0; y <= 39; ++y) t_Plot(P(), wallX, y);
    t_Color(P(), 9);
    // Bricks are two rows high in alternating colours. The start is 0 for column 20 and 2 for
    // column 22, which shifts neighbouring columns by one brick.
    for (int64_t y = wallX % 4; y <= 39; y += 4) {
      t_Plot(P(), wallX, y);
      t_Plot(P(), wallX, y + 1);
    }
  }
}

void MovePaddle() {
  int64_t k = rnd(2);
  int64_t s = sign(StepY);
  // Puts the six-cell paddle around the ball's current row, moved by the random amount in the
  // ball's vertical direction. With BallY = 60, StepY above 0 and k = 1 this is 18 + 1 - 1 = 18,
  // so the paddle covers rows 18 to 23 and the ball is in row 20.
  PaddleTop = (BallY - 5) / 3 + s * k - 1;
  if (PaddleTop < 0) PaddleTop = 0;
  // From 34 the paddle's last cell is row 39, the bottom of the field.
  if (PaddleTop > 34) PaddleTop = 34;
  t_Color(P(), kPaddle);
  for (int64_t i = 0; i <= 5; ++i) t_Plot(P(), 0, PaddleTop + i);
  // Clear what is left of the old paddle on the side it moved away from.
  t_Color(P(), kBackground);
  if (PaddleTop >= OldPaddleTop) {
    for (int64_t y = 0; y <= PaddleTop - 1; ++y) t_Plot(P(), 0, y);
  } else {
    for (int64_t y = PaddleTop + 6; y <= 39; ++y) t_Plot(P(), 0, y);
  }
  OldPaddleTop = PaddleTop;
  // This wait sets the speed of the whole game, since DemoFrame has no other.
  pause(Delay);
}

// Advances the game by one step and returns true when the run is over. Collisions are read from
// the colours on the screen, so drawing and testing must keep their order.
bool DemoFrame() {
  takeEvent();

  NewY = BallY + StepY;
  if (NewY < 0 || NewY > 119) {
    StepY = -StepY;
    // The ball keeps its height for this step and moves the other way in the next.
    NewY = BallY;
    playclick();
  }

  NewX = BallX + StepX;
  if (NewX < 0) {
    // Missed by the paddle: nothing moves any more until Escape.
    for (int i = 0; i < 12; ++i) playclick();
    return Finished;
  }

  // The paddle must be drawn before t_Scrn looks at the ball's next cell, or a hit would be judged
  // by its old position.
  MovePaddle();
  BallRow = NewY / 3;

  if (NewX > 39) {
    playclick();
    NewX = BallX;
    FromPaddle = false;
    StepX = -StepX;
  } else if (t_Scrn(P(), NewX, BallRow) != kBackground) {
    if (NewX < 19) {
      StepX = 2;
      // The six paddle cells give -5, -3, -1, 1, 3 and 5 from top to bottom, so the ball leaves
      // steeper near the ends and is never level after a hit.
      StepY = (BallRow - PaddleTop) * 2 - 5;
      FromPaddle = true;
      playclick();
    } else {
      // With the reversal below, a ball that came from the paddle leaves any brick toward the
      // paddle, even if it was already moving left. After the right edge a brick simply reverses
      // it.
      if (FromPaddle) StepX = std::abs(StepX);
      // Rounds down to the brick's upper row: row 7 gives 6, and rows 6 and 7 are cleared.
      int64_t brickRow = BallRow - BallRow % 2;
      t_Color(P(), kBackground);
      t_Plot(P(), NewX, brickRow);
      t_Plot(P(), NewX, brickRow + 1);
      Score = Score + NewX / 2 - 9;
      t_Color(P(), kScoreText);
      t_Htab(P(), 9);
      t_Print(P(), inttobytes(Score));
      playclick();
      playclick();
      if (Score >= kWholeWall) Finished = true;
      StepX = -StepX;
    }
  }

  // The old cell is cleared before the new one is drawn, because both may be the same after a
  // bounce.
  t_Color(P(), kBackground);
  t_Plot(P(), BallX, BallY / 3);
  if (Finished) return true;
  t_Color(P(), kBall);
  t_Plot(P(), NewX, BallRow);
  BallX = NewX;
  BallY = NewY;
  return Finished;
}

void DemoStartRun() {
  Score = 0;
  DrawPlayfield();
  playclick();
  BallX = 19;
  BallY = rnd(119);
  t_Color(P(), kBackground);
  t_Plot(P(), BallX, BallY / 3);
  StepX = -1;
  StepY = rnd(4) - 2;
  FromPaddle = true;
}

// Sets up the window once, then repeats: ask for the delay, play a run, ask whether to go on. The
// loop has no exit of its own; any answer but yes calls t_QuitProgram.
void DemoMain() {
  t_InitWindow(0, 24, 80, 25, 16, "MenloBold 16x32.font");
  t_WindowCenter(0);
  t_WindowFront(0);
  t_Header(P(), "Kolvane", "© 2026 Die Kolvane-Entwickler");
  t_WindowFont(P(), t_LoadFontResource("MenloRegular 16x32.font"));
  t_TextLine(P());

  for (;;) {
    t_Vtab(P(), 3);
    t_Htab(P(), 1);
    t_ClearEndOfLine(P());
    std::string text = t_InputForm(P(), "Verzögerung in ms: ", "50", false, 2, 5);
    // A delay below 1 makes pause return at once, so the game runs without waiting.
    Delay = bytestoint(stringtobytes(text));
    t_Vtab(P(), 3);
    t_Htab(P(), 1);
    t_Print(P(), std::string("Drücken Sie [Esc] um die Vorführung zu beenden."));
    t_ClearEndOfLine(P());
    t_Htab(P(), 1);

    DemoStartRun();
    while (!DemoFrame()) {}

    t_Vtab(P(), 3);
    t_Htab(P(), 1);
    t_Color(P(), kQuestion);
    t_Print(P(), std::string("Wollen Sie noch einmal zuschauen (J/N) ? "));
    t_ClearEndOfLine(P());
    // DemoStartRun does not reset this, and a value left true would end the next run in its first
    // frame.
    Finished = false;
    if (t_GetYesNo(P(), 1, true) != 1) t_QuitProgram(0);
  }
}
