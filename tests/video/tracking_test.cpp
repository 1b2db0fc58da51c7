// The change tracking's own claims: the bytes a picture reads, and the checked build's refusal of
// a raw write inside an entry tagged as drawing cells only.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>

#include "video/tracking.h"
#include "video_fixture.h"

using namespace videotest;

// The bytes a picture reads, for records a program may have edited into anything.
TEST(VideoTracking, APictureReadsWidthTimesHeightPixelsFromItsStart) {
  initWindow(2, 24, 320, 96);
  const t_Window base = record(2);
  const int64_t size = int64_t(t_MemorySize);
  struct Case {
    int64_t depth, width, height, start, end;
    bool known;
    int64_t first, last;  // [first, last) when known
  };
  const Case cases[] = {
      {24, 320, 96, 1000, 999, true, 1000, 1000 + 320 * 96 * 3},  // MemoryEnd plays no part
      {1, 203, 3, 0, -1, true, 0, (203 * 3 + 7) / 8},             // rows sharing bytes, rounded up
      {4, 3, 1, 7, 7, true, 7, 9},
      {32, 1, 1, size - 4, size - 1, true, size - 4, size},  // the last pixel of the memory
      {32, 1, 1, size - 3, size - 1, false, 0, 0},           // one byte past it
      {24, 320, 96, -1, 100, false, 0, 0},
      {24, 0, 96, 0, 100, false, 0, 0},
      {24, 320, -5, 0, 100, false, 0, 0},
      {12, 320, 96, 0, 100, false, 0, 0},
      {0, 320, 96, 0, 100, false, 0, 0},
      {24, INT64_MAX, INT64_MAX, 0, INT64_MAX, false, 0, 0},
      {32, INT64_MAX / 32, 2, 0, 100, false, 0, 0},
      {8, 1, 1, INT64_MAX, INT64_MAX, false, 0, 0},
  };
  for (const Case& c : cases) {
    t_Window w = base;
    w.BitDepth = c.depth, w.Width = c.width, w.Height = c.height, w.MemoryStart = c.start, w.MemoryEnd = c.end;
    int64_t first = -7, end = -7;
    t_RuntimeGuard guard;
    ASSERT_EQ(t_PictureBytes(w, first, end), c.known) << c.depth << " " << c.width << " " << c.height << " " << c.start;
    if (c.known) {
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(end, c.last);
    }
  }
}

#if defined(KOLVANE_CHECKS)
// A cells-only entry that writes raw bytes would leave them off the screen: the checked build
// stops there. A scroll of cells is allowed in such an entry, and a raw write in an entry of
// unknown kind.
TEST(VideoTracking, ARawWriteInACellsOnlyEntryFailsTheCheck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  initWindow(2, 24, 320, 96);
  EXPECT_EXIT(
      {
        t_RuntimeGuard guard{t_CellsOnly{}};
        t_NoteRawWrite(2);
      },
      testing::KilledBySignal(SIGABRT), "");
  EXPECT_EXIT(
      {
        t_RuntimeGuard guard{t_CellsOnly{}};
        t_MoveMemory(record(2).MemoryStart, record(2).MemoryStart + 1, 10);
      },
      testing::KilledBySignal(SIGABRT), "");
  EXPECT_EXIT(
      {
        t_VideoWriteAccess inside{2};
        t_RuntimeGuard guard{t_CellsOnly{}};
        t_NoteRawWrite();
        std::exit(3);
      },
      testing::ExitedWithCode(3), "");
  EXPECT_EXIT({ t_NoteRawWrite(); }, testing::KilledBySignal(SIGABRT), "");  // no lock held
  {
    t_RuntimeGuard guard{t_CellsOnly{}};
    t_MoveCells(record(2).MemoryStart, record(2).MemoryStart + 1, 10);
  }
  {
    t_RuntimeGuard guard;
    t_NoteRawWrite(2);
  }
}
#endif
