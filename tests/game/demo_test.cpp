// The game's pieces on window 0, driven directly: the playfield, the paddle and single frames.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>

#include "events/event.h"
#include "game/demo.h"
#include "support.h"
#include "text/cursor.h"
#include "tools/convert.h"
#include "video/area.h"
#include "video/initwindow.h"
#include "video/lowres.h"
#include "video/memory.h"

namespace {
constexpr uint8_t P = 0;

// The colour the playfield holds at (x, y) right after DrawPlayfield.
int64_t wallColour(int64_t x, int64_t y) {
  if (x < 20 || x > 34 || x % 2 == 1) return 2;
  int64_t brick = y / 2;
  bool firstIsOrange = x % 4 == 0;
  return (brick % 2 == 0) == firstIsOrange ? 9 : 12;
}

std::u32string screenLine(int64_t line) {
  std::u32string all = utf8toscalars(t_GetScreen(P, ""));
  return all.substr((line - 1) * 80, 80);
}

std::u32string u32(const std::string& s) { return utf8toscalars(s); }

class DemoPieces : public ::testing::Test {
 protected:
  void SetUp() override {
    t_InitWindow(P, 24, 80, 25, 16, "MenloBold 16x32.font");
    ASSERT_TRUE(t_MemoryReady.load());
    ASSERT_EQ(t_ProgramWindow.load(), P);
    DrawPlayfield();
    Finished = false;
    Score = 0;
    Delay = 0;
    OldPaddleTop = 0;
  }

  // The ball's state for one frame.
  void place(int64_t x, int64_t y, int64_t stepX, int64_t stepY, bool fromPaddle) {
    BallX = x;
    BallY = y;
    StepX = stepX;
    StepY = stepY;
    FromPaddle = fromPaddle;
    t_Color(P, 15);
    t_Plot(P, x, y / 3);
  }
};

TEST_F(DemoPieces, PlayfieldHasBackgroundAndAlternatingWall) {
  for (int64_t x = 0; x <= 39; ++x)
    for (int64_t y = 0; y <= 39; ++y) ASSERT_EQ(t_Scrn(P, x, y), wallColour(x, y)) << x << "," << y;
  // The wall's top bricks: orange in 20, 24, 28, 32, green in the others.
  EXPECT_EQ(t_Scrn(P, 20, 0), 9);
  EXPECT_EQ(t_Scrn(P, 22, 0), 12);
  EXPECT_EQ(t_Scrn(P, 22, 2), 9);
  EXPECT_EQ(t_Scrn(P, 34, 39), 9);
  // The field covers text lines 5 to 24 and nothing else.
  EXPECT_EQ(t_Scrn(P, 0, -1), 0);  // line 4 keeps the cleared window's colour
  EXPECT_EQ(t_Scrn(P, 40, 0), -1);
}

TEST_F(DemoPieces, ScoreLineShowsLabelsAndBrickValues) {
  std::u32string line = screenLine(25);
  EXPECT_EQ(line.substr(0, 9), u32("Punkte= 0"));
  EXPECT_EQ(line.substr(20, 19), u32("Punkte pro Brick ->"));
  for (int64_t wallX = 20; wallX <= 34; wallX += 2) {
    size_t column = 2 * wallX + 1;
    EXPECT_EQ(line[column - 1], U'0' + (wallX / 2 - 9)) << "column " << column;
    EXPECT_EQ(line[column], U' ');
  }
  EXPECT_EQ(line.substr(69), std::u32string(11, U' '));
  // The playfield's cells hold the half-block glyph.
  for (int64_t l = 5; l <= 24; ++l) EXPECT_EQ(screenLine(l), std::u32string(80, U'\3')) << "line " << l;
}

TEST_F(DemoPieces, PaddleTopUsesTruncatingDivisionAndStaysInTheField) {
  struct Case {
    int64_t ballY, stepY;
    std::set<int64_t> allowed;
  };
  // K is 0, 1 or 2 at random; (BallY - 5) / 3 truncates toward zero.
  const Case cases[] = {
      {4, 3, {0, 1}},  // -1 / 3 = 0: 0 + K - 1 gives -1 (held at 0), 0, 1
      {1, 3, {0}},     // -4 / 3 = -1: at most 0
      {0, -2, {0}},    // held at 0
      {60, 0, {17}},   // no sign, no random part: 55 / 3 - 1
      {60, -4, {15, 16, 17}},
      {119, 5, {34}},  // 38 + K - 1 is held at 34
      {110, 1, {34}},  // 35 + K - 1
      {100, 1, {30, 31, 32}},
  };
  for (const Case& c : cases) {
    std::set<int64_t> seen;
    for (int i = 0; i < 300; ++i) {
      BallY = c.ballY;
      StepY = c.stepY;
      MovePaddle();
      ASSERT_TRUE(c.allowed.count(PaddleTop)) << "BallY " << c.ballY << " gave " << PaddleTop;
      ASSERT_GE(PaddleTop, 0);
      ASSERT_LE(PaddleTop, 34);
      seen.insert(PaddleTop);
    }
    EXPECT_EQ(seen, c.allowed) << "BallY " << c.ballY;
  }
}

TEST_F(DemoPieces, PaddleClearsTheSideItMovedAwayFrom) {
  auto column0 = [] {
    std::string s;
    for (int64_t y = 0; y <= 39; ++y) s += t_Scrn(P, 0, y) == 13 ? 'P' : t_Scrn(P, 0, y) == 2 ? '.' : '?';
    return s;
  };
  StepY = 0;
  BallY = 5 + 3 * 11;  // PaddleTop 10
  MovePaddle();
  EXPECT_EQ(PaddleTop, 10);
  EXPECT_EQ(OldPaddleTop, 10);
  EXPECT_EQ(column0(), std::string(10, '.') + std::string(6, 'P') + std::string(24, '.'));

  BallY = 5 + 3 * 21;  // down to 20: rows above it are cleared
  MovePaddle();
  EXPECT_EQ(column0(), std::string(20, '.') + std::string(6, 'P') + std::string(14, '.'));

  // A block the clearing must not reach: below the new paddle when moving down.
  t_Color(P, 13);
  t_Plot(P, 0, 39);
  BallY = 5 + 3 * 23;
  MovePaddle();
  EXPECT_EQ(column0(), std::string(22, '.') + std::string(6, 'P') + std::string(11, '.') + "P");

  BallY = 5 + 3 * 6;  // up to 5: rows below it are cleared
  MovePaddle();
  EXPECT_EQ(column0(), std::string(5, '.') + std::string(6, 'P') + std::string(29, '.'));
}

// One frame of a ball in the open field: it moves by its steps; at the top or bottom it keeps
// its row and turns its vertical step; at the right edge it keeps its column and turns back.
TEST_F(DemoPieces, BallMovesBouncesAndTurnsAtTheRightEdge) {
  struct Ball {
    int64_t x, y, stepX, stepY;
    bool fromPaddle;
  };
  const struct Case {
    const char* what;
    Ball before, after;
  } cases[] = {
      {"inside", {19, 60, -1, 2, true}, {18, 62, -1, 2, true}},
      {"bottom", {10, 118, -1, 2, true}, {9, 118, -1, -2, true}},
      {"top", {10, 0, -1, -1, true}, {9, 0, -1, 1, true}},
      {"bottom, a long step", {10, 119, -1, 5, true}, {9, 119, -1, -5, true}},
      {"top, a long step", {10, 2, -1, -5, true}, {9, 2, -1, 5, true}},
      {"right edge", {38, 30, 2, 1, true}, {38, 31, -2, 1, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ball& b = c.before;
    const Ball& a = c.after;
    place(b.x, b.y, b.stepX, b.stepY, b.fromPaddle);
    EXPECT_FALSE(DemoFrame());
    EXPECT_EQ(BallX, a.x);
    EXPECT_EQ(BallY, a.y);
    EXPECT_EQ(StepX, a.stepX);
    EXPECT_EQ(StepY, a.stepY);
    EXPECT_EQ(FromPaddle, a.fromPaddle);
    EXPECT_EQ(t_Scrn(P, a.x, a.y / 3), 15);
    if (a.x != b.x || a.y / 3 != b.y / 3) {
      EXPECT_EQ(t_Scrn(P, b.x, b.y / 3), 2) << "the old place is cleared";
    }
    t_Color(P, 2);
    t_Plot(P, BallX, BallY / 3);
  }
}

TEST_F(DemoPieces, PaddleSendsTheBallBackByTheRowItMet) {
  // StepY 0 takes the random part out of the paddle: PaddleTop = 55 / 3 - 1 = 17.
  struct Case {
    int64_t ballY;
    int64_t expectedStepY;
  };
  for (Case c : {Case{60, (20 - 17) * 2 - 5}, Case{54, (18 - 15) * 2 - 5}}) {
    place(2, c.ballY, -2, 0, true);
    FromPaddle = false;
    EXPECT_FALSE(DemoFrame());
    EXPECT_EQ(StepX, 2);
    EXPECT_EQ(StepY, c.expectedStepY);
    EXPECT_TRUE(FromPaddle);
    // The ball stays in front of the paddle: it is drawn over the paddle's block.
    EXPECT_EQ(BallX, 0);
    EXPECT_EQ(t_Scrn(P, 2, c.ballY / 3), 2);
  }
}

// The ball meets the paddle at every height and speed (the top row only where the paddle is held
// at the field's edge): each of the six paddle rows, from the top, sends it off with its own step.
TEST_F(DemoPieces, EveryPaddleRowGivesItsOwnStep) {
  std::map<int64_t, std::set<int64_t>> stepsByRow;
  for (int round = 0; round < 3; ++round)
    for (int64_t y = 0; y <= 119; y += 1)
      for (int64_t stepY : {-5, -3, -2, -1, 1, 2, 3, 5}) {
        place(2, y, -2, stepY, true);
        EXPECT_FALSE(DemoFrame());
        if (StepX == 2) stepsByRow[BallRow - PaddleTop].insert(StepY);
        // Column 0 and the ball's start back to the background for the next try.
        t_Color(P, 2);
        for (int64_t row = 0; row <= 39; ++row) t_Plot(P, 0, row);
        t_Plot(P, 2, y / 3);
      }
  const std::map<int64_t, std::set<int64_t>> expected = {{0, {-5}}, {1, {-3}}, {2, {-1}}, {3, {1}}, {4, {3}}, {5, {5}}};
  EXPECT_EQ(stepsByRow, expected);
}

TEST_F(DemoPieces, BrickIsRemovedAndScored) {
  struct Case {
    int64_t fromX, stepX;
    bool fromPaddle;
    int64_t brickX, stepXAfter;
  };
  const Case cases[] = {
      {18, 2, true, 20, -2},  // sent by the paddle: back toward it
      {32, 2, true, 34, -2},
      {36, -2, false, 34, 2},  // after the right edge: reversed
      {36, -2, true, 34, -2},  // |StepX| then reversed
  };
  int64_t expectedScore = 0;
  int64_t y = 30;  // row 10: brick rows 10 and 11
  for (const Case& c : cases) {
    // Put a fresh brick back where the ball will strike.
    t_Color(P, 12);
    t_Plot(P, c.brickX, 10);
    t_Plot(P, c.brickX, 11);
    place(c.fromX, y, c.stepX, 1, c.fromPaddle);
    StepY = 0;
    EXPECT_FALSE(DemoFrame());
    expectedScore += c.brickX / 2 - 9;
    EXPECT_EQ(Score, expectedScore);
    EXPECT_EQ(StepX, c.stepXAfter);
    EXPECT_EQ(t_Scrn(P, c.brickX, 11), 2) << "the brick's lower row is gone";
    EXPECT_EQ(t_Scrn(P, c.brickX, 10), 15) << "the ball stands in the brick's place";
    EXPECT_EQ(t_Scrn(P, c.fromX, 10), 2);
    EXPECT_EQ(BallX, c.brickX);
    std::u32string line = screenLine(25);
    EXPECT_EQ(line.substr(0, 8), u32("Punkte= "));
    std::u32string digits = u32(bytestostring(inttobytes(Score)));
    EXPECT_EQ(line.substr(8, digits.size()), digits);
    // The score is printed on line 25 and the cursor stays there.
    t_Color(P, 2);
    t_Plot(P, c.brickX, 10);
  }
}

TEST_F(DemoPieces, LastBrickFinishesTheRunAndErasesTheBall) {
  Score = 719;
  place(18, 3, 2, 0, true);  // row 1: the brick of rows 0 and 1 in column 20
  EXPECT_TRUE(DemoFrame());
  EXPECT_TRUE(Finished);
  EXPECT_EQ(Score, 720);
  EXPECT_EQ(t_Scrn(P, 18, 1), 2);
  EXPECT_EQ(t_Scrn(P, 20, 0), 2);
  EXPECT_EQ(t_Scrn(P, 20, 1), 2);
  EXPECT_EQ(screenLine(25).substr(0, 11), u32("Punkte= 720"));
}

TEST_F(DemoPieces, MissedBallStaysStuckWithoutMovingAnything) {
  place(0, 60, -2, 3, true);
  // A paddle away from the ball, which a stuck frame must leave alone.
  t_Color(P, 13);
  for (int64_t y = 0; y < 6; ++y) t_Plot(P, 0, y);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(DemoFrame());
    EXPECT_EQ(BallX, 0);
    EXPECT_EQ(BallY, 60);
    EXPECT_EQ(StepX, -2);
    EXPECT_EQ(t_Scrn(P, 0, 20), 15);
    EXPECT_EQ(t_Scrn(P, 0, 0), 13);
    EXPECT_EQ(t_Scrn(P, 0, 5), 13);
  }
  // Only Escape ends it.
  t_Event escape;
  escape.Kind = 1;
  escape.Value = 27;
  t_AppendEvent(escape);
  EXPECT_TRUE(DemoFrame());
}

TEST_F(DemoPieces, EscapeIsTakenOneEventPerFrame) {
  t_Event key;
  key.Kind = 1;
  for (int64_t value : {65, 66, 27}) {
    key.Value = value;
    t_AppendEvent(key);
  }
  place(19, 60, -1, 0, true);
  EXPECT_FALSE(DemoFrame());
  EXPECT_EQ(t_CurrentEvent.Value, 65);
  EXPECT_FALSE(DemoFrame());
  EXPECT_EQ(t_CurrentEvent.Value, 66);
  EXPECT_TRUE(t_EventAvailable.load());
  int64_t column = BallX;
  EXPECT_TRUE(DemoFrame());
  EXPECT_FALSE(t_EventAvailable.load());
  // The rest of the frame ran: the ball was erased and not drawn again.
  EXPECT_EQ(t_Scrn(P, column, 20), 2);
  EXPECT_EQ(t_Scrn(P, column - 1, 20), 2);
  EXPECT_EQ(BallX, column);
}

// After a run that ended at 720 the next run's score line shows only its own score: nothing of
// the old digits stands behind it, up to the brick values' label in column 21.
TEST_F(DemoPieces, NextRunsScoreLineKeepsNothingOfTheLastOne) {
  Score = 719;
  place(18, 3, 2, 0, true);
  ASSERT_TRUE(DemoFrame());
  ASSERT_EQ(screenLine(25).substr(0, 20), u32("Punkte= 720         "));
  Finished = false;
  t_Htab(P, 1);  // where the main routine leaves the cursor before a run
  DemoStartRun();
  EXPECT_EQ(screenLine(25).substr(0, 39), u32("Punkte= 0           Punkte pro Brick ->"));
  // Three one-point bricks.
  for (int i = 0; i < 3; ++i) {
    place(18, 30 + 6 * i, 2, 0, true);
    EXPECT_FALSE(DemoFrame());
    t_Color(P, 2);
    t_Plot(P, BallX, BallY / 3);
  }
  EXPECT_EQ(Score, 3);
  EXPECT_EQ(screenLine(25).substr(0, 20), u32("Punkte= 3           "));
}

// The frame's pause is the typed delay, at least; that no delay takes longer than it should is
// measured by BM_PaddleMove in bench/game_bench.cpp.
TEST_F(DemoPieces, PaddleMovePausesForTheDelay) {
  struct Case {
    int64_t delay, atLeastMs;
  };
  for (const Case c : {Case{300, 295}, Case{120, 118}, Case{0, 0}, Case{-5, 0}}) {
    Delay = c.delay;
    BallY = 60;
    StepY = 0;
    const auto start = std::chrono::steady_clock::now();
    MovePaddle();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, c.atLeastMs) << "delay " << c.delay;
  }
}

TEST_F(DemoPieces, RunStartsAtColumn19TowardThePaddle) {
  Score = 55;
  OldPaddleTop = 23;
  DemoStartRun();
  EXPECT_EQ(OldPaddleTop, 23) << "the paddle's last place carries over to the next run";
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(BallX, 19);
  EXPECT_GE(BallY, 0);
  EXPECT_LE(BallY, 119);
  EXPECT_EQ(StepX, -1);
  EXPECT_GE(StepY, -2);
  EXPECT_LE(StepY, 2);
  EXPECT_TRUE(FromPaddle);
  EXPECT_EQ(t_Scrn(P, 19, BallY / 3), 2);
  EXPECT_FALSE(DemoFrame());
  EXPECT_EQ(BallX, 18);

  // Over many runs the start takes every step from -2 to 2 and rows from the whole field.
  std::set<int64_t> steps;
  int64_t lowest = 119, highest = 0;
  for (int i = 0; i < 300; ++i) {
    DemoStartRun();
    ASSERT_GE(BallY, 0);
    ASSERT_LE(BallY, 119);
    steps.insert(StepY);
    lowest = std::min(lowest, BallY);
    highest = std::max(highest, BallY);
  }
  EXPECT_EQ(steps, (std::set<int64_t>{-2, -1, 0, 1, 2}));
  EXPECT_LT(lowest, 10);
  EXPECT_GT(highest, 109);
}
}  // namespace
