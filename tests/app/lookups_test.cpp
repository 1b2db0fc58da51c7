// Window numbers and the window objects both ways, the pasteboard text view's set-up and the
// text windows' layout on resize.
#include <gtest/gtest.h>

#include <atomic>

#include "app/delegate.h"
#include "app/lookups.h"
#include "platform/textviews.h"
#include "platform/windows.h"
#include "support.h"

namespace {
// Returns a reference to the delegate's own field, not a copy, so it follows later changes to the
// outlet. The table is local but holds addresses of fields that outlive it. There is no range
// check: n must be below 8.
NativeView*& viewOutlet(uint8_t n) {
  AppDelegate& d = t_AppDelegate();
  NativeView** views[8] = {&d.t_View00, &d.t_View01, &d.t_View02, &d.t_View03,
                           &d.t_View04, &d.t_View05, &d.t_View06, &d.t_View07};
  return *views[n];
}

// Compares exactly, which works because the expected values come from the same simple arithmetic
// on the frame. All four sides are checked even when one differs.
void expectRect(const platform::Rect& r, double x, double y, double w, double h) {
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(r.y, y);
  EXPECT_EQ(r.width, w);
  EXPECT_EQ(r.height, h);
}

// Makes window n the active one and serves the main thread until the window system agrees.
void makeMain(uint8_t n) {
  platform::makeKeyAndOrderFront(t_NativeWindow(n));
  // A failed assertion leaves only this helper; the calling test goes on with whichever window is
  // main.
  ASSERT_TRUE(test::pumpUntil([&] { return t_MainWindowNumber() == n; })) << int(n);
}
}  // namespace

TEST(LookupsTest, EveryNumberFindsItsWindowAndBack) {
  const AppDelegate& d = t_AppDelegate();
  EXPECT_EQ(t_NativeWindow(8), d.PasteboardWindow);
  EXPECT_EQ(t_NativeWindow(9), d.VirtualPrinterWindow);
  EXPECT_EQ(t_NativeWindow(10), d.SystemConsoleWindow);
  EXPECT_EQ(t_NativeWindow(11), d.PreferencesWindow);
  EXPECT_EQ(t_NativeWindow(12), d.MainWindow);
  for (int n = 0; n <= 12; ++n) {
    NativeWindow* w = t_NativeWindow(static_cast<uint8_t>(n));
    ASSERT_NE(w, nullptr) << n;
    // The way back also proves that the windows differ, as one window cannot answer with two
    // numbers.
    EXPECT_EQ(t_WindowNumber(w), n);
  }
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(t_NativeView(static_cast<uint8_t>(n)), viewOutlet(static_cast<uint8_t>(n)));
    // A graphic window has no outlet of its own here: it is the window that holds the view.
    EXPECT_EQ(t_NativeWindow(static_cast<uint8_t>(n)), platform::windowOfView(viewOutlet(static_cast<uint8_t>(n))));
  }
  // Eight distinct graphic windows.
  for (int a = 0; a < 8; ++a)
    for (int b = a + 1; b < 8; ++b) EXPECT_NE(t_NativeWindow(uint8_t(a)), t_NativeWindow(uint8_t(b)));
}

TEST(LookupsTest, NumbersWithoutAWindowAnswerNone) {
  // 13 is the first number past the last window, and 255 is what a failed search for a number
  // answers, so feeding that answer back in finds nothing either.
  for (int n : {13, 14, 100, 254, 255}) {
    EXPECT_EQ(t_NativeWindow(static_cast<uint8_t>(n)), nullptr) << n;
    EXPECT_EQ(t_NativeView(static_cast<uint8_t>(n)), nullptr) << n;
    EXPECT_EQ(t_NativeTextView(static_cast<uint8_t>(n)), nullptr) << n;
  }
  // These numbers do have windows, but no graphic view.
  for (int n = 8; n <= 12; ++n) EXPECT_EQ(t_NativeView(static_cast<uint8_t>(n)), nullptr) << n;
  EXPECT_EQ(t_WindowNumber(nullptr), 255);
}

TEST(LookupsTest, TextViewsOfTheThreeTextWindowsOnly) {
  const AppDelegate& d = t_AppDelegate();
  EXPECT_EQ(t_NativeTextView(8), d.PasteboardTextView);
  EXPECT_EQ(t_NativeTextView(9), d.VirtualPrinterTextView);
  EXPECT_EQ(t_NativeTextView(10), d.SystemConsoleTextView);
  // 7 and 11 are the neighbours of the range 8 to 10 on either side.
  for (int n : {0, 7, 11, 12}) EXPECT_EQ(t_NativeTextView(static_cast<uint8_t>(n)), nullptr) << n;
}

TEST(LookupsTest, ANilOutletIsSkipped) {
  AppDelegate& d = t_AppDelegate();
  NativeWindow* pasteboard = d.PasteboardWindow;
  // The delegate is shared, so the outlet is put back below. The checks in between do not end the
  // test when they fail, so the restoring line is still reached.
  d.PasteboardWindow = nullptr;
  EXPECT_EQ(t_NativeWindow(8), nullptr);
  EXPECT_EQ(t_WindowNumber(pasteboard), 255);
  d.PasteboardWindow = pasteboard;
  EXPECT_EQ(t_WindowNumber(pasteboard), 8);

  NativeView* view3 = d.t_View03;
  NativeWindow* window3 = platform::windowOfView(view3);
  d.t_View03 = nullptr;
  EXPECT_EQ(t_NativeView(3), nullptr);
  // The window is reached through its view, so losing the view outlet loses the window in both
  // directions.
  EXPECT_EQ(t_NativeWindow(3), nullptr);
  EXPECT_EQ(t_WindowNumber(window3), 255);
  EXPECT_EQ(t_WindowNumber(t_NativeWindow(4)), 4);  // the others are still found
  d.t_View03 = view3;
  EXPECT_EQ(t_WindowNumber(window3), 3);
}

TEST(LookupsTest, SpecialWindowsAreTestedBeforeTheGraphicOnes) {
  AppDelegate& d = t_AppDelegate();
  // A copy of every outlet, so that one assignment undoes all the changes below.
  const AppDelegate saved = d;
  NativeWindow* graphic = t_NativeWindow(2);
  // The same window now sits behind two outlets, and the number that comes back tells which is
  // tested first. The changes add up: at the end 9, 8, 12 and 2 would all fit, and 9 wins.
  d.MainWindow = graphic;
  EXPECT_EQ(t_WindowNumber(graphic), 12);
  d.PasteboardWindow = graphic;  // the pasteboard comes before the main window
  EXPECT_EQ(t_WindowNumber(graphic), 8);
  d.VirtualPrinterWindow = graphic;  // and the printer before every other
  EXPECT_EQ(t_WindowNumber(graphic), 9);
  d = saved;
  EXPECT_EQ(t_WindowNumber(graphic), 2);
}

TEST(LookupsTest, LookupsFromAProgramThreadWaitForTheMainThread) {
  // The results are only collected on the program thread and compared on the main thread
  // afterwards.
  std::atomic<int> numbers[13] = {};
  std::atomic<bool> noneFor13{false};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    for (int n = 0; n <= 12; ++n) numbers[n] = t_WindowNumber(t_NativeWindow(static_cast<uint8_t>(n)));
    noneFor13 = t_NativeWindow(13) == nullptr && t_NativeTextView(11) == nullptr;
  }));
  for (int n = 0; n <= 12; ++n) EXPECT_EQ(numbers[n].load(), n);
  EXPECT_TRUE(noneFor13.load());
}

TEST(LookupsTest, MainWindowNumberFollowsTheActiveWindow) {
  // At launch every window is hidden: none is main.
  EXPECT_EQ(t_MainWindowNumber(), 255);
  // The order matters: window 12 comes last and is the one the program thread must see below.
  for (uint8_t n : {uint8_t(9), uint8_t(3), uint8_t(12)}) makeMain(n);
  std::atomic<int> fromProgram{-1};
  ASSERT_TRUE(test::runOnProgramThread([&] { fromProgram = t_MainWindowNumber(); }));
  EXPECT_EQ(fromProgram.load(), 12);
}

TEST(LookupsTest, SetUpPasteboardTextViewEmptiesItsText) {
  NativeTextView* view = t_AppDelegate().PasteboardTextView;
  // Starts from a text that is not empty, so that the emptying can be seen.
  platform::setTextViewString(view, "\"alt\" -- www.example.org");
  t_SetUpPasteboardTextView();
  EXPECT_EQ(platform::textViewString(view), "");
  // Quotes and dashes stay as they are typed in.
  platform::setTextViewString(view, "\"a\" -- b");
  EXPECT_EQ(platform::textViewString(view), "\"a\" -- b");
}

TEST(LookupsTest, SetUpWithoutAPasteboardTextViewLeavesItAlone) {
  AppDelegate& d = t_AppDelegate();
  NativeTextView* view = d.PasteboardTextView;
  platform::setTextViewString(view, "bleibt");
  d.PasteboardTextView = nullptr;
  t_SetUpPasteboardTextView();
  // Put back before the check, so the delegate is whole again whatever the outcome.
  d.PasteboardTextView = view;
  EXPECT_EQ(platform::textViewString(view), "bleibt");
}

TEST(LookupsTest, ResizeLaysOutThePasteboardOfTheMainWindow) {
  makeMain(8);
  NativeWindow* w = t_NativeWindow(8);
  platform::Rect frame = platform::windowFrame(w);
  frame.width = 700;
  frame.height = 500;
  platform::setWindowFrame(w, frame);
  test::pump(20);
  // Called directly as well, so the layout does not depend on the resize having been reported by
  // now.
  windowDidResize(w);
  // Read again, because the window system need not grant the size asked for. At 700 by 500 the
  // scroll view would be 680 wide and 480 less the title bar high.
  const platform::Rect f = platform::windowFrame(w);
  const double t = static_cast<double>(t_TitleBarHeight);
  expectRect(platform::scrollViewFrame(t_AppDelegate().PasteboardScrollView), 10, 10, f.width - 20, f.height - 20 - t);
}

TEST(LookupsTest, ResizeLaysOutPrinterAndConsoleWithTheirRulers) {
  const AppDelegate& d = t_AppDelegate();
  struct Case {
    uint8_t window;
    NativeScrollView* scroll;
    NativeTextField* ruler;
  } cases[] = {{9, d.VirtualPrinterScrollView, d.VirtualPrinterRuler},
               {10, d.SystemConsoleScrollView, d.SystemConsoleRuler}};
  for (const Case& c : cases) {
    makeMain(c.window);
    NativeWindow* w = t_NativeWindow(c.window);
    platform::Rect frame = platform::windowFrame(w);
    frame.width = 800;
    frame.height = 600;
    platform::setWindowFrame(w, frame);
    test::pump(20);
    // Move the ruler off its place: the layout keeps whatever origin it has.
    platform::setTextFieldFrame(c.ruler, {33, 44, 10, 10});
    // The argument is null on purpose: the layout goes by the main window.
    windowDidResize(nullptr);
    const platform::Rect f = platform::windowFrame(w);
    const double t = static_cast<double>(t_TitleBarHeight);
    // A margin of 20 on each side and 15 more in height. At 800 by 600 this gives 760 by 545 less
    // the title bar, and a ruler 752 wide.
    expectRect(platform::scrollViewFrame(c.scroll), 20, 20, f.width - 40, f.height - 40 - t - 15);
    expectRect(platform::textFieldFrame(c.ruler), 33, 44, f.width - 48, 19);
  }
}

TEST(LookupsTest, ResizeLaysOutTheMainWindowNotTheResizedOne) {
  const AppDelegate& d = t_AppDelegate();
  makeMain(10);
  // Frames no layout would produce, so a view that was laid out can be told from one left alone.
  platform::setScrollViewFrame(d.SystemConsoleScrollView, {1, 2, 3, 4});
  platform::setScrollViewFrame(d.PasteboardScrollView, {5, 6, 7, 8});
  // Window 8 is reported as resized while 10 is main: the console is laid out and the pasteboard
  // keeps its frame.
  windowDidResize(t_NativeWindow(8));
  EXPECT_EQ(platform::scrollViewFrame(d.SystemConsoleScrollView).x, 20);
  expectRect(platform::scrollViewFrame(d.PasteboardScrollView), 5, 6, 7, 8);
}

TEST(LookupsTest, ResizeWithAGraphicOrNoMainWindowChangesNoTextWindow) {
  const AppDelegate& d = t_AppDelegate();
  platform::setScrollViewFrame(d.PasteboardScrollView, {5, 6, 7, 8});
  windowDidResize(nullptr);  // no window is main yet
  expectRect(platform::scrollViewFrame(d.PasteboardScrollView), 5, 6, 7, 8);
  makeMain(1);
  // Calls the layout itself, with a graphic window as the main one; the odd frame must survive
  // this too.
  t_LayoutTextWindows();
  expectRect(platform::scrollViewFrame(d.PasteboardScrollView), 5, 6, 7, 8);
}
