// A program thread draws, scrolls and re-initialises while the main thread builds pictures and
// the refresh process marks the view (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "app/textwindows.h"
#include "events/event.h"
#include "platform/application.h"
#include "platform/threads.h"
#include "text/print.h"
#include "video/area.h"
#include "video/image.h"
#include "video/lowres.h"
#include "video_fixture.h"

using namespace videotest;

// The program thread makes 200 rounds of drawing while this thread asks for pictures, so drawing,
// scrolling and re-initialising overlap with reading the same memory.
TEST(VideoConcurrency, ProgramThreadDrawsWhileTheMainThreadBuildsPictures) {
  initScreen(0, 24);
  t_WindowVisible(0, true);
  // The flag is shared by copy, so it outlives whichever thread lets go of it first.
  auto done = std::make_shared<std::atomic<bool>>(false);
  platform::startThread(
      [done] {
        for (int i = 0; i < 200; ++i) {
          t_Color(0, i % 16);
          t_Plot(0, i % 80, i % 50);
          (void)t_Scrn(0, i % 80, i % 50);
          if (i % 20 == 0) t_ScrollUp(0);
          if (i % 25 == 0) t_ScrollDown(0);
          if (i % 30 == 0) t_InvertRect(0, 1, 1, 10, 3);
          // Rounds 0, 50, 100 and 150 set window 1 up again with depths 8, 16, 32 and 8.
          if (i % 50 == 0) t_InitWindow(1, 8 << (i / 50 % 3), false, 128, 64, 0, 0, t_Font{}, true);
        }
        done->store(true);
      },
      0x40000000);
  int pictures = 0;
  while (!done->load()) {
    if (t_WindowImage(0)) ++pictures;
    platform::processEvents(1);
  }
  // At least one picture must have been built before the flag was seen set, or nothing ran side by
  // side.
  EXPECT_GT(pictures, 0);
  EXPECT_EQ(record(0).TextWidth, 80);
  EXPECT_TRUE(record(1).Initialized);
}

TEST(VideoConcurrency, TwoThreadsStartingTheMemoryCreateItOnce) {
  test::OutputCapture out;
  auto ready = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < 2; ++i)
    platform::startThread(
        [ready] {
          // Both threads may arrive here before the memory exists; the single start line and the
          // 37 menu actions show that one start took place.
          t_EnsureMemory();
          ready->fetch_add(1);
        },
        0);
  ASSERT_TRUE(test::pumpUntil([&] { return ready->load() == 2; }));
  EXPECT_TRUE(t_MemoryReady.load());
  int starts = 0;
  for (const auto& l : videotest::lines(out)) starts += l == "t_InitMemory: Start.";
  EXPECT_EQ(starts, 1);
  t_RuntimeGuard guard;
  EXPECT_EQ(t_MenuActions.size(), 37u);
}
