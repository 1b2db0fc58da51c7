// The refresh process starts once per application, however many windows are initialised at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "platform/threads.h"
#include "video/refresh.h"
#include "video_fixture.h"

using namespace videotest;

TEST(RefreshStartConcurrencyTest, WindowsInitialisedAtOnceStartOneRefreshProcess) {
  tools();
  t_EnsureMemory();
  ASSERT_FALSE(t_AutoUpdateRunning.load());
  test::OutputCapture out;
  // Eight program threads initialise the eight windows at the same moment, before the process
  // can have set its flag.
  std::atomic<int> ready{0}, done{0};
  for (uint8_t w = 0; w < 8; ++w)
    platform::startThread(
        [w, &ready, &done] {
          ready.fetch_add(1);
          while (ready.load() < 8) {}
          t_InitWindow(w, 8, true, 64, 48, 0, 0, t_Font{}, true);
          done.fetch_add(1);
        },
        0x100000);
  ASSERT_TRUE(test::pumpUntil([&] { return done.load() == 8; }, 20000));
  ASSERT_TRUE(test::pumpUntil([] { return t_AutoUpdateRunning.load(); }));
  test::pump(200);
  const auto lines = out.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "t_WindowAutoUpdateProcess: Start."), 1);
  // Another window later does not start another one either.
  initWindow(0, 8, 64, 48, false);
  test::pump(100);
  const auto after = out.lines();
  EXPECT_EQ(std::count(after.begin(), after.end(), "t_WindowAutoUpdateProcess: Start."), 1);
}
