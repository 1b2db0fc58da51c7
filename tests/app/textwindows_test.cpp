// Showing and hiding every kind of window; the pasteboard window shows the clipboard's text.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/delegate.h"
#include "app/lookups.h"
#include "app/textwindows.h"
#include "platform/dispatch.h"
#include "platform/pasteboard.h"
#include "platform/runtime_lock.h"
#include "platform/textviews.h"
#include "platform/windows.h"
#include "support.h"
#include "text/font.h"
#include "video/initwindow.h"
#include "video/memory.h"

namespace {
// Calls t_WindowVisible with window numbers in and out of range and checks the effect in the
// window system, in the records of t_Windows and in the delegate's text views. The visibility
// checks go to the native window, so they do not depend on the record's own Visible field. Tests
// that need an initialised graphic window create it on the program thread first. The text views
// are reached through a reference to the delegate's pointer, so that a test can take one away and
// put it back.
bool shown(uint8_t window) { return platform::isWindowVisible(t_NativeWindow(window)); }

// Returns a copy made under the guard, so callers can check fields after the lock is released. A
// window without a record makes at() throw.
t_Window recordOf(uint8_t window) {
  t_RuntimeGuard guard;
  return t_Windows.at(window);
}

// ASSERT_TRUE leaves by a plain return, so this helper must be void, and a failure here ends the
// helper but not the calling test.
void initGraphicWindow(uint8_t window) {
  ASSERT_TRUE(test::runOnProgramThread([=] { t_InitWindow(window, 8, false, 64, 64, 0, 0, t_Font{}, true); }));
  ASSERT_TRUE(recordOf(window).Initialized);
}

// Any number other than 8 and 9 yields the console's view, so callers pass 8, 9 or 10 only.
NativeTextView*& textOutlet(uint8_t window) {
  AppDelegate& d = t_AppDelegate();
  return window == 8 ? d.PasteboardTextView : window == 9 ? d.VirtualPrinterTextView : d.SystemConsoleTextView;
}
}  // namespace

TEST(TextWindowsTest, EveryKindOfWindowIsShownAndHidden) {
  // Window 11 stays shown meanwhile, so that hiding any other never leaves the application bare.
  t_WindowVisible(11, true);
  ASSERT_TRUE(shown(11));
  for (int n = 0; n <= 12; ++n) {
    if (n == 11) continue;
    const uint8_t w = static_cast<uint8_t>(n);
    t_WindowVisible(w, true);
    EXPECT_TRUE(shown(w)) << n;
    t_WindowVisible(w, false);
    EXPECT_FALSE(shown(w)) << n;
  }
  // Window 12 takes over as the one that stays shown before 11 is hidden.
  t_WindowVisible(12, true);
  t_WindowVisible(11, false);
  EXPECT_FALSE(shown(11));
}

TEST(TextWindowsTest, FromAProgramThreadTheWindowIsShownWhenTheCallReturns) {
  // Each check made on the program thread sets its own bit, 1 for shown and 2 for hidden, so 3
  // means both held.
  std::atomic<int> seen{0};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    t_WindowVisible(10, true);
    // The wait form: the window system already shows it.
    if (t_OnMainThreadResult([] { return shown(10); })) seen |= 1;
    // Window 9 is shown first so that hiding 10 does not leave the application bare.
    t_WindowVisible(9, true);
    t_WindowVisible(10, false);
    if (!t_OnMainThreadResult([] { return shown(10); })) seen |= 2;
  }));
  EXPECT_EQ(seen.load(), 3);
}

TEST(TextWindowsTest, GraphicWindowBeforeTheMemoryOnlyOrdersTheWindow) {
  // Needs a process in which nothing has readied the memory yet; otherwise the test stops here.
  ASSERT_FALSE(t_MemoryReady.load());
  t_WindowVisible(4, true);
  EXPECT_TRUE(shown(4));
  EXPECT_TRUE(t_Windows.empty());
}

TEST(TextWindowsTest, HidingAGraphicWindowClearsVisibleAndItsUpdateDuration) {
  initGraphicWindow(2);
  {
    t_RuntimeGuard guard;
    t_Windows[2].UpdateDuration = 17;
  }
  t_WindowVisible(2, true);
  EXPECT_TRUE(recordOf(2).Visible);
  {
    t_RuntimeGuard guard;
    // 17 is only a nonzero marker: showing the window again must keep it, and hiding must reset it
    // to 0.
    t_Windows[2].UpdateDuration = 17;
  }
  t_WindowVisible(2, true);
  EXPECT_EQ(recordOf(2).UpdateDuration, 17);  // showing leaves it
  t_WindowVisible(12, true);
  t_WindowVisible(2, false);
  EXPECT_FALSE(recordOf(2).Visible);
  EXPECT_EQ(recordOf(2).UpdateDuration, 0);
  EXPECT_FALSE(shown(2));
  // A window that was never initialised has its record written all the same.
  t_WindowVisible(6, true);
  EXPECT_TRUE(recordOf(6).Visible);
}

TEST(TextWindowsTest, PasteboardWindowShowsTheClipboardAsItIsWhenShown) {
  NativeTextView* text = t_AppDelegate().PasteboardTextView;
  platform::pasteboardClear();
  // Old text in the view proves that showing replaces it even when the clipboard is empty.
  platform::setTextViewString(text, "alt");
  t_WindowVisible(8, true);
  EXPECT_TRUE(shown(8));
  EXPECT_EQ(platform::textViewString(text), "");

  platform::pasteboardSetString("Zwischenablage: äöüß €");
  EXPECT_EQ(platform::textViewString(text), "");  // later changes only on the next show
  // The window is already visible here, yet showing it again must fetch the clipboard anew.
  t_WindowVisible(8, true);
  EXPECT_EQ(platform::textViewString(text), "Zwischenablage: äöüß €");

  platform::pasteboardSetString("neu");
  t_WindowVisible(12, true);
  t_WindowVisible(8, false);
  EXPECT_FALSE(shown(8));
  EXPECT_EQ(platform::textViewString(text), "Zwischenablage: äöüß €");  // hiding leaves the text

  std::atomic<bool> done{false};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    t_WindowVisible(8, true);
    done = true;
  }));
  // The view still held the older text while hidden, so "neu" can only come from the show on the
  // program thread.
  EXPECT_EQ(platform::textViewString(text), "neu");
}

TEST(TextWindowsTest, PrinterAndConsoleKeepTheirText) {
  for (uint8_t n : {uint8_t(9), uint8_t(10)}) {
    platform::setTextViewString(textOutlet(n), "Zeile 1\nZeile 2");
    t_WindowVisible(n, true);
    EXPECT_TRUE(shown(n));
    EXPECT_EQ(platform::textViewString(textOutlet(n)), "Zeile 1\nZeile 2");
  }
}

TEST(TextWindowsTest, AMissingTextViewIsReportedAndTheWindowStaysHidden) {
  struct Case {
    uint8_t window;
    const char* line;
  } cases[] = {{8, "t_WindowVisible: Pasteboard window is nil, resource undefined."},
               {9, "t_WindowVisible: Virtual printer window is nil, resource undefined."},
               {10, "t_WindowVisible: System console window is nil, resource undefined."}};
  for (const Case& c : cases) {
    NativeTextView* saved = textOutlet(c.window);
    textOutlet(c.window) = nullptr;
    test::OutputCapture out;
    // Showing and hiding each report the missing view, hence the same line twice in the expected
    // output.
    t_WindowVisible(c.window, true);
    t_WindowVisible(c.window, false);
    // The pointer goes back before the checks, so a failed expectation cannot leave the delegate
    // without its view.
    textOutlet(c.window) = saved;
    EXPECT_EQ(out.lines(), (std::vector<std::string>{c.line, c.line}));
    EXPECT_FALSE(shown(c.window)) << int(c.window);
  }
}

TEST(TextWindowsTest, NumbersWithoutAWindow) {
  test::OutputCapture out;
  t_WindowVisible(13, true);
  t_WindowVisible(255, false);
  AppDelegate& d = t_AppDelegate();
  NativeWindow* printer = d.VirtualPrinterWindow;
  // Window 9 has a valid number but no native window for this one call, which gives the third
  // identical line after 13 and 255.
  d.VirtualPrinterWindow = nullptr;
  t_WindowVisible(9, true);
  d.VirtualPrinterWindow = printer;
  EXPECT_EQ(out.lines(), std::vector<std::string>(3, "t_WindowVisible: Window does not exist."));
  EXPECT_FALSE(shown(9));
}

TEST(TextWindowsTest, ClearTextWindowEmptiesTheText) {
  NativeTextView* printer = t_AppDelegate().VirtualPrinterTextView;
  NativeTextView* console = t_AppDelegate().SystemConsoleTextView;
  platform::setTextViewString(printer, "Druck");
  platform::setTextViewString(console, "Konsole");
  t_ClearTextWindow(printer);
  EXPECT_EQ(platform::textViewString(printer), "");
  // The console was filled too, to show that only the view passed in is emptied.
  EXPECT_EQ(platform::textViewString(console), "Konsole");
  t_ClearTextWindow(nullptr);  // nothing to clear
}
