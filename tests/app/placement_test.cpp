// Window placement: the measurements of every kind of window, size, title, title bar, front,
// centre and the window's picture; the "Window does not exist." lines.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <vector>

#include "app/delegate.h"
#include "app/lookups.h"
#include "app/placement.h"
#include "app/textwindows.h"
#include "platform/runtime_lock.h"
#include "platform/textviews.h"
#include "platform/windows.h"
#include "support.h"
#include "text/font.h"
#include "video/initwindow.h"
#include "video/memory.h"
#include "video/refresh.h"

namespace {
// Checks what the window calls answer and what they change, for graphic, text, main and
// preferences windows and for a number without a window. A test prepares a state, often with
// initGraphicWindow, makes its call on the main thread or on a program thread, and compares the
// outcome with the real frame from frameOf or the stored record from recordOf. Frame and record
// can differ, and several tests drive them apart to see which one a call uses. Some tests need the
// state before any initialisation, because t_MemoryReady is one flag shared by all windows.
struct Frame {
  int64_t x, y, w, h;
};
// The platform's rectangle holds floating-point values; the casts cut off fractions so that
// results compare exactly with the integers of t_WindowPos.
Frame frameOf(uint8_t window) {
  const platform::Rect r = platform::windowFrame(t_NativeWindow(window));
  return {static_cast<int64_t>(r.x), static_cast<int64_t>(r.y), static_cast<int64_t>(r.width),
          static_cast<int64_t>(r.height)};
}

// Copies the record while the runtime guard is held, so the caller compares a snapshot that other
// threads cannot change. A record must exist for the number, since at() does not create one.
t_Window recordOf(uint8_t window) {
  t_RuntimeGuard guard;
  return t_Windows.at(window);
}

// A graphics-only window 320 x 200 with borders 10 and 12, initialised on a program thread.
void initGraphicWindow(uint8_t window, bool titleVisible = true) {
  // A failed ASSERT leaves this helper only, not the test that called it. The helper returns void
  // because gtest's fatal assertions require that.
  ASSERT_TRUE(
      test::runOnProgramThread([=] { t_InitWindow(window, 8, false, 320, 200, 10, 12, t_Font{}, titleVisible); }));
  ASSERT_TRUE(t_MemoryReady.load());
  ASSERT_TRUE(recordOf(window).Initialized);
  // The refresh process has written its first line once it runs.
  ASSERT_TRUE(test::pumpUntil([] { return t_AutoUpdateRunning.load(); }));
}
}  // namespace

TEST(PlacementTest, SpecialWindowsAnswerWithTheirOwnFrame) {
  // uint8_t prints as a character in gtest messages, hence the int in the trace below.
  for (uint8_t n : {uint8_t(8), uint8_t(9), uint8_t(10), uint8_t(11), uint8_t(12)}) {
    SCOPED_TRACE(int(n));
    const Frame f = frameOf(n);
    const auto screen = platform::screenFrame(t_NativeWindow(n));
    ASSERT_TRUE(screen.has_value());
    const int64_t th = t_TitleBarHeight;
    // The position in this list is the item number. Items 8 to 11 leave out the title bar in the
    // height, item 12 includes it. Item 14 is the gap above the window: with a screen 1000 high
    // and a frame at y 100 that is 400 high, it is 1000 - 100 - 400 = 500.
    const std::vector<int64_t> expected = {0,
                                           0,
                                           f.w - 1,
                                           f.h - 1,
                                           f.w,
                                           f.h,
                                           f.w,
                                           f.h,
                                           f.w,
                                           f.h - th,
                                           f.w,
                                           f.h - th,
                                           f.h,
                                           f.x,
                                           static_cast<int64_t>(screen->height) - f.y - f.h,
                                           static_cast<int64_t>(screen->width),
                                           static_cast<int64_t>(screen->height),
                                           th,
                                           0,
                                           0,
                                           f.y};
    for (int64_t item = 0; item <= 20; ++item) EXPECT_EQ(t_WindowPos(n, item), expected[item]) << "item " << item;
    // Numbers just outside either end of 0 to 20, and one far outside, answer 0 instead of
    // failing.
    for (int64_t item : {-1, 21, 1000}) EXPECT_EQ(t_WindowPos(n, item), 0) << "item " << item;
  }
}

TEST(PlacementTest, GraphicWindowBeforeTheMemoryIsReadyAnswersItsFrame) {
  // The whole test depends on this: once the memory is ready, the answers come from the record and
  // no longer from the frame.
  ASSERT_FALSE(t_MemoryReady.load());
  const Frame f = frameOf(3);
  const int64_t th = t_TitleBarHeight;
  // Without a record there is no text area to measure, so the text items 0 to 7 are all 0, unlike
  // those of the special windows.
  for (int64_t item = 0; item <= 7; ++item) EXPECT_EQ(t_WindowPos(3, item), 0) << item;
  EXPECT_EQ(t_WindowPos(3, 8), f.w);
  EXPECT_EQ(t_WindowPos(3, 9), f.h - th);
  EXPECT_EQ(t_WindowPos(3, 10), f.w);
  EXPECT_EQ(t_WindowPos(3, 11), f.h - th);
  EXPECT_EQ(t_WindowPos(3, 12), f.h);
  EXPECT_EQ(t_WindowPos(3, 13), f.x);
  EXPECT_EQ(t_WindowPos(3, 17), th);
  // The border items are 0 too, so the drawing area of items 8 and 9 is the frame without the
  // title bar.
  EXPECT_EQ(t_WindowPos(3, 18), 0);
  EXPECT_EQ(t_WindowPos(3, 19), 0);
  EXPECT_EQ(t_WindowPos(3, 20), f.y);
}

TEST(PlacementTest, ItemFourteenIsZeroAtTheTopOfTheScreen) {
  NativeWindow* w = t_NativeWindow(11);
  const auto screen = platform::screenFrame(w);
  ASSERT_TRUE(screen.has_value());
  platform::Rect frame = platform::windowFrame(w);
  // y counts upwards from the bottom of the screen. With a screen 1000 high and a frame 400 high,
  // y becomes 600, and the gap above is 1000 - 600 - 400 = 0.
  frame.y = screen->height - frame.height;
  platform::setWindowFrame(w, frame);
  EXPECT_EQ(t_WindowPos(11, 14), 0);
  EXPECT_EQ(t_WindowPos(11, 20), static_cast<int64_t>(screen->height - frame.height));
}

TEST(PlacementTest, ReadyGraphicWindowAnswersFromItsRecord) {
  initGraphicWindow(1);
  const t_Window r = recordOf(1);
  // A border counts on both sides: the frame is 320 + 20 = 340 wide and 200 + 24 = 224 high plus
  // the title bar.
  const int64_t fw = 320 + 2 * 10, fh = 200 + 2 * 12 + t_TitleBarHeight;
  EXPECT_EQ(r.TitleHeight, t_TitleBarHeight);
  const Frame f = frameOf(1);
  EXPECT_EQ(f.w, fw);
  EXPECT_EQ(f.h, fh);
  const auto screen = platform::screenFrame(t_NativeWindow(1));
  ASSERT_TRUE(screen.has_value());
  // The text items are taken from the record because they depend on the font. Columns and lines
  // are counted inclusively, hence the + 1: first column 0 and last column 39 make 40 columns.
  struct {
    int64_t item, value;
  } cases[] = {{0, r.TextFirstColumn},
               {1, r.TextFirstLine},
               {2, r.TextLastColumn},
               {3, r.TextLastLine},
               {4, r.TextLastColumn - r.TextFirstColumn + 1},
               {5, r.TextLastLine - r.TextFirstLine + 1},
               {6, r.TextWidth},
               {7, r.TextHeight},
               {8, 320},
               {9, 200},
               {10, fw},
               {11, fh - t_TitleBarHeight},
               {12, fh},
               {13, f.x},
               {14, static_cast<int64_t>(screen->height) - f.y - fh},
               {15, static_cast<int64_t>(screen->width)},
               {16, static_cast<int64_t>(screen->height)},
               {17, t_TitleBarHeight},
               {18, 10},
               {19, 12},
               {20, f.y},
               {21, 0}};
  for (const auto& c : cases) EXPECT_EQ(t_WindowPos(1, c.item), c.value) << "item " << c.item;
  // The view lies at the borders with the picture's size.
  const platform::Rect v = platform::viewFrame(t_NativeView(1));
  EXPECT_EQ(v.x, 10);
  EXPECT_EQ(v.y, 12);
  EXPECT_EQ(v.width, 320);
  EXPECT_EQ(v.height, 200);
}

TEST(PlacementTest, ReadyCaseReadsTheRecordOfAWindowNotYetInitialised) {
  // Initialising window 0 makes the memory ready for every window, which is what moves window 5 to
  // the answers from its record.
  initGraphicWindow(0);
  ASSERT_FALSE(recordOf(5).Initialized);
  const t_Window r = recordOf(5);
  // Window 5 was never initialised, yet its width is built from the record's fields and not read
  // from the real frame, as it would be before the memory is ready.
  EXPECT_EQ(t_WindowPos(5, 10), r.Width + 2 * r.BorderWidth);
  EXPECT_EQ(t_WindowPos(5, 17), r.TitleHeight);
  EXPECT_EQ(t_WindowPos(5, 8), r.Width);
}

TEST(PlacementTest, WindowSizeWithMinusOneReappliesTheRecord) {
  initGraphicWindow(2);
  NativeWindow* w = t_NativeWindow(2);
  const Frame before = frameOf(2);
  // Spoil the frame and the view; the record stays.
  platform::setWindowFrame(w, {double(before.x), double(before.y), 500, 500});
  platform::setViewFrame(t_NativeView(2), {0, 0, 50, 50});
  // -1 means "keep" for each argument. The position stays as it is, while the size is worked out
  // again from the record, which undoes the 500 x 500 frame and the 50 x 50 view.
  t_WindowSize(2, -1, -1, -1, -1);
  const Frame after = frameOf(2);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.w, 320 + 20);
  EXPECT_EQ(after.h, 200 + 24 + t_TitleBarHeight);
  const platform::Rect v = platform::viewFrame(t_NativeView(2));
  EXPECT_EQ(v.x, 10);
  EXPECT_EQ(v.y, 12);
  EXPECT_EQ(v.width, 320);
  EXPECT_EQ(v.height, 200);
}

TEST(PlacementTest, WindowSizeMovesAndSizesAGraphicWindowFromAProgramThread) {
  initGraphicWindow(2);
  // The size given is that of the picture; borders and title bar are added outside it. 256 x 128
  // therefore makes a frame 276 wide and 152 high plus the title bar, and the view gets exactly
  // 256 x 128.
  ASSERT_TRUE(test::runOnProgramThread([] { t_WindowSize(2, 50, 60, 256, 128); }));
  const Frame f = frameOf(2);
  EXPECT_EQ(f.x, 50);
  EXPECT_EQ(f.y, 60);
  EXPECT_EQ(f.w, 256 + 20);
  EXPECT_EQ(f.h, 128 + 24 + t_TitleBarHeight);
  const platform::Rect v = platform::viewFrame(t_NativeView(2));
  EXPECT_EQ(v.width, 256);
  EXPECT_EQ(v.height, 128);
}

TEST(PlacementTest, WindowSizeOnAGraphicWindowThatIsNotReady) {
  test::OutputCapture out;
  // Kept to show at the end that neither refused call changed the size.
  const Frame before = frameOf(4);
  t_WindowSize(4, 10, 10, 100, 100);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"t_WindowSize: Window #4 not initialized."});
  // The first call ran with no memory at all. Now the memory is ready but window 4 is still not
  // initialised, and the same line must come.
  initGraphicWindow(0);
  // Drops the first line and whatever the initialisation printed, so the next comparison sees the
  // second call alone.
  out.clear();
  t_WindowSize(4, 10, 10, 100, 100);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"t_WindowSize: Window #4 not initialized."});
  const Frame after = frameOf(4);
  EXPECT_EQ(after.w, before.w);
  EXPECT_EQ(after.h, before.h);
}

TEST(PlacementTest, WindowSizeOnTextWindowsSizesFrameAndScrollView) {
  const AppDelegate& d = t_AppDelegate();
  NativeScrollView* scroll = d.VirtualPrinterScrollView;
  // For text windows the height given excludes the title bar, and the scroll view is smaller by
  // fixed margins: 600 - 40 = 560 wide and 400 - 77 = 323 high.
  t_WindowSize(9, 30, 40, 600, 400);
  Frame f = frameOf(9);
  EXPECT_EQ(f.x, 30);
  EXPECT_EQ(f.y, 40);
  EXPECT_EQ(f.w, 600);
  EXPECT_EQ(f.h, 400 + t_TitleBarHeight);
  platform::Rect s = platform::scrollViewFrame(scroll);
  EXPECT_EQ(s.width, 600 - 40);
  EXPECT_EQ(s.height, 400 - 77);

  // Width and height -1 keep the frame's size and the scroll view's.
  platform::setScrollViewFrame(scroll, {20, 20, 111, 99});
  // The scroll view was just set to 111 x 99, so working it out again from the frame would show as
  // 560 x 323. The -1 for y likewise keeps 40 while x moves to 70.
  t_WindowSize(9, 70, -1, -1, -1);
  f = frameOf(9);
  EXPECT_EQ(f.x, 70);
  EXPECT_EQ(f.y, 40);
  EXPECT_EQ(f.w, 600);
  EXPECT_EQ(f.h, 400 + t_TitleBarHeight);
  s = platform::scrollViewFrame(scroll);
  EXPECT_EQ(s.x, 20);
  EXPECT_EQ(s.y, 20);
  EXPECT_EQ(s.width, 111);
  EXPECT_EQ(s.height, 99);
}

TEST(PlacementTest, WindowSizeWithWidthZeroKeepsTheScrollViewsWidth) {
  NativeScrollView* scroll = t_AppDelegate().PasteboardScrollView;
  // Read before the call, since the starting width is not fixed here.
  const double width = platform::scrollViewFrame(scroll).width;
  // Width and height are treated separately: 0 leaves the scroll view's width alone, while the
  // height still follows as 300 - 77 = 223.
  t_WindowSize(8, 30, 40, 0, 300);
  EXPECT_EQ(platform::scrollViewFrame(scroll).width, width);
  EXPECT_EQ(platform::scrollViewFrame(scroll).height, 300 - 77);
  EXPECT_EQ(frameOf(8).h, 300 + t_TitleBarHeight);
}

TEST(PlacementTest, WindowSizeOnMainAndPreferencesWindowAddsTheTitleBar) {
  for (uint8_t n : {uint8_t(11), uint8_t(12)}) {
    // These windows have no borders to add, so the frame's width is the width given and its height
    // is 250 plus the title bar.
    t_WindowSize(n, 15, 25, 450, 250);
    const Frame f = frameOf(n);
    EXPECT_EQ(f.x, 15) << int(n);
    EXPECT_EQ(f.y, 25) << int(n);
    EXPECT_EQ(f.w, 450) << int(n);
    EXPECT_EQ(f.h, 250 + t_TitleBarHeight) << int(n);
  }
}

TEST(PlacementTest, WindowTitleFromAProgramThreadArrivesLater) {
  // The program thread may finish before the title is set. The main thread must handle events
  // first, so the test pumps them until the title appears.
  ASSERT_TRUE(test::runOnProgramThread([] { t_WindowTitle(12, "Hauptfenster äöü"); }));
  ASSERT_TRUE(test::pumpUntil([] { return platform::windowTitle(t_NativeWindow(12)) == "Hauptfenster äöü"; }));
  t_WindowTitle(3, "Grafik");  // on the main thread at once
  EXPECT_EQ(platform::windowTitle(t_NativeWindow(3)), "Grafik");
}

TEST(PlacementTest, TitleVisibleBeforeTheMemoryOnlyChangesTheStyle) {
  ASSERT_FALSE(t_MemoryReady.load());
  const Frame before = frameOf(6);
  t_WindowTitleVisible(6, false);
  // Hiding the title gives style mask 0 and showing it gives 7; the later tests rely on the same
  // two values.
  EXPECT_EQ(platform::windowStyleMask(t_NativeWindow(6)), 0);
  t_WindowTitleVisible(6, true);
  EXPECT_EQ(platform::windowStyleMask(t_NativeWindow(6)), 7);
  // No record was created by the calls above. recordOf must not be used in this state, as it needs
  // an existing entry.
  EXPECT_TRUE(t_Windows.empty());
  EXPECT_EQ(frameOf(6).h, before.h);
  t_WindowTitleVisible(9, false);
  EXPECT_EQ(platform::windowStyleMask(t_NativeWindow(9)), 0);
}

TEST(PlacementTest, HiddenTitleGivesTitleHeightZeroAndASizeFollows) {
  initGraphicWindow(1);
  ASSERT_TRUE(test::runOnProgramThread([] { t_WindowTitleVisible(1, false); }));
  EXPECT_EQ(platform::windowStyleMask(t_NativeWindow(1)), 0);
  EXPECT_EQ(recordOf(1).TitleHeight, 0);
  EXPECT_EQ(t_WindowPos(1, 17), 0);
  // Item 12 is worked out from the record and is already 224, although the real frame still
  // includes the title bar. The two agree again after the next t_WindowSize.
  EXPECT_EQ(t_WindowPos(1, 12), 200 + 2 * 12);
  // The frame is unchanged until a size is applied.
  EXPECT_EQ(frameOf(1).h, 200 + 24 + t_TitleBarHeight);
  // Four times -1 changes no stored value but applies the record, now with title height 0, to the
  // frame: 200 + 24 = 224.
  t_WindowSize(1, -1, -1, -1, -1);
  EXPECT_EQ(frameOf(1).h, 200 + 24);
  t_WindowTitleVisible(1, true);
  EXPECT_EQ(recordOf(1).TitleHeight, t_TitleBarHeight);
  EXPECT_EQ(platform::windowStyleMask(t_NativeWindow(1)), 7);
}

TEST(PlacementTest, InitialisingWithoutTitleHidesTheTitleBar) {
  initGraphicWindow(3, false);
  // Here the title is left out from the start, so the frame is 224 high without a further
  // t_WindowSize.
  EXPECT_EQ(recordOf(3).TitleHeight, 0);
  EXPECT_EQ(platform::windowStyleMask(t_NativeWindow(3)), 0);
  EXPECT_EQ(frameOf(3).h, 200 + 24);
}

TEST(PlacementTest, WindowFrontShowsAHiddenGraphicWindowAndMakesItMain) {
  initGraphicWindow(0);
  // Hidden first, because otherwise the window might already be visible and the checks below would
  // prove nothing about t_WindowFront.
  t_WindowVisible(0, false);
  ASSERT_FALSE(recordOf(0).Visible);
  ASSERT_TRUE(test::runOnProgramThread([] { t_WindowFront(0); }));
  EXPECT_TRUE(platform::isWindowVisible(t_NativeWindow(0)));
  EXPECT_TRUE(recordOf(0).Visible);
  // Visibility is checked at once, but becoming the main window may need further events, hence the
  // pumping.
  EXPECT_TRUE(test::pumpUntil([] { return t_MainWindowNumber() == 0; }));
}

TEST(PlacementTest, WindowFrontOnSpecialWindows) {
  // Two windows in turn, so that the second has to take the place of the first as main window.
  for (uint8_t n : {uint8_t(9), uint8_t(11)}) {
    t_WindowFront(n);
    EXPECT_TRUE(platform::isWindowVisible(t_NativeWindow(n))) << int(n);
    EXPECT_TRUE(test::pumpUntil([n] { return t_MainWindowNumber() == n; })) << int(n);
  }
}

TEST(PlacementTest, WindowCenterCentresHorizontally) {
  for (uint8_t n : {uint8_t(2), uint8_t(10)}) {
    NativeWindow* w = t_NativeWindow(n);
    platform::Rect frame = platform::windowFrame(w);
    // Moves the window into the bottom left corner, so a call that did nothing would fail the
    // checks.
    frame.x = 0;
    frame.y = 0;
    platform::setWindowFrame(w, frame);
    ASSERT_TRUE(test::runOnProgramThread([n] { t_WindowCenter(n); }));
    const auto screen = platform::screenFrame(w);
    ASSERT_TRUE(screen.has_value());
    const Frame f = frameOf(n);
    // Compares doubled values to avoid halves: a frame 340 wide on a screen 1280 wide belongs at x
    // 470, and 2 * 470 + 340 = 1280. The tolerance of 1 allows for the fraction frameOf cuts off.
    EXPECT_NEAR(2 * f.x + f.w, screen->width, 1) << int(n);
    // A little above the middle, never below it.
    EXPECT_GE(2 * f.y + f.h, screen->height - 1) << int(n);
  }
}

TEST(PlacementTest, WindowNSImageIsTheWindowsPicture) {
  // Special windows have no picture. Graphic windows have one only after the memory is ready, so
  // both calls come before the initialisation.
  EXPECT_EQ(t_WindowNSImage(8), nullptr);
  EXPECT_EQ(t_WindowNSImage(0), nullptr);  // no memory yet
  initGraphicWindow(0);
  t_WindowVisible(0, true);
  const t_ImageRef image = t_WindowNSImage(0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width, 320);
  EXPECT_EQ(image->Height, 200);
  // No view, no picture.
  AppDelegate& d = t_AppDelegate();
  // The delegate is shared state. The pointer is kept and put back after the check, so the window
  // has its view again when the test ends.
  NativeView* view = d.t_View00;
  d.t_View00 = nullptr;
  EXPECT_EQ(t_WindowNSImage(0), nullptr);
  d.t_View00 = view;
}

TEST(PlacementTest, EveryOperationReportsWindowThirteen) {
  test::OutputCapture out;
  // Besides the printed line, the position call answers 0, the same value as for an unknown item.
  EXPECT_EQ(t_WindowPos(13, 10), 0);
  t_WindowSize(13, 1, 2, 3, 4);
  t_WindowTitle(13, "x");
  t_WindowTitleVisible(13, true);
  t_WindowFront(13);
  t_WindowCenter(13);
  t_WindowVisible(13, true);
  // The picture call prints nothing for a missing window. That is why eight calls lead to only
  // seven expected lines, which must come in the order of the calls.
  EXPECT_EQ(t_WindowNSImage(13), nullptr);
  const std::vector<std::string> expected = {
      "t_WindowPos: Window does not exist.",    "t_WindowSize: Window does not exist.",
      "t_WindowTitle: Window does not exist.",  "t_WindowTitleVisible: Window does not exist.",
      "t_WindowFront: Window does not exist.",  "t_WindowCenter: Window does not exist.",
      "t_WindowVisible: Window does not exist."};
  EXPECT_EQ(out.lines(), expected);
}

TEST(PlacementTest, AGraphicWindowWithoutItsViewDoesNotExist) {
  AppDelegate& d = t_AppDelegate();
  NativeView* view = d.t_View05;
  // The native window stays; taking away its view alone makes the calls treat the graphic window
  // as missing.
  d.t_View05 = nullptr;
  test::OutputCapture out;
  // Starts at -1 so that the 0 checked below must come from the call. It is atomic because the
  // program thread writes it.
  std::atomic<int64_t> pos{-1};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    pos = t_WindowPos(5, 12);
    t_WindowFront(5);
  }));
  d.t_View05 = view;
  EXPECT_EQ(pos.load(), 0);
  EXPECT_EQ(out.lines(),
            (std::vector<std::string>{"t_WindowPos: Window does not exist.", "t_WindowFront: Window does not exist."}));
  // The native window is still there to be asked, and t_WindowFront must not have shown it.
  EXPECT_FALSE(platform::isWindowVisible(t_NativeWindow(5)));
}

// Borders of any 64-bit size: the frame is worked out exactly and held inside the range, so the
// drawing area stays the picture's size.
TEST(PlacementTest, HugeBordersNeitherWrapNorLoseThePictureSize) {
  // With this border the exact width is 320 + 2 * max, far above the range; wrapped arithmetic
  // would give 318. The vertical border max / 2 + 1 is the smallest whose double passes the range,
  // by 1. Both results must stop at max.
  const int64_t max = std::numeric_limits<int64_t>::max();
  ASSERT_TRUE(
      test::runOnProgramThread([=] { t_InitWindow(3, 8, false, 320, 200, max, max / 2 + 1, t_Font{}, false); }));
  EXPECT_EQ(t_WindowPos(3, 10), max);  // frame width
  EXPECT_EQ(t_WindowPos(3, 12), max);  // frame height
  // The picture's size must come from its own fields. Taking the borders off the limited frame
  // width, max - 2 * max, would give a negative number.
  EXPECT_EQ(t_WindowPos(3, 8), 320);   // drawing area
  EXPECT_EQ(t_WindowPos(3, 9), 200);
  EXPECT_EQ(t_WindowPos(3, 18), max);
}
