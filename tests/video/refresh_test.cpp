// The refresh process marking real views on the offscreen platform, its hand-shake with
// VerticalBlank, and explicit redraws.
#include <gtest/gtest.h>

#include <atomic>

#include "app/delegate.h"
#include "app/textwindows.h"
#include "platform/application.h"
#include "platform/threads.h"
#include "video/refresh.h"
#include "video_fixture.h"

using namespace videotest;

namespace {
// Initialises first and shows afterwards. Tests that pass false for autoUpdate get a window which
// is drawn only when something asks for it, so a later change of UpdateFinished can be tied to one
// cause.
void autoWindow(uint8_t window, bool autoUpdate) {
  t_InitWindow(window, 24, autoUpdate, 320, 200, 0, 0, font16x32(), true);
  t_WindowVisible(window, true);
}

// The tests take 0 to mean that no mark has been made yet, and a changed value to mean a new mark.
int64_t started(uint8_t window) { return record(window).UpdateStarted; }
}  // namespace

TEST(VideoRefresh, MarksAWindowAboutEveryThirtyThreeMilliseconds) {
  test::OutputCapture out;
  autoWindow(1, true);
  std::vector<int64_t> marks;
  test::pumpUntil(
      [&] {
        const int64_t s = started(1);
        // Keeps each stamp once, however often the poll sees it. A poll that misses a mark only
        // widens a gap, so the lower bound of 33 still holds for the seven gaps between eight
        // marks.
        if (s != 0 && (marks.empty() || marks.back() != s)) marks.push_back(s);
        return marks.size() >= 8;
      },
      10000);
  ASSERT_GE(marks.size(), 8u);
  for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_GE(marks[i] - marks[i - 1], 33) << i;
  // The marked view drew: it took the window's picture.
  EXPECT_TRUE(test::pumpUntil([] { return record(1).UpdateFinished > 0; }));
  EXPECT_TRUE(t_AutoUpdateRunning.load());
  EXPECT_TRUE(out.contains("t_WindowAutoUpdateProcess: Start."));
  EXPECT_FALSE(out.contains("t_WindowAutoUpdateProcess: End."));
}

TEST(VideoRefresh, WindowsWithoutAutoUpdateAreNeverMarked) {
  autoWindow(1, true);
  autoWindow(2, false);
  test::pumpUntil([] { return started(1) != 0; });
  const int64_t first = started(1);
  // A second mark of window 1 shows that the process kept running after its first one; the 200 ms
  // that follow leave room for about six more periods in which window 2 could be marked.
  test::pumpUntil([&] { return started(1) != first; });  // the process goes on serving window 1
  test::pump(200);
  EXPECT_EQ(started(2), 0);
}

TEST(VideoRefresh, NeverMarksWhileVerticalBlankIsFalse) {
  autoWindow(1, true);
  ASSERT_TRUE(test::pumpUntil([] { return started(1) != 0; }));
  edit(1, [](t_Window& w) { w.VerticalBlank = false; });
  test::pump(50);  // a mark that was already on its way
  // Taken only after the pause, which is longer than one period of 33 ms, so a late mark becomes
  // part of the baseline. The next 300 ms would otherwise hold about nine marks.
  const int64_t held = started(1);
  test::pump(300);
  EXPECT_EQ(started(1), held);
  edit(1, [](t_Window& w) { w.VerticalBlank = true; });
  EXPECT_TRUE(test::pumpUntil([&] { return started(1) != held; }));
}

TEST(VideoRefresh, WindowWithoutAViewIsReportedAndSkipped) {
  autoWindow(3, true);
  autoWindow(4, true);
  test::OutputCapture out;
  NativeView* saved = t_AppDelegate().t_View03;
  t_AppDelegate().t_View03 = nullptr;
  // Cleared after the view is taken away: window 3 may already have been marked while it had one,
  // and the final check for 0 must see only later marks.
  edit(3, [](t_Window& w) { w.UpdateStarted = 0; });
  const bool reported = test::pumpUntil(
      [&] { return out.contains("t_WindowAutoUpdateProcess: Window #3 view is nil, resource undefined."); });
  // Read once window 3 has been reported, so a newer stamp proves that the process still serves
  // window 4 after meeting the missing view.
  const int64_t before = started(4);
  const bool goesOn = test::pumpUntil([&] { return started(4) != before; });
  // Put back before the expectations, with both results kept in variables, so later tests find the
  // view whatever the outcome.
  t_AppDelegate().t_View03 = saved;
  EXPECT_TRUE(reported);
  EXPECT_TRUE(goesOn);
  EXPECT_EQ(started(3), 0);
}

TEST(VideoRefresh, WindowUpdateLines) {
  test::OutputCapture out;
  t_WindowUpdate(9, true);  // before the memory exists: nothing
  t_WindowUpdate(0, false);
  EXPECT_TRUE(out.lines().empty());
  t_InitMemory();
  // Drops whatever the initialisation itself printed, so the exact comparison below sees only the
  // line from t_WindowUpdate.
  out.clear();
  t_WindowUpdate(9, true);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"t_WindowUpdate: Window is not a graphic window."});
  out.clear();
  NativeView* saved = t_AppDelegate().t_View05;
  t_AppDelegate().t_View05 = nullptr;
  t_WindowUpdate(5, true);
  t_AppDelegate().t_View05 = saved;
  EXPECT_EQ(out.lines(), std::vector<std::string>{"t_WindowUpdate: Window #5 view is nil, resource undefined."});
  // Only the view is needed, not an initialised window.
  out.clear();
  t_WindowUpdate(6, true);
  t_WindowUpdate(6, false);
  EXPECT_TRUE(out.lines().empty());
}

TEST(VideoRefresh, ImmediateUpdateReturnsAfterTheViewDrew) {
  autoWindow(2, false);
  // Lets the drawing caused by showing the window finish, so that it is not mistaken for the
  // explicit one.
  test::pump(200);
  const int64_t drawn = record(2).UpdateFinished;
  // Lets the clock move on; a redraw within the same tick could leave an equal stamp and fail the
  // strict comparison.
  platform::sleepFor(0, 3000000);
  t_WindowUpdate(2, false);
  const int64_t afterMain = record(2).UpdateFinished;
  EXPECT_GT(afterMain, drawn);

  // From a program thread: the call waits for the main thread's drawing.
  platform::sleepFor(0, 3000000);
  std::atomic<int64_t> seen{0};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    t_WindowUpdate(2, false);
    // Read on the program thread straight after the call: a read after the thread has ended could
    // also count a drawing that came too late.
    seen = record(2).UpdateFinished;
  }));
  EXPECT_GT(seen.load(), afterMain);
}

TEST(VideoRefresh, DeferredUpdateDrawsAtTheNextPass) {
  autoWindow(2, false);
  test::pump(200);
  const int64_t drawn = record(2).UpdateFinished;
  platform::sleepFor(0, 3000000);
  t_WindowUpdate(2, true);
  // Nothing pumps events between the call and this check, so the stamp can only have changed if
  // the call itself drew.
  EXPECT_EQ(record(2).UpdateFinished, drawn) << "a deferred update drew at once";
  EXPECT_TRUE(test::pumpUntil([&] { return record(2).UpdateFinished > drawn; }));
}
