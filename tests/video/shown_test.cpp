// Refreshing only what changed: every picture t_WindowImage gives, and what the view really shows
// on the screen, equal a full conversion of the memory after random drawing and after writes
// straight into t_Memory; unchanged memory costs no picture and no repaint.
#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <random>
#include <thread>

#include "app/delegate.h"
#include "app/lookups.h"
#include "app/textwindows.h"
#include "kolvane/pixels.h"
#include "platform/application.h"
#include "platform/qt/native.h"
#include "platform/runtime_lock.h"
#include "text/glyphs.h"
#include "video/area.h"
#include "video/image.h"
#include "video/lowres.h"
#include "video/refresh.h"
#include "video/tracking.h"
#include "video_fixture.h"

using namespace videotest;

namespace {
// The whole picture by the scalar formula, from the memory as it is now. The look itself is no
// change: the cells drawn after it are all the next picture need compare.
std::vector<uint32_t> fullBuild(uint8_t window) {
  const t_EntriesOnlyReadScope onlyReads;
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  std::vector<uint32_t> out(std::size_t(w.Width * w.Height));
  t_ConvertPixels(0, w.BitDepth, t_Memory.data() + w.MemoryStart, out.data(), w.Width * w.Height);
  return out;
}

// A first differing pixel as "x, y", or "" when the two are the same.
std::string firstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int64_t width) {
  if (got.size() != want.size()) return "size " + std::to_string(got.size()) + " != " + std::to_string(want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    if ((got[i] & 0xFFFFFF) != (want[i] & 0xFFFFFF))
      return std::to_string(int64_t(i) % width) + ", " + std::to_string(int64_t(i) / width);
  return "";
}

// One random change: the runtime's drawing, or bytes written straight into the block.
void randomChange(uint8_t window, std::mt19937& random) {
  const t_Window w = record(window);
  const bool text = w.TextMemoryStart >= 0;
  switch (random() % (text ? 7 : 3)) {
    case 0: {  // a few bytes anywhere in the block
      for (int i = 0, n = int(random() % 5) + 1; i < n; ++i)
        setMemory(w.MemoryStart + int64_t(random() % uint64_t(w.MemoryEnd - w.MemoryStart + 1)), uint8_t(random()));
      break;
    }
    case 1: {  // a run of bytes across rows
      const int64_t size = w.MemoryEnd - w.MemoryStart + 1;
      const int64_t from = int64_t(random() % uint64_t(size)), n = int64_t(random() % 3000);
      const uint8_t value = uint8_t(random());
      t_RuntimeGuard guard;
      for (int64_t a = from; a < from + n && a < size; ++a) t_Memory[std::size_t(w.MemoryStart + a)] = value;
      break;
    }
    case 2: {  // the last byte of the block, the one a row-sharing depth splits
      setMemory(w.MemoryEnd, uint8_t(random()));
      break;
    }
    case 3:
      t_PrintSymbol(window, uint8_t(32 + random() % 95), uint8_t(random()),
                    1 + int64_t(random() % uint64_t(w.TextWidth)), 1 + int64_t(random() % uint64_t(w.TextHeight)));
      break;
    case 4:
      t_Color(window, int64_t(random() % 16));
      t_Plot(window, int64_t(random() % uint64_t(w.TextWidth)), int64_t(random() % uint64_t(2 * w.TextHeight)));
      break;
    case 5: t_ScrollUp(window); break;
    default:
      t_InvertRect(window, 1, 1, 1 + int64_t(random() % uint64_t(w.TextWidth)),
                   1 + int64_t(random() % uint64_t(w.TextHeight)));
      break;
  }
}

// What the screen shows of the view: its part of the window's backing store, as last flushed.
std::vector<uint32_t> shownPixels(uint8_t window) {
  QWidget* view = t_NativeView(window);
  QWidget* top = view->window();
  const QPoint at = view->mapTo(top, QPoint(0, 0));
  QImage image = top->windowHandle()
                     ->screen()
                     ->grabWindow(top->winId(), at.x(), at.y(), view->width(), view->height())
                     .toImage()
                     .convertToFormat(QImage::Format_RGB32);
  std::vector<uint32_t> out;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    out.insert(out.end(), line, line + image.width());
  }
  return out;
}

// Counts the view's paint events and the area they cover.
struct PaintCounter : QObject {
  int paints = 0;
  int64_t area = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) area += int64_t(r.width()) * r.height();
    }
    return false;
  }
};

void shownWindow(uint8_t window, int64_t depth, int64_t width, int64_t height, bool autoUpdate) {
  tools();
  // No menu bar: it would cover the view's top rows on the test screen.
  t_InitWindow(window, depth, autoUpdate, width, height, 0, 0, font16x32(), false);
  t_WindowVisible(window, true);
  ASSERT_TRUE(record(window).Visible);
}

// Waits until the refresh process has had its turn a few times and the main thread is idle.
void settle() { test::pump(150); }
}  // namespace

// Each call gives exactly the full picture, whether it converts a few rows, none, or all of them
// because an older picture is still held; at an odd width (which the initialisation rounds up at
// 1 and 4 bits). A held picture keeps its pixels.
TEST(VideoShown, EveryPictureEqualsAFullBuild) {
  std::mt19937 random(13);
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    shownWindow(2, depth, 203, 70, false);
    t_ImageRef held;
    std::vector<uint32_t> heldPixels;
    for (int step = 0; step < 150; ++step) {
      for (int i = 0, n = int(random() % 4); i < n; ++i) randomChange(2, random);
      t_ImageRef picture = t_WindowImage(2);
      ASSERT_TRUE(picture);
      ASSERT_EQ(firstDifference(picture->Pixels, fullBuild(2), 203), "") << "depth " << depth << " step " << step;
      if (held) {
        ASSERT_EQ(firstDifference(held->Pixels, heldPixels, 203), "") << "depth " << depth << " step " << step;
      }
      if (random() % 5 == 0) {
        held = picture;  // an older picture still held by someone
        heldPixels = picture->Pixels;
      } else if (random() % 4 == 0) {
        held.reset();
      }
    }
  }
}

// Once a refresh has drawn a change, nothing is left that could make the next one compare the
// memory again: the drawing and its bookkeeping count as no change.
TEST(VideoShown, AfterADrawnChangeTheNextRefreshHasNothingToCompare) {
  for (int64_t depth : {8, 24}) {
    shownWindow(2, depth, 200, 70, true);
    settle();
    setMemory(record(2).MemoryStart + 500, 0x5A);
    settle();
    const t_EntriesOnlyReadScope onlyReads;  // this look itself is no change
    t_RuntimeGuard guard;
    EXPECT_FALSE(t_ChangesPossible(2, t_Windows[2])) << "depth " << depth;
  }
}

// A full build after the kept picture was forgotten reuses the old source copy's buffer: it must
// hold the bytes of now, or a later change back to the old bytes would go unseen.
TEST(VideoShown, AFullBuildKeepsTheBytesOfNowInItsReusedCopy) {
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    shownWindow(2, depth, 203, 70, false);
    const t_Window w = record(2);
    const int64_t at = w.MemoryStart + (w.MemoryEnd - w.MemoryStart) / 3;
    setMemory(at, 0x11);
    ASSERT_TRUE(t_WindowImage(2));
    setMemory(at, 0x11);            // a write, though of the same byte: compared again
    ASSERT_TRUE(t_WindowImage(2));  // so the kept copy surely holds the bytes of now
    t_ForgetPicture(2);
    setMemory(at, 0xEE);
    ASSERT_TRUE(t_WindowImage(2));  // built in full
    setMemory(at, 0x11);
    t_ImageRef picture = t_WindowImage(2);
    ASSERT_TRUE(picture);
    EXPECT_EQ(firstDifference(picture->Pixels, fullBuild(2), 203), "") << "depth " << depth;
  }
}

// What the screen shows equals a full build once the refresh process has had its turn, after
// every burst of random drawing and direct writes; at every depth.
TEST(VideoShown, TheScreenShowsTheFullBuild) {
  std::mt19937 random(17);
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    shownWindow(0, depth, 320, 160, true);
    settle();
    ASSERT_EQ(firstDifference(shownPixels(0), fullBuild(0), 320), "") << "depth " << depth << " at the start";
    for (int burst = 0; burst < 8; ++burst) {
      for (int i = 0, n = 1 + int(random() % 6); i < n; ++i) {
        randomChange(0, random);
        // A picture taken outside a repaint, as "Bild kopieren" takes one.
        if (random() % 3 == 0) {
          ASSERT_TRUE(t_WindowImage(0));
        }
      }
      settle();
      ASSERT_EQ(firstDifference(shownPixels(0), fullBuild(0), 320), "") << "depth " << depth << " burst " << burst;
    }
  }
}

// Unchanged memory: no picture is built and the view is not repainted. One changed byte
// repaints a band around its row, not the view.
TEST(VideoShown, UnchangedMemoryCostsNoRepaint) {
  shownWindow(0, 24, 640, 320, true);
  settle();
  QWidget* view = t_NativeView(0);
  PaintCounter counter;
  view->installEventFilter(&counter);
  const int64_t finished = record(0).UpdateFinished;
  const int64_t started = record(0).UpdateStarted;
  // Eight refresh periods at least, however long a loaded machine takes for them.
  ASSERT_TRUE(test::pumpUntil([&] { return record(0).UpdateStarted >= started + 33 * 8; }, 60000));
  EXPECT_EQ(counter.paints, 0);
  EXPECT_EQ(record(0).UpdateFinished, finished);         // no picture taken
  EXPECT_GE(record(0).UpdateStarted, started + 33 * 8);  // the refresh process went on meanwhile

  const t_Window w = record(0);
  setMemory(w.MemoryStart + 100 * 640 * 3 + 30, 0x77);  // row 100, straight into the memory
  ASSERT_TRUE(test::pumpUntil([&] { return counter.paints > 0; }, 2000));
  settle();
  EXPECT_GE(counter.paints, 1);
  EXPECT_LE(counter.area, int64_t(640) * 8);  // a band of a few rows
  EXPECT_EQ(firstDifference(shownPixels(0), fullBuild(0), 640), "");
  view->removeEventFilter(&counter);
}

// An explicit redraw still draws the whole view, changed or not.
TEST(VideoShown, AnExplicitRedrawDrawsTheWholeView) {
  shownWindow(1, 8, 128, 64, false);
  settle();
  QWidget* view = t_NativeView(1);
  PaintCounter counter;
  view->installEventFilter(&counter);
  t_WindowUpdate(1, false);
  EXPECT_EQ(counter.paints, 1);
  EXPECT_EQ(counter.area, int64_t(view->width()) * view->height());
  view->removeEventFilter(&counter);
}

namespace {
// The source bytes of pixel (x, y) that its colour is read from, changed to another colour.
void changePixel(uint8_t window, int64_t x, int64_t y) {
  t_RuntimeGuard guard;
  const t_Window& w = t_Windows.at(window);
  const int64_t p = y * w.Width + x;
  auto at = [&](int64_t offset) -> uint8_t& { return t_Memory.at(std::size_t(w.MemoryStart + offset)); };
  switch (w.BitDepth) {
    case 1: at(p / 8) ^= uint8_t(0x80 >> (p % 8)); break;
    case 4: at(p / 2) ^= p % 2 ? 0x05 : 0x50; break;
    case 8: at(p) ^= 0x5A; break;
    case 16: at(2 * p + 1) ^= 0x5A; break;
    case 24: at(3 * p + 1) ^= 0x5A; break;
    default: at(4 * p + 2) ^= 0x5A; break;
  }
}
}  // namespace

// One pixel changed straight in the memory, at the first and the last column, at odd columns
// (inside a byte at 1 and 4 bits) and in the middle: the screen shows the full build, and only
// a few pixels around the change are repainted.
TEST(VideoShown, ANarrowChangeRepaintsOnlyItsColumns) {
  constexpr int64_t kWidth = 200, kHeight = 40;
  const struct {
    int64_t x, y;
  } cases[] = {{0, 0},    {199, 0}, {1, 3}, {3, 3},    {101, 20}, {7, 9},  {8, 9},  {15, 9},
               {197, 11}, {199, 7}, {0, 8}, {100, 39}, {199, 39}, {0, 39}, {51, 1}, {151, 38}};
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    shownWindow(6, depth, kWidth, kHeight, true);
    settle();
    ASSERT_EQ(firstDifference(shownPixels(6), fullBuild(6), kWidth), "") << "depth " << depth << " at the start";
    QWidget* view = t_NativeView(6);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << ", pixel " << c.x << ", " << c.y);
      PaintCounter counter;
      view->installEventFilter(&counter);
      changePixel(6, c.x, c.y);
      ASSERT_TRUE(test::pumpUntil([&] { return counter.paints > 0; }, 2000));
      settle();
      view->removeEventFilter(&counter);
      EXPECT_EQ(firstDifference(shownPixels(6), fullBuild(6), kWidth), "");
      // The byte of 8 pixels at 1 bit, with a pixel of margin each side; never the whole row.
      EXPECT_LE(counter.area, 10 * 3);
    }
  }
}

// A program may give its window a width whose rows share a byte at 1 and 4 bits: a change of
// that byte shows in both rows, whichever pixel of it changed.
TEST(VideoShown, ARowSharingAByteShowsBothItsChangedRows) {
  std::mt19937 random(5);
  for (int64_t depth : {1, 4}) {
    shownWindow(2, depth, 208, 40, false);
    edit(2, [](t_Window& w) { w.Width = 203; });
    ASSERT_TRUE(t_WindowImage(2));
    const int64_t perByte = 8 / depth;
    for (int step = 0; step < 200; ++step) {
      // A pixel of a byte that holds the end of row y and the start of row y + 1, or any pixel.
      const int64_t y = int64_t(random() % 39);
      int64_t p = (y + 1) * 203 - 1 + int64_t(random() % uint64_t(perByte)) - (perByte - 1) / 2;
      if (step % 4 == 3) p = int64_t(random() % (203 * 40));
      changePixel(2, p % 203, p / 203);
      t_ImageRef picture = t_WindowImage(2);
      ASSERT_TRUE(picture);
      ASSERT_EQ(firstDifference(picture->Pixels, fullBuild(2), 203), "") << "depth " << depth << " step " << step;
    }
  }
}

// Rows alike in the copy may stand in for each other only while they are alike: a row changed
// to equal its newly changed neighbour, and a band of rows changed alike at once, show.
TEST(VideoShown, RowsChangedAlikeShowEveryOne) {
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(testing::Message() << "depth " << depth);
    shownWindow(2, depth, 64, 40, false);
    ASSERT_TRUE(t_WindowImage(2));
    const std::pair<int64_t, int64_t> steps[] = {{10, 10}, {11, 11}, {9, 9}, {20, 30}, {31, 31}, {0, 0}, {1, 1}};
    for (const auto& [first, last] : steps) {
      for (int64_t y = first; y <= last; ++y) changePixel(2, 5, y);
      t_ImageRef picture = t_WindowImage(2);
      ASSERT_TRUE(picture);
      ASSERT_EQ(firstDifference(picture->Pixels, fullBuild(2), 64), "") << "rows " << first << " to " << last;
    }
  }
}

// A program that takes a picture and then writes the memory within one hold of the lock: the
// write reaches the screen, though no entry of the lock follows it.
TEST(VideoShown, AWriteAfterAPictureInTheSameHoldReachesTheScreen) {
  for (int64_t depth : {8, 24}) {
    shownWindow(0, depth, 320, 160, true);
    settle();
    {
      t_RuntimeGuard guard;
      ASSERT_TRUE(t_WindowImage(0));
      t_Memory[std::size_t(t_Windows[0].MemoryStart + 1000)] ^= 0xFF;
    }
    settle();
    EXPECT_EQ(firstDifference(shownPixels(0), fullBuild(0), 320), "") << "depth " << depth;
  }
}

// A picture as the view takes one while the refresh process draws: in an entry that is no
// change itself.
namespace {
t_ImageRef pictureAsTheViewTakesIt(uint8_t window) {
  const t_EntriesOnlyReadScope onlyReads;
  return t_WindowImage(window);
}
}  // namespace

// Between pictures only cells drawn by t_PrintSymbol and the block plots: each picture compares
// just those cells and still equals a full build, at every depth; a byte written straight into
// the memory among them is found as well.
TEST(VideoShown, CellsDrawnAloneAreAllAPictureCompares) {
  std::mt19937 random(23);
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    shownWindow(2, depth, 320, 96, false);
    const t_Window w = record(2);
    t_LoResMode(2, 1);
    ASSERT_TRUE(pictureAsTheViewTakesIt(2));
    for (int step = 0; step < 60; ++step) {
      for (int i = 0, n = 1 + int(random() % 4); i < n; ++i) {
        if (random() % 2) {
          t_PrintSymbol(2, uint8_t(32 + random() % 95), uint8_t(random()),
                        1 + int64_t(random() % uint64_t(w.TextWidth)), 1 + int64_t(random() % uint64_t(w.TextHeight)));
        } else {
          t_Color(2, int64_t(random() % 16));
          t_Plot(2, int64_t(random() % uint64_t(w.TextWidth / 2)), int64_t(random() % uint64_t(2 * w.TextHeight)));
        }
      }
      if (step % 10 == 9) setMemory(w.MemoryStart + int64_t(random() % uint64_t(w.MemoryEnd - w.MemoryStart)), 0x3C);
      t_ImageRef picture = pictureAsTheViewTakesIt(2);
      ASSERT_TRUE(picture);
      ASSERT_EQ(firstDifference(picture->Pixels, fullBuild(2), 320), "") << "depth " << depth << " step " << step;
    }
  }
}

// A cell compared alone changes its rows' likeness to the rows beside them: a later comparison of
// every row still finds the cell below drawn in the same colour.
TEST(VideoShown, ACellComparedAloneLeavesTheRowsBelowComparedAgain) {
  for (int64_t depth : {8, 24}) {
    shownWindow(2, depth, 64, 64, false);
    ASSERT_TRUE(pictureAsTheViewTakesIt(2));
    t_PrintSymbol(2, ' ', 0x04, 1, 1);  // the first cell all in colour 4
    ASSERT_TRUE(pictureAsTheViewTakesIt(2));
    t_PrintSymbol(2, ' ', 0x04, 1, 2);      // the cell below, alike
    t_ImageRef picture = t_WindowImage(2);  // an entry of the program's: every row compared
    ASSERT_TRUE(picture);
    EXPECT_EQ(firstDifference(picture->Pixels, fullBuild(2), 64), "") << "depth " << depth;
  }
}

// A window whose block lies under another window's cells sees what they draw there, though no
// cell of its own was drawn.
TEST(VideoShown, CellsDrawnIntoAnOverlappingWindowAreSeen) {
  shownWindow(2, 24, 320, 96, false);
  initWindow(3, 24, 320, 96);  // a text grid of its own, its block under window 2's
  edit(3, [](t_Window& w) {
    const t_Window under = t_Windows[2];
    w.MemoryStart = under.MemoryStart, w.MemoryEnd = under.MemoryEnd;
  });
  t_WindowVisible(3, true);
  ASSERT_TRUE(pictureAsTheViewTakesIt(2));
  ASSERT_TRUE(pictureAsTheViewTakesIt(3));
  t_PrintSymbol(2, 'W', 0x1E, 3, 2);
  t_ImageRef picture = pictureAsTheViewTakesIt(3);
  ASSERT_TRUE(picture);
  EXPECT_EQ(firstDifference(picture->Pixels, fullBuild(3), 320), "");
  EXPECT_EQ(firstDifference(picture->Pixels, fullBuild(2), 320), "");
}

// A program that edits its window's record so that the picture reads past the block's end, or
// from a start moved without its end: cells printed into the next window are seen in both.
TEST(VideoShown, ARecordEditedToReadAnotherWindowsBlockShowsItsCells) {
  for (int variant : {0, 1}) {
    initWindow(3, 24, 320, 96);  // blocks are handed out downwards: window 3's lie above
    shownWindow(2, 24, 320, 96, false);
    t_WindowVisible(3, true);
    const t_Window two = record(2), three = record(3);
    ASSERT_LT(two.MemoryEnd, three.MemoryStart);
    edit(2, [&](t_Window& w) {
      if (variant == 0)
        w.Height = (three.MemoryEnd + 1 - w.MemoryStart) / (w.Width * 3);  // rows reaching into window 3
      else
        w.MemoryStart = three.MemoryStart;  // MemoryEnd left as it was
    });
    ASSERT_TRUE(pictureAsTheViewTakesIt(2));
    ASSERT_TRUE(pictureAsTheViewTakesIt(3));
    t_Print(3, "Hallo, Fenster drei");
    t_PrintSymbol(3, 'W', 0x1E, 1, 2);
    for (uint8_t window : {uint8_t(2), uint8_t(3)}) {
      t_ImageRef picture = pictureAsTheViewTakesIt(window);
      ASSERT_TRUE(picture);
      EXPECT_EQ(firstDifference(picture->Pixels, fullBuild(window), 320), "")
          << "variant " << variant << " window " << int(window);
    }
    edit(2, [&](t_Window& w) { w = two; });
  }
}

// Writes through the scoped access reach the next picture, also from a stretch whose entries are
// not counted; a window that is no graphic window gives no bytes to write.
TEST(VideoShown, WritesThroughTheScopedAccessAreSeen) {
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    shownWindow(2, depth, 203, 70, false);
    ASSERT_TRUE(pictureAsTheViewTakesIt(2));
    {
      const t_EntriesOnlyReadScope onlyReads;
      t_VideoWriteAccess access(2);
      ASSERT_TRUE(access.Data());
      ASSERT_EQ(access.Window(), &t_Windows[2]);
      for (int64_t i = 0; i < access.Size(); i += 97) access.Data()[i] ^= 0xA5;
      access.Data()[access.Size() - 1] ^= 0xFF;
    }
    t_ImageRef picture = pictureAsTheViewTakesIt(2);
    ASSERT_TRUE(picture);
    EXPECT_EQ(firstDifference(picture->Pixels, fullBuild(2), 203), "") << "depth " << depth;
  }
  for (uint8_t window : {uint8_t(8), uint8_t(12), uint8_t(255)}) {
    t_VideoWriteAccess access(window);
    EXPECT_EQ(access.Data(), nullptr);
    EXPECT_EQ(access.Size(), 0);
  }
}

// Bytes written past every door of the change tracking, here in an entry of the lock that counts
// for nothing, as a thread that takes no lock would write them: no refresh is asked for, yet the
// full comparison of the visible window brings them to the screen within its period.
TEST(VideoShown, AWriteNoEntryAnnouncedReachesTheScreen) {
  for (int64_t depth : {4, 24}) {
    shownWindow(0, depth, 320, 160, true);
    settle();
    {
      const t_EntriesOnlyReadScope onlyReads;
      t_RuntimeGuard guard;
      const t_Window& w = t_Windows[0];
      for (int64_t a = w.MemoryStart + 3000; a < w.MemoryStart + 3100; ++a) t_Memory[std::size_t(a)] ^= 0x5A;
    }
    EXPECT_TRUE(test::pumpUntil([] { return firstDifference(shownPixels(0), fullBuild(0), 320).empty(); },
                                20 * int(kFullComparisonMilliseconds)))
        << "depth " << depth;
  }
}

namespace {
// Random pixel drawing, most of it reaching beyond the edges.
void randomPixels(uint8_t window, std::mt19937& random, int count) {
  const t_Window w = record(window);
  auto x = [&] { return int64_t(random() % uint64_t(w.Width + 40)) - 20; };
  auto y = [&] { return int64_t(random() % uint64_t(w.Height + 40)) - 20; };
  for (int i = 0; i < count; ++i) {
    const t_RGBColor c = t_RGB(random() % 256, random() % 256, random() % 256);
    switch (random() % 6) {
      case 0: t_SetPixel(window, x(), y(), c); break;
      case 1: t_DrawLine(window, x(), y(), x(), y(), c); break;
      case 2: t_FillRect(window, x(), y(), x(), y(), c); break;
      case 3: t_DrawCircle(window, x(), y(), int64_t(random() % 60), c); break;
      case 4: t_FillCircle(window, x(), y(), int64_t(random() % 30), c); break;
      default: t_PutImage(window, x(), y(), t_Image{3, 2, std::vector<uint32_t>(6, 0xFF000000u | uint32_t(random()))});
    }
  }
}
}  // namespace

// Pixels drawn by the program thread and by a second thread at once, while the refresh process
// runs: once it has had its turn, the screen shows the full build, at every depth.
TEST(VideoShown, PixelsFromTwoThreadsReachTheScreen) {
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    shownWindow(0, depth, 320, 160, true);
    settle();
    for (int burst = 0; burst < 4; ++burst) {
      ASSERT_TRUE(test::runOnProgramThread([&] {
        std::thread second([&] {
          std::mt19937 random{unsigned(100 + burst)};
          randomPixels(0, random, 200);
        });
        std::mt19937 random{unsigned(burst)};
        randomPixels(0, random, 200);
        second.join();
      }));
      settle();
      ASSERT_EQ(firstDifference(shownPixels(0), fullBuild(0), 320), "") << "depth " << depth << " burst " << burst;
    }
  }
}

// Bytes written through the open graphic block reach the screen after it is closed, though
// nothing else happens in the window.
TEST(VideoShown, DirectWritesReachTheScreen) {
  for (int64_t depth : {1, 4, 8, 16, 24, 32}) {
    shownWindow(0, depth, 320, 160, true);
    settle();
    ASSERT_TRUE(test::runOnProgramThread([] {
      t_GraphicAccess access(0);
      const t_GraphicBlock& b = access.Block();
      ASSERT_NE(b.Pixels, nullptr);
      // A band of rows 40 to 59 written as 0x96 bytes: a pattern at every depth.
      for (int64_t y = 40; y < 60; ++y) std::memset(b.Pixels + y * b.BytesPerRow, 0x96, std::size_t(b.BytesPerRow));
    }));
    settle();
    const std::vector<uint32_t> shown = shownPixels(0);
    EXPECT_EQ(firstDifference(shown, fullBuild(0), 320), "") << "depth " << depth;
    EXPECT_NE(shown[50 * 320 + 5] & 0xFFFFFF, 0u) << "depth " << depth;
  }
}
