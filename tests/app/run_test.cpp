// The program entry: any routine runs through the application's whole launch, on the program
// thread, and the entry returns the application's status once it quits.
#include <gtest/gtest.h>
#include <pthread.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>

#include "kolvane/run.h"
#include "platform/dispatch.h"
#include "support.h"
#include "tools/tables.h"

namespace {
// Both tests launch the application through kolvane_run, end it with QCoreApplication::exit and
// expect that exit code as the result. Program leaves its measurements in these two atomics, which
// the first test reads after the launch has returned.
std::atomic<int64_t> g_thread{-1};
std::atomic<size_t> g_stack{0};

void Program() {
  pthread_attr_t attr;
  size_t size = 0;
  // If the attributes cannot be read, size stays 0 and the test's stack check fails.
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  g_stack = size;
  g_thread = t_ThreadNumber();
  t_OnMainThread([] { QCoreApplication::exit(7); }, false);
}

char g_name[] = "hallo";
char* g_argv[] = {g_name, nullptr};
}  // namespace

TEST(ProgramEntry, RunsTheRoutineOnTheProgramThreadAndReturnsTheStatus) {
  test::OutputCapture out;
  EXPECT_EQ(kolvane_run(1, g_argv, Program), 7);
  EXPECT_EQ(g_thread.load(), 2);
  // The bound is 1 GiB: 0x40000000 is 1,073,741,824 bytes.
  EXPECT_GE(g_stack.load(), size_t{0x40000000});
  const std::vector<std::string> lines = out.lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "applicationWillFinishLaunching: Called.");
  EXPECT_TRUE(out.contains("Program: Start."));
  EXPECT_TRUE(out.contains("applicationDidFinishLaunching: End."));
}

TEST(ProgramEntry, NoRoutineStillOpensTheApplication) {
  test::OutputCapture out;
  // No routine is there to call exit, so this timer, which fires once the event loop runs, lets
  // kolvane_run return.
  QTimer::singleShot(300, [] { QCoreApplication::exit(3); });
  EXPECT_EQ(kolvane_run(1, g_argv, nullptr), 3);
  EXPECT_TRUE(out.contains("Program: Start."));
  EXPECT_TRUE(out.contains("applicationDidFinishLaunching: End."));
}
