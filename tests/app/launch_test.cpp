// The launch callbacks and their lines, the program thread, background processes and the
// main-thread convention.
#include <gtest/gtest.h>
#include <pthread.h>

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <string>
#include <vector>

#include "app/delegate.h"
#include "app/launch.h"
#include "app/lookups.h"
#include "platform/application.h"
#include "platform/dispatch.h"
#include "platform/textviews.h"
#include "platform/threads.h"
#include "platform/windows.h"
#include "support.h"
#include "tools/tables.h"

namespace {
// Index of the first line equal to text, -1 when there is none.
int indexOf(const std::vector<std::string>& lines, const std::string& text) {
  // A missing line gives -1, which is below every real index, so the order checks in the launch
  // test fail for it as well.
  auto it = std::find(lines.begin(), lines.end(), text);
  return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

// Asks the running thread for its actual attributes, so it must be called on the thread to be
// measured. On failure it returns 0, which fails every lower bound in the tests.
size_t currentStackSize() {
  pthread_attr_t attr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  return size;
}
}  // namespace

TEST(LaunchTest, LinesComeInOrderAndTheProgramRunsOnItsOwnBigStack) {
  std::atomic<bool> ran{false};
  std::atomic<bool> onMain{true};
  std::atomic<size_t> stack{0};
  std::atomic<int64_t> number{-1};
  // This body runs on the program thread while the test reads from the main thread, hence the
  // atomics. The flag ran is set last: once it is seen, the other three values are complete.
  t_ProgramMainRoutine = [&] {
    onMain = platform::isMainThread();
    stack = currentStackSize();
    number = t_ThreadNumber();
    ran = true;
  };
  test::OutputCapture out;
  platform::finishLaunching();
  ASSERT_TRUE(test::pumpUntil([&] { return ran.load(); }));

  const std::vector<std::string> lines = out.lines();
  const int called = indexOf(lines, "applicationWillFinishLaunching: Called.");
  const int start = indexOf(lines, "applicationDidFinishLaunching: Start.");
  const int toolsStart = indexOf(lines, "initzebtools: Start.");
  const int toolsEnd = indexOf(lines, "initzebtools: End.");
  const int program = indexOf(lines, "Program: Start.");
  const int end = indexOf(lines, "applicationDidFinishLaunching: End.");
  // Index 0 here and 1 for the next line mean that nothing else is written before or between them.
  ASSERT_EQ(called, 0);
  EXPECT_EQ(start, 1);
  EXPECT_GT(toolsStart, start);
  EXPECT_GT(toolsEnd, toolsStart);
  EXPECT_GT(program, toolsEnd);
  // The launch ends straight after the program's start line, and the size check below allows no
  // line after that, not even from the program body.
  EXPECT_EQ(end, program + 1);
  EXPECT_EQ(static_cast<int>(lines.size()), end + 1);

  EXPECT_FALSE(onMain.load());
  // 0x40000000 bytes are 1 GiB. The system may round a stack up, so only the lower bound is
  // checked.
  EXPECT_GE(stack.load(), size_t{0x40000000});
  // The main thread has number 1. The value 2 holds only if nothing earlier in the same process
  // has made the runtime start a thread.
  EXPECT_EQ(number.load(), 2);  // the first thread the runtime starts
  EXPECT_FALSE(t_ProgramStarting.load());
  EXPECT_EQ(t_ThreadNumber(), 1);
}

TEST(LaunchTest, TitleBarHeightIsThePasteboardWindowsFrameLessItsTextAndMargins) {
  // An empty body lets the launch run through without the real program.
  t_ProgramMainRoutine = [] {};
  platform::finishLaunching();
  const AppDelegate& d = t_AppDelegate();
  // This turns the text window layout round: the scroll view is as high as the frame less 20 for
  // the two margins and less the title bar. A frame of 400 with a scroll view of 356 gives 24.
  const double expected =
      platform::windowFrame(d.PasteboardWindow).height - platform::scrollViewFrame(d.PasteboardScrollView).height - 20;
  EXPECT_EQ(t_TitleBarHeight, static_cast<int64_t>(expected));
  EXPECT_GT(t_TitleBarHeight, 0);  // the menu bar strip stands in for the title bar
}

TEST(LaunchTest, TerminationAndLastWindowCallbacks) {
  test::OutputCapture out;
  applicationWillTerminate();
  applicationDidBecomeActive();
  applicationWillResignActive();
  // Comparing the whole list also proves that the other two callbacks write nothing.
  EXPECT_EQ(out.lines(), std::vector<std::string>{"applicationWillTerminate: Called."});
  EXPECT_FALSE(applicationShouldTerminateAfterLastWindowClosed());
}

TEST(LaunchTest, StartProcessTwiceRunsBothBodies) {
  std::atomic<int> first{0}, second{0};
  startprocess([&] { first++; }, 0x40000000);
  // The first thread may not have taken its body yet: the second start waits for it.
  startprocess([&] { second++; }, 0x40000000);
  ASSERT_TRUE(test::pumpUntil([&] { return first.load() == 1 && second.load() == 1; }));
  // The wait ends as soon as both counters reach 1; pumping on gives a body that is wrongly run a
  // second time the chance to show up.
  test::pump(50);
  EXPECT_EQ(first.load(), 1);
  EXPECT_EQ(second.load(), 1);
  EXPECT_FALSE(t_ProgramStarting.load());
}

TEST(LaunchTest, StartProcessHandsTheStackSizeToTheThread) {
  std::atomic<size_t> stack{0};
  // 0x2000000 bytes are 32 MiB. The two bounds below, 32 MiB and 1 GiB, show that the argument is
  // used and not the size the program thread gets at launch. A stack other than 0 also serves as
  // the sign that the body has run.
  startprocess([&] { stack = currentStackSize(); }, 0x2000000);
  ASSERT_TRUE(test::pumpUntil([&] { return stack.load() != 0; }));
  EXPECT_GE(stack.load(), size_t{0x2000000});
  EXPECT_LT(stack.load(), size_t{0x40000000});
}

TEST(LaunchTest, ABodyThatReturnsEndsSilentlyAndTheApplicationStaysOpen) {
  test::OutputCapture out;
  std::atomic<bool> done{false};
  startprocess([&] { done = true; }, 0x40000000);
  ASSERT_TRUE(test::pumpUntil([&] { return done.load(); }));
  test::pump(30);
  EXPECT_TRUE(out.lines().empty());
  // The main thread still serves work from other threads.
  std::atomic<int> answer{0};
  // The body blocks until the main thread answers, so the helper must keep serving the main thread
  // while it waits, or both would stand still.
  ASSERT_TRUE(test::runOnProgramThread([&] { answer = t_OnMainThreadResult([] { return 7; }); }));
  EXPECT_EQ(answer.load(), 7);
}

TEST(LaunchTest, OnMainThreadFromTheMainThreadRunsDirectlyInBothForms) {
  for (bool wait : {true, false}) {
    bool ran = false;
    t_OnMainThread([&] { ran = platform::isMainThread(); }, wait);
    // The flag is read straight after the call without pumping, so even the form that does not
    // wait must have run the work already. A waiting form that queued its work here would wait for
    // itself.
    EXPECT_TRUE(ran) << "wait " << wait;
  }
  EXPECT_EQ(t_OnMainThreadResult([] { return 41 + 1; }), 42);
}

TEST(LaunchTest, WaitFormReturnsTheMainThreadsResult) {
  std::atomic<int> result{0};
  std::atomic<bool> caller{true};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    caller = platform::isMainThread();
    result = t_OnMainThreadResult([] { return platform::isMainThread() ? 1234 : -1; });
  }));
  // Shows that the call really came from another thread; on the main thread it would run directly
  // and the result would prove little.
  EXPECT_FALSE(caller.load());
  EXPECT_EQ(result.load(), 1234);
}

TEST(LaunchTest, NoWaitFormRunsLaterOnTheMainThread) {
  std::atomic<int> where{0};  // 1 main thread, 2 elsewhere
  ASSERT_TRUE(
      test::runOnProgramThread([&] { t_OnMainThread([&] { where = platform::isMainThread() ? 1 : 2; }, false); }));
  // The work may still be queued when the program thread has ended. It refers to a variable of the
  // test and not of that thread, and it needs the event loop to run.
  ASSERT_TRUE(test::pumpUntil([&] { return where.load() != 0; }));
  EXPECT_EQ(where.load(), 1);
}

TEST(LaunchTest, BackgroundProcessRunsOnAThreadOfItsOwn) {
  std::atomic<int> where{0};
  startbackgroundprocess([&] { where = platform::isMainThread() ? 1 : 2; });
  ASSERT_TRUE(test::pumpUntil([&] { return where.load() != 0; }));
  EXPECT_EQ(where.load(), 2);
}

TEST(LaunchConcurrencyTest, StartsFromSeveralThreadsAtOnceEachRunTheirBody) {
  constexpr int kStarters = 4;
  std::atomic<int> bodies[kStarters] = {};
  std::atomic<int> started{0};
  for (int i = 0; i < kStarters; ++i) {
    // The index is copied because the loop has moved on by the time the thread runs; the counters
    // are shared by reference.
    startbackgroundprocess([&, i] {
      startprocess([&, i] { bodies[i]++; }, 0x100000);
      started++;
    });
  }
  ASSERT_TRUE(test::pumpUntil([&] {
    // Both conditions are needed: a start may return before its body has run, and a body may
    // finish before its starter has counted itself.
    if (started.load() != kStarters) return false;
    for (auto& b : bodies)
      if (b.load() != 1) return false;
    return true;
  }));
  test::pump(30);
  // A body lost between competing starts would leave a 0, and one taken by two threads would give
  // a 2 beside a 0.
  for (auto& b : bodies) EXPECT_EQ(b.load(), 1);
  EXPECT_FALSE(t_ProgramStarting.load());
}

TEST(LaunchConcurrencyTest, ManyWaitingCallsFromProgramThreadsAllGetTheirResults) {
  std::atomic<int> sum{0};
  std::atomic<int> finished{0};
  for (int t = 0; t < 3; ++t) {
    startbackgroundprocess([&, t] {
      for (int i = 0; i < 50; ++i)
        sum += t_OnMainThreadResult([=] { return platform::isMainThread() ? t + i : -1000; });
      finished++;
    });
  }
  ASSERT_TRUE(test::pumpUntil([&] { return finished.load() == 3; }));
  // Each thread adds 0 to 49, which is 1225, and 50 times its own number: 3 * 1225 + 150 = 3825. A
  // lost result or a single -1000 from the wrong thread changes the total.
  EXPECT_EQ(sum.load(), 3 * (49 * 50 / 2) + 50 * (0 + 1 + 2));
}

// A thread that cannot have its stack: one line names the error, a German message box shows over
// the main window, and the next start works as if nothing had happened.
TEST(LaunchTest, AProgramThreadThatCannotStartIsReportedAndTheNextStartWorks) {
  std::atomic<bool> ran{false};
  test::OutputCapture out;
  // 2 to the power of 62 bytes is more than a process can address, so creating the thread must
  // fail.
  startprocess([&] { ran = true; }, int64_t{1} << 62);
  // The flag must be cleared on failure too, since a later start waits for the one before it.
  // Neither the flag nor the line is pumped for: both are ready when the call returns.
  EXPECT_FALSE(t_ProgramStarting.load());
  const std::vector<std::string> lines = out.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("startprocess: Could not start the program thread (", 0), 0u) << lines[0];
  // The system's own words for the error: no room for the stack.
  const std::string reason = lines[0].substr(50, lines[0].size() - 52);
  // The text before the reason has 50 characters and the closing ")." has 2, so a line of 72
  // leaves a reason of 20. Changing the wording of the message means changing these numbers.
  EXPECT_TRUE(reason == std::strerror(EAGAIN) || reason == std::strerror(ENOMEM)) << lines[0];
  EXPECT_EQ(lines[0].substr(lines[0].size() - 2), ").");

  QMessageBox* box = nullptr;
  // The box appears only once the event loop runs, so the start itself does not block on it. It is
  // looked for among the top-level widgets because the test is given no pointer to it.
  ASSERT_TRUE(test::pumpUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
    return box != nullptr;
  }));
  EXPECT_NE(box->text().indexOf(QStringLiteral("Das Programm konnte nicht gestartet werden")), -1);
  EXPECT_NE(box->text().indexOf(QString::fromStdString(reason)), -1);
  EXPECT_TRUE(platform::isWindowVisible(t_NativeWindow(12)));
  // Leaves time for a body that would wrongly run late, before the next start sets the same flag.
  test::pump(100);
  EXPECT_FALSE(ran.load());
  box->close();

  // With 1 MiB the start can succeed, and since the flag was still false above, only this body can
  // set it.
  startprocess([&] { ran = true; }, 0x100000);
  EXPECT_TRUE(test::pumpUntil([&] { return ran.load(); }));
}
