// The end of a program: the closing message, the one log line, the end of the calling thread;
// the application goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/delegate.h"
#include "app/launch.h"
#include "app/lookups.h"
#include "app/quit.h"
#include "app/textwindows.h"
#include "platform/runtime_lock.h"
#include "platform/threads.h"
#include "support.h"
#include "video/area.h"
#include "video/initwindow.h"
#include "video/memory.h"
#include "video/refresh.h"

namespace {
struct Ending {
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};     // set while the thread unwinds
  std::atomic<bool> returned{false};  // never: t_QuitProgram does not return
};

// Sets its flag when the thread that owns it goes away.
struct EndMarker {
  std::atomic<bool>& flag;
  ~EndMarker() { flag = true; }
};

// Runs t_QuitProgram(window) on a program thread of its own, holding a runtime guard as a
// program's operation might, and serves the main thread until that thread has gone.
void quitOnProgramThread(uint8_t window, Ending& ending) {
  platform::startThread(
      [window, &ending] {
        EndMarker marker{ending.ended};
        ending.started = true;
        t_RuntimeGuard guard;
        t_QuitProgram(window);
        ending.returned = true;
      },
      0x40000000);
  ASSERT_TRUE(test::pumpUntil([&] { return ending.ended.load(); }));
  test::pump(20);
}

void initTextWindow(uint8_t window) {
  ASSERT_TRUE(test::runOnProgramThread([=] { t_InitWindow(window, 8, 30, 6, 4, "MenloBold 16x32.font"); }));
  // The refresh process has written its first line once it runs.
  ASSERT_TRUE(test::pumpUntil([] { return t_AutoUpdateRunning.load(); }));
  t_RuntimeGuard guard;
  ASSERT_TRUE(t_Windows.at(window).Initialized);
  ASSERT_GE(t_Windows.at(window).TextMemoryStart, 0);
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

// The application still serves a new program thread.
void expectApplicationAnswers() {
  std::atomic<int> number{-1};
  ASSERT_TRUE(test::runOnProgramThread([&] { number = t_WindowNumber(t_NativeWindow(10)); }));
  EXPECT_EQ(number.load(), 10);
  std::atomic<bool> ran{false};
  startprocess([&] { ran = true; }, 0x100000);
  EXPECT_TRUE(test::pumpUntil([&] { return ran.load(); }));
}
}  // namespace

TEST(QuitConcurrencyTest, WindowZeroGetsTheClosingMessageOnItsLastLine) {
  initTextWindow(0);
  t_WindowVisible(0, true);
  {
    // A narrowed text area, inverse display and another mode: the closing steps undo them.
    t_RuntimeGuard guard;
    t_Window& w = t_Windows[0];
    w.TextFirstLine = 2;
    w.TextLastLine = 3;
    w.TextFirstColumn = 5;
    w.TextLastColumn = 9;
    w.TextHpos = 7;
    w.TextVpos = 2;
    w.TextInverse = true;
    w.TextDisplayMode = 2;
  }
  test::OutputCapture out;
  Ending ending;
  quitOnProgramThread(0, ending);
  EXPECT_TRUE(ending.started.load());
  EXPECT_FALSE(ending.returned.load());
  EXPECT_EQ(linesStartingWith(out.lines(), "t_QuitProgram"),
            std::vector<std::string>{"t_QuitProgram: Quitting current thread with message in window #0."});

  t_RuntimeGuard guard;
  const t_Window& w = t_Windows[0];
  EXPECT_EQ(w.TextDisplayMode, 0);
  EXPECT_FALSE(w.TextInverse);
  EXPECT_EQ(w.TextColor >> 4, 1);
  EXPECT_EQ(w.TextFirstLine, 1);
  EXPECT_EQ(w.TextLastLine, w.TextHeight);
  const std::string message = "(Programm Ende)";
  const int64_t row = w.TextMemoryStart + (w.TextHeight - 1) * w.TextWidth;
  const int64_t colours = t_ColorPlaneStart(w) + (w.TextHeight - 1) * w.TextWidth;
  for (size_t k = 0; k < message.size(); ++k) {
    EXPECT_EQ(t_Memory[row + k], static_cast<uint8_t>(message[k])) << k;
    EXPECT_EQ(t_Memory[colours + k] >> 4, 1) << k;
  }
  EXPECT_EQ(t_Memory[row + message.size()], ' ');
}

TEST(QuitConcurrencyTest, TheApplicationStaysOpenAndTheMessageStays) {
  initTextWindow(0);
  Ending ending;
  quitOnProgramThread(0, ending);
  expectApplicationAnswers();
  EXPECT_FALSE(ending.returned.load());
  std::string screen;
  ASSERT_TRUE(test::runOnProgramThread([&] { screen = t_GetScreen(0, "\r"); }));
  EXPECT_EQ(screen.substr(screen.rfind('\r') + 1), "(Programm Ende)");
  // The runtime lock the thread held is free again.
  std::atomic<bool> locked{false};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    t_RuntimeGuard guard;
    locked = true;
  }));
  EXPECT_TRUE(locked.load());
}

TEST(QuitConcurrencyTest, ASpecialWindowRunsTheStepsWhichReportTheirOwnLines) {
  initTextWindow(0);
  test::OutputCapture out;
  Ending ending;
  quitOnProgramThread(9, ending);
  // Each step reports in its own words, in the order of the closing steps; the log line comes last.
  std::vector<std::string> expected;
  for (const char* step :
       {"t_FullArea", "t_CursorEnd", "t_Htab", "t_DisplayMode", "t_Normal", "t_Color", "t_Print", "t_WindowUpdate"})
    expected.push_back(std::string(step) + ": Window is not a graphic window.");
  expected.push_back("t_QuitProgram: Quitting current thread with message in window #9.");
  EXPECT_EQ(out.lines(), expected);
  EXPECT_FALSE(ending.returned.load());
  // Window 0 is untouched.
  std::string screen;
  ASSERT_TRUE(test::runOnProgramThread([&] { screen = t_GetScreen(0, "\r"); }));
  EXPECT_EQ(screen.find("Programm"), std::string::npos);
  expectApplicationAnswers();
}

TEST(QuitConcurrencyTest, ANumberWithoutAWindowSkipsTheMessage) {
  for (int window : {13, 255}) {
    test::OutputCapture out;
    Ending ending;
    quitOnProgramThread(static_cast<uint8_t>(window), ending);
    EXPECT_EQ(out.lines(), std::vector<std::string>{"t_QuitProgram: Quitting current thread."}) << window;
    EXPECT_FALSE(ending.returned.load());
  }
  EXPECT_FALSE(t_MemoryReady.load());
  expectApplicationAnswers();
}

TEST(QuitConcurrencyTest, AGraphicWindowWithoutItsViewSkipsTheMessage) {
  initTextWindow(1);
  AppDelegate& d = t_AppDelegate();
  NativeView* view = d.t_View01;
  d.t_View01 = nullptr;
  test::OutputCapture out;
  Ending ending;
  quitOnProgramThread(1, ending);
  d.t_View01 = view;
  // The refresh process meanwhile reports the missing view in its own lines.
  std::vector<std::string> lines;
  for (const auto& l : out.lines())
    if (l.rfind("t_WindowAutoUpdateProcess", 0) != 0) lines.push_back(l);
  EXPECT_EQ(lines, std::vector<std::string>{"t_QuitProgram: Quitting current thread."});
}
