// The whole application in-process: the real launch, the program thread running the game,
// keys sent to window 0's view, and the screen read back through the runtime.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "app/placement.h"
#include "events/event.h"
#include "game/demo.h"
#include "game_support.h"
#include "platform/runtime_lock.h"
#include "platform/sound.h"
#include "support.h"
#include "video/memory.h"

using namespace game;

namespace {
const std::string kCopyright = "© 2026 Die Kolvane-Entwickler";
const char* const kGolden = KOLVANE_SOURCE_DIR "/tests/game/golden/start-screen.png";

// Bricks of one wall column still standing, from the playfield.
int64_t bricksLeft(int64_t wallX) {
  int64_t n = 0;
  for (int64_t y = 0; y <= 38; y += 2) n += block(wallX, y) != 2;
  return n;
}

int64_t scoreFromWall() {
  int64_t score = 0;
  for (int64_t wallX = 20; wallX <= 34; wallX += 2) score += (20 - bricksLeft(wallX)) * (wallX / 2 - 9);
  return score;
}

// The score as line 25 shows it; -1 when the line does not hold one.
int64_t shownScore() {
  std::u32string l = line(25);
  if (l.substr(0, 8) != u32("Punkte= ")) return -1;
  int64_t value = 0;
  size_t i = 8;
  for (; i < l.size() && l[i] >= U'0' && l[i] <= U'9'; ++i) value = value * 10 + (l[i] - U'0');
  return i == 8 ? -1 : value;
}

// The columns of the field's blocks that have the ball's colour.
std::vector<int64_t> ballColumns() {
  t_RuntimeGuard guard;  // one consistent look at the field
  std::vector<int64_t> found;
  for (int64_t x = 0; x <= 39; ++x)
    for (int64_t y = 0; y <= 39; ++y)
      if (block(x, y) == 15) found.push_back(x);
  return found;
}

std::vector<int64_t> paddleRows() {
  t_RuntimeGuard guard;
  std::vector<int64_t> rows;
  for (int64_t y = 0; y <= 39; ++y)
    if (block(0, y) == 13) rows.push_back(y);
  return rows;
}

class Game : public ::testing::Test {
 protected:
  void SetUp() override {
    launch();
    ASSERT_TRUE(waitForLine(3, prompt("50"))) << "no delay prompt";
    ASSERT_TRUE(test::pumpUntil([] { return cursorLevel() >= 1; })) << "the input does not wait for a key";
  }
  void TearDown() override { EXPECT_TRUE(endProgram(out)); }

  // Types the delay and waits for the run to begin. A test that ends the run with Escape types a
  // delay of at least 1: at 0 the run may have ended by itself, and the Escape would answer the
  // question instead.
  void startRun(const std::string& keys) {
    type(keys);
    pressReturn();
    ASSERT_TRUE(waitForRunStart());
    ASSERT_TRUE(test::pumpUntil([] { return shownScore() >= 0; }));
  }
  void replaceDelay(const std::string& text) {
    pressBackspace();
    pressBackspace();
    startRun(text);
  }

  test::OutputCapture out;
};

TEST_F(Game, LaunchLinesComeInOrder) {
  std::vector<std::string> lines = out.lines();
  auto at = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
  // The program thread starts after "Program: Start." and runs beside the rest of the launch.
  const char* order[] = {"applicationWillFinishLaunching: Called.", "applicationDidFinishLaunching: Start.",
                         "Program: Start.", "t_InitWindow: GraphicWindow #0 Start.",
                         "t_InitWindow: GraphicWindow #0 End."};
  for (size_t i = 0; i < std::size(order); ++i) {
    ASSERT_LT(at(order[i]), static_cast<long>(lines.size())) << order[i];
    if (i > 0) {
      EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
    }
  }
  EXPECT_LT(at("Program: Start."), at("applicationDidFinishLaunching: End."));
  EXPECT_EQ(t_ProgramWindow.load(), 0);
}

TEST_F(Game, StartScreenShowsHeaderRuleAndPrompt) {
  std::u32string header = line(1);
  EXPECT_EQ(header.substr(0, 7), u32("Kolvane"));
  std::u32string copyright = u32(kCopyright);
  EXPECT_EQ(header.substr(80 - copyright.size()), copyright) << "the copyright line ends in column 80";
  EXPECT_EQ(header.substr(7, 80 - 7 - copyright.size()), std::u32string(80 - 7 - copyright.size(), U' '));
  EXPECT_EQ(line(2), std::u32string(80, char32_t(156)));
  EXPECT_EQ(trimmedLine(3), u32(prompt("50")));
  for (int64_t l = 4; l <= 25; ++l) EXPECT_EQ(trimmedLine(l), U"") << "line " << l;
  // The prompt in the window's first colour; the cursor stands inverted after the preset.
  EXPECT_EQ(cellColour(1, 3), 0xC0);
  EXPECT_EQ(cellColour(21, 3), 0xC0);
  EXPECT_EQ(cellColour(22, 3), 0x0C);

  QImage shown = picture();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.width(), 1280);
  EXPECT_EQ(shown.height(), 800);
  if (std::getenv("KOLVANE_UPDATE_GOLDEN")) {
    QDir().mkpath(QFileInfo(kGolden).path());
    ASSERT_TRUE(shown.save(kGolden, "PNG"));
    GTEST_SKIP() << "wrote " << kGolden;
  }
  QImage golden(kGolden);
  ASSERT_FALSE(golden.isNull()) << "missing " << kGolden << " (KOLVANE_UPDATE_GOLDEN=1 writes it)";
  golden = golden.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(golden.size(), shown.size());
  int64_t differing = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != golden.pixel(x, y)) {
        if (differing++ == 0) first = QPoint(x, y);
      }
  EXPECT_EQ(differing, 0) << "first difference at " << first.x() << "," << first.y();
}

TEST_F(Game, DelayTextTableGivesThePause) {
  // Five characters at most: the preset and three more digits; the fourth is refused.
  type("1234");
  ASSERT_TRUE(waitForLine(3, prompt("50123")));
  for (int i = 0; i < 5; ++i) pressBackspace();
  ASSERT_TRUE(waitForLine(3, prompt("")));
  type("x-7");  // letters are refused; a minus only at the start
  ASSERT_TRUE(waitForLine(3, prompt("-7")));
  startRun("");
  // The program wrote Delay before the line above, which the test read under the runtime lock.
  EXPECT_EQ(Delay, -7);
}

TEST_F(Game, ZeroTypedOverThePreset) {
  replaceDelay("0");
  EXPECT_EQ(Delay, 0);
  EXPECT_EQ(cellColour(1, 3), 0xC0);
}

TEST_F(Game, EmptyDelayGivesNoPause) {
  pressBackspace();
  pressBackspace();
  ASSERT_TRUE(waitForLine(3, prompt("")));
  startRun("");
  EXPECT_EQ(Delay, 0);
}

TEST_F(Game, PresetIsTakenWithReturn) {
  startRun("");
  EXPECT_EQ(Delay, 50);
}

TEST_F(Game, PlayfieldIsLaidOut) {
  // A long pause keeps the ball away from the wall while the test looks.
  replaceDelay("500");
  // The first frame's paddle comes after the whole field.
  ASSERT_TRUE(test::pumpUntil([] { return paddleRows().size() >= 6; }));
  t_RuntimeGuard guard;
  for (int64_t x = 1; x <= 39; ++x)
    for (int64_t y = 0; y <= 39; ++y) {
      int64_t b = block(x, y);
      if (b == 15) {
        EXPECT_LT(x, 20) << "the ball starts left of the wall";
        continue;
      }
      int64_t expected = 2;
      if (x >= 20 && x <= 34 && x % 2 == 0) expected = ((y / 2) % 2 == 0) == (x % 4 == 0) ? 9 : 12;
      ASSERT_EQ(b, expected) << x << "," << y;
    }
  EXPECT_LE(ballColumns().size(), 1u);
  std::vector<int64_t> paddle = paddleRows();
  ASSERT_GE(paddle.size(), 6u);
  std::u32string score = line(25);
  EXPECT_EQ(score.substr(0, 9), u32("Punkte= 0"));
  EXPECT_EQ(score.substr(20, 19), u32("Punkte pro Brick ->"));
  for (int64_t wallX = 20; wallX <= 34; wallX += 2) EXPECT_EQ(score[2 * wallX], U'0' + (wallX / 2 - 9));
  EXPECT_EQ(cellColour(1, 25) >> 4, 15);
  EXPECT_EQ(cellColour(41, 25) >> 4, 15);
  EXPECT_EQ(trimmedLine(4), U"");
}

TEST_F(Game, BallPaddleAndScoreFollowTheRules) {
  replaceDelay("1");
  ASSERT_TRUE(test::pumpUntil([] { return paddleRows().size() >= 6; }));
  std::set<int64_t> columnsAfterContact;
  int64_t lastScore = 0;
  std::set<int64_t> steps;
  bool sawScore = test::pumpUntil(
      [&] {
        int64_t score = shownScore();
        std::vector<int64_t> ball = ballColumns();
        EXPECT_LE(ball.size(), 1u);
        std::vector<int64_t> paddle = paddleRows();
        // Six rows, one of them perhaps taken by the ball or erased behind it.
        EXPECT_GE(paddle.size(), 5u);
        for (int64_t row : paddle) EXPECT_TRUE(row >= 0 && row <= 39);
        // A brick is only struck after the paddle has sent the ball: from then on even columns.
        if (score > 0)
          for (int64_t x : ball) columnsAfterContact.insert(x);
        if (score >= 0 && score != lastScore) {
          EXPECT_GT(score, lastScore);
          steps.insert(score - lastScore);
          lastScore = score;
        }
        return score >= 40 && columnsAfterContact.size() >= 5;
      },
      60000);
  ASSERT_TRUE(sawScore) << "score " << lastScore;
  for (int64_t x : columnsAfterContact) EXPECT_EQ(x % 2, 0) << "ball in column " << x;

  pressEscape();
  ASSERT_TRUE(waitForLine(3, kQuestion));
  // At rest: the score equals the values of the bricks gone, and the paddle is six rows
  // (one fewer when the ball was erased in front of it).
  EXPECT_EQ(shownScore(), scoreFromWall());
  std::vector<int64_t> paddle = paddleRows();
  ASSERT_GE(paddle.size(), 5u);
  ASSERT_LE(paddle.size(), 6u);
  EXPECT_LE(paddle.back() - paddle.front(), 5);
  EXPECT_LE(paddle.front(), 34);
}

TEST_F(Game, EscapeEndsTheRunWithTheQuestion) {
  replaceDelay("20");
  ASSERT_TRUE(test::pumpUntil([] { return ballColumns().size() == 1; }));
  pressEscape();
  ASSERT_TRUE(waitForLine(3, kQuestion));
  EXPECT_TRUE(ballColumns().empty()) << "the ball is erased";
  for (int64_t column = 1; column <= 41; ++column) EXPECT_EQ(cellColour(column, 3) >> 4, 12) << column;
  // The playfield and the score stay.
  EXPECT_EQ(shownScore(), scoreFromWall());
  EXPECT_GE(paddleRows().size(), 5u);
}

TEST_F(Game, OtherKeysDuringARunOnlyTakeFrames) {
  replaceDelay("5");
  type("abcJN ");
  test::pump(300);
  EXPECT_EQ(trimmedLine(3), u32(kRunning)) << "the run goes on";
  // The ball is out of sight in the pause of a frame after it met the paddle (the paddle's
  // column is drawn again before the ball), so it is waited for.
  EXPECT_TRUE(test::pumpUntil([] { return !ballColumns().empty(); }, 2000));
  pressEscape();
  ASSERT_TRUE(waitForLine(3, kQuestion));
}

TEST_F(Game, YesStartsANewRunWithThePreset) {
  struct Answer {
    const char* keys;
    bool enter;
  };
  // J, j, Y, y, Return and Space all answer yes.
  const Answer answers[] = {{"J", false}, {"j", false}, {"Y", false}, {"y", false}, {"", true}, {" ", false}};
  replaceDelay("1");
  for (const Answer& a : answers) {
    pressEscape();
    ASSERT_TRUE(waitForLine(3, kQuestion));
    if (a.enter)
      pressReturn();
    else
      type(a.keys);
    ASSERT_TRUE(waitForLine(3, prompt("50"))) << "answer '" << a.keys << "'";
    // The question's colour stays current for the prompt.
    EXPECT_EQ(cellColour(1, 3) >> 4, 12);
    EXPECT_EQ(cellColour(19, 3) >> 4, 12);
    ASSERT_TRUE(test::pumpUntil([] { return cursorLevel() >= 1; }));
    // A new run: the field drawn again, the score reset.
    replaceDelay("1");
    EXPECT_EQ(cellColour(1, 3) >> 4, 12);
  }
}

TEST_F(Game, NoEndsTheProgramAndTheApplicationStaysUp) {
  replaceDelay("1");
  pressEscape();
  ASSERT_TRUE(waitForLine(3, kQuestion));
  type("N");
  ASSERT_TRUE(test::pumpUntil([&] { return out.contains(kQuitLine); }));
  EXPECT_EQ(trimmedLine(3), u32(std::string(kQuestion) + " N"));
  std::u32string last = line(25);
  EXPECT_EQ(last.substr(0, 15), u32("(Programm Ende)"));
  EXPECT_EQ(cellColour(1, 25) >> 4, 1);

  // The application still answers: keys still reach the queue, the main thread serves work
  // from other threads, and the window still has its picture.
  {
    std::lock_guard<std::mutex> lock(t_EventQueueLock);
    t_EventQueue.clear();
    t_EventAvailable = false;
  }
  type("x");
  EXPECT_TRUE(t_EventAvailable.load());
  int64_t width = 0;
  EXPECT_TRUE(test::runOnProgramThread([&] { width = t_WindowPos(0, 10); }));
  EXPECT_EQ(width, 1280 + 2 * 16);
  EXPECT_FALSE(picture().isNull());
}

// The typed pause paces the run: five frames at 300 ms take well over a second (at 50 ms, the
// preset, they would take a quarter of one). How long they take at most is a figure of
// bench/test-timings (the property five_frames_ms).
TEST_F(Game, TypedDelayPacesTheRun) {
  replaceDelay("300");
  auto column = [] {
    const std::vector<int64_t> seen = ballColumns();
    return seen.empty() ? int64_t(-1) : seen.front();
  };
  // The run starts at column 19 and moves one column left per frame until the paddle.
  int64_t first = -1;
  ASSERT_TRUE(test::pumpUntil([&] { return (first = column()) >= 12 && first <= 18; }, 60000)) << "no ball";
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(test::pumpUntil([&] { return column() >= 0 && column() <= first - 5; }, 120000));
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Seen at the first column somewhere in its frame: at least four whole pauses follow.
  EXPECT_GE(ms, 1000) << "five frames at 300 ms";
  RecordProperty("five_frames_ms", static_cast<int>(ms));
}

TEST_F(Game, OtherAnswersEndTheProgram) {
  replaceDelay("1");
  pressEscape();
  ASSERT_TRUE(waitForLine(3, kQuestion));
  type("q");
  ASSERT_TRUE(test::pumpUntil([&] { return out.contains(kQuitLine); }));
  EXPECT_EQ(line(25).substr(0, 15), u32("(Programm Ende)"));
}

// The whole game at delay 0, with the refresh process and the view drawing meanwhile.
TEST(GameConcurrency, WholeGameClearsTheWallAndEndsItsRun) {
  test::OutputCapture out;
  const uint64_t clicksBefore = platform::soundRequests(platform::soundNamed("click.aif"));
  launch();
  ASSERT_TRUE(waitForLine(3, prompt("50")));
  pressBackspace();
  pressBackspace();
  type("0");
  pressReturn();
  ASSERT_TRUE(waitForRunStart());
  // The main thread draws a few times a second meanwhile; drawing at every refresh would
  // hold the game back for most of the run in the sanitizer builds.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  while (trimmedLine(3) != u32(kQuestion) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    test::pump(10);
  }
  ASSERT_EQ(trimmedLine(3), u32(kQuestion)) << "score " << shownScore();
  EXPECT_EQ(shownScore(), 720);
  for (int64_t wallX = 20; wallX <= 34; wallX += 2) EXPECT_EQ(bricksLeft(wallX), 0) << wallX;
  EXPECT_TRUE(ballColumns().empty());
  // Every bounce, paddle contact and brick asks for the click; the layer drops only those that
  // come while the last one still plays, so a whole run makes many requests.
  NativeSound* const click = platform::soundNamed("click.aif");
  ASSERT_NE(click, nullptr);
  EXPECT_GE(platform::soundRequests(click) - clicksBefore, 5u);

  // A short run after it: line 25 shows that run's score and nothing of the 720.
  type("j");
  ASSERT_TRUE(waitForLine(3, prompt("50")));
  ASSERT_TRUE(test::pumpUntil([] { return cursorLevel() >= 1; }));
  pressBackspace();
  pressBackspace();
  type("1");  // a run that is still going when the Escape comes
  pressReturn();
  ASSERT_TRUE(waitForLine(3, kRunning));
  test::pump(300);
  pressEscape();
  ASSERT_TRUE(waitForLine(3, kQuestion));
  const std::u32string score = line(25);
  EXPECT_EQ(shownScore(), scoreFromWall()) << std::string(score.begin(), score.end());
  const std::size_t digits = std::to_string(scoreFromWall()).size();
  EXPECT_EQ(score.substr(8 + digits, 12 - digits), std::u32string(12 - digits, U' '));
  type("n");
  EXPECT_TRUE(test::pumpUntil([&] { return out.contains(kQuitLine); }));
}
}  // namespace
