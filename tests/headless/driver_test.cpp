// The headless driver: the runtime boots and runs on it with nothing shown; windows and views
// keep what the runtime asks of them.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>

#include "app/delegate.h"
#include "app/lookups.h"
#include "app/placement.h"
#include "events/menuitems.h"
#include "platform/application.h"
#include "platform/headless/native.h"
#include "platform/interface.h"
#include "platform/main_queue.h"
#include "platform/menus.h"
#include "platform/panels.h"
#include "platform/pasteboard.h"
#include "platform/runtime_lock.h"
#include "platform/sound.h"
#include "platform/threads.h"
#include "platform/textviews.h"
#include "platform/windows.h"
#include "support.h"
#include "tools/files.h"
#include "video/initwindow.h"
#include "video/memory.h"
#include "video/refresh.h"

namespace {
// The index follows the order of the interface description: 0 to 7 are the graphics windows, 8 to
// 11 the pasteboard, printer, console and preferences windows, 12 the main window.
NativeWindow* windowNumber(int n) { return platform::headless::g_windows[n]; }
}  // namespace

TEST(HeadlessDriver, BootsTheInterfaceHiddenWithItsOutletsConnected) {
  const AppDelegate& d = t_AppDelegate();
  // Collected in an array so that view n can be checked against window n in one loop.
  NativeView* views[8] = {d.t_View00, d.t_View01, d.t_View02, d.t_View03,
                          d.t_View04, d.t_View05, d.t_View06, d.t_View07};
  for (int n = 0; n < 8; ++n) {
    ASSERT_NE(views[n], nullptr);
    EXPECT_EQ(platform::windowOfView(views[n]), windowNumber(n));
    EXPECT_EQ(platform::windowTitle(windowNumber(n)), "Grafikfenster " + std::to_string(n));
  }
  EXPECT_EQ(d.PasteboardWindow, windowNumber(8));
  EXPECT_EQ(d.VirtualPrinterWindow, windowNumber(9));
  EXPECT_EQ(d.SystemConsoleWindow, windowNumber(10));
  EXPECT_EQ(d.PreferencesWindow, windowNumber(11));
  EXPECT_EQ(d.MainWindow, windowNumber(12));
  EXPECT_EQ(platform::windowTitle(d.MainWindow), "Kolvane – Übersicht");
  ASSERT_NE(d.VirtualPrinterRuler, nullptr);
  EXPECT_EQ(platform::enclosingScrollView(d.SystemConsoleTextView), d.SystemConsoleScrollView);
  for (int n = 0; n < 13; ++n) EXPECT_FALSE(platform::isWindowVisible(windowNumber(n))) << n;
  EXPECT_TRUE(platform::isMainThread());
  // The booting thread has number 1; the launch test below expects 2 for the program thread.
  EXPECT_EQ(platform::currentThreadNumber(), 1);
}

TEST(HeadlessDriver, WindowsKeepFramesTitlesAndVisibility) {
  NativeWindow* w = windowNumber(3);
  // Fractions are dropped, not rounded: a width of 700.9 is kept as 700.
  platform::setWindowFrame(w, {100.75, 50.5, 700.9, 430.2});
  const platform::Rect f = platform::windowFrame(w);
  EXPECT_EQ(f.x, 100);
  EXPECT_EQ(f.y, 50);
  EXPECT_EQ(f.width, 700);
  EXPECT_EQ(f.height, 430);
  // Negative sizes become 0 instead of being kept or refused.
  platform::setWindowFrame(w, {0, 0, -5, -1});
  EXPECT_EQ(platform::windowFrame(w).width, 0);
  EXPECT_FALSE(platform::screenFrame(w).has_value());  // an empty window lies on no screen
  // Beyond a window system's integer geometry: clamped, so that every frame converts to integers.
  platform::setWindowFrame(w, {1e300, -1e300, 9.3e18, std::nan("")});
  const platform::Rect huge = platform::windowFrame(w);
  EXPECT_EQ(huge.x, std::numeric_limits<int>::max());
  EXPECT_EQ(huge.y, std::numeric_limits<int>::min());
  EXPECT_EQ(huge.width, std::numeric_limits<int>::max());
  // The height was given as NaN, which has no nearest integer and becomes 0.
  EXPECT_EQ(huge.height, 0);
  // This window ends at x = -99950, far left of the screen, so no screen is found although its
  // size is valid.
  platform::setWindowFrame(w, {-100000, 10, 50, 50});
  EXPECT_FALSE(platform::screenFrame(w).has_value());
  platform::setWindowFrame(w, {10, 10, 50, 50});
  ASSERT_TRUE(platform::screenFrame(w).has_value());
  // The answer is the frame of the screen the window lies on, not the window's own 50 by 50.
  EXPECT_EQ(platform::screenFrame(w)->width, platform::headless::kScreen.width);

  platform::setWindowTitle(w, "Grüße");
  EXPECT_EQ(platform::windowTitle(w), "Grüße");
  platform::setWindowStyleMask(w, 0);
  EXPECT_EQ(platform::windowStyleMask(w), 0);

  platform::makeKeyAndOrderFront(w);
  EXPECT_TRUE(platform::isWindowVisible(w));
  EXPECT_EQ(platform::mainWindow(), w);
  platform::orderOut(w);
  EXPECT_FALSE(platform::isWindowVisible(w));
  // Hiding the key window leaves no main window in this sense, and no other window takes its
  // place.
  EXPECT_EQ(platform::mainWindow(), nullptr);
}

TEST(HeadlessDriver, HidingTheLastWindowLeavesTheMainWindowShown) {
  NativeWindow* main = windowNumber(12);
  platform::orderFront(windowNumber(5));
  platform::orderOut(windowNumber(5));
  // This test has not shown window 12 itself: hiding window 5, the last one visible, brings it up.
  EXPECT_TRUE(platform::isWindowVisible(main));
  platform::orderOut(main);
  // As the last visible window it stays, even when asked directly to go.
  EXPECT_TRUE(platform::isWindowVisible(main));
  // With window 9 on the screen the main window is no longer the last one, so the same call now
  // hides it.
  platform::orderFront(windowNumber(9));
  platform::orderOut(main);
  EXPECT_FALSE(platform::isWindowVisible(main));
}

TEST(HeadlessDriver, CentringPutsTheWindowAThirdFromTheTop) {
  NativeWindow* w = windowNumber(11);
  platform::setWindowFrame(w, {0, 0, 420, 264});
  platform::centerWindow(w);
  const platform::Rect f = platform::windowFrame(w);
  const platform::Rect s = platform::headless::kScreen;
  EXPECT_EQ(f.x, (s.width - 420) / 2);
  // y counts from the bottom of the screen, so the space above the window is the screen height
  // less the window's top edge. On a screen 1000 high, (1000 - 264) / 3 = 245.33 would leave 245
  // above.
  EXPECT_EQ(s.height - (f.y + f.height), std::floor((s.height - 264) / 3));
}

TEST(HeadlessDriver, MainQueueIsServedByTheBootingThread) {
  std::atomic<bool> ranOnMain{false};
  std::atomic<int> queued{0};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    // With false the work is queued and the thread goes on at once; with true the thread waits
    // until the main thread has run it. Both closures write to locals of this test, so they must
    // have run before it returns.
    platform::runOnMain([&] { queued.fetch_add(1); }, false);
    platform::runOnMain([&] { ranOnMain = platform::isMainThread(); }, true);
  }));
  EXPECT_TRUE(ranOnMain.load());
  EXPECT_EQ(queued.load(), 1);
}

// The loop sleeps until queued work arrives and returns once the condition holds.
TEST(HeadlessDriver, ProcessEventsUntilServesAThreadToItsEnd) { EXPECT_EQ(test::serveAThreadToItsEnd(50), 50); }

TEST(HeadlessDriver, TheLaunchStartsTheProgramThreadAndMeasuresTheTitleBar) {
  // -1 stands for a program that has not run yet, since thread numbers start at 1. The value is
  // atomic because the program thread writes it while this one polls.
  std::atomic<int64_t> number{-1};
  t_ProgramMainRoutine = [&] { number = platform::currentThreadNumber(); };
  platform::finishLaunching();
  ASSERT_TRUE(test::pumpUntil([&] { return number.load() >= 0; }));
  EXPECT_EQ(number.load(), 2);
  // The measured height equals the amount by which the driver's window frames exceed their
  // described content heights.
  EXPECT_EQ(t_TitleBarHeight, int64_t(platform::headless::kMenuBarHeight));
}

TEST(HeadlessDriver, AShownViewKeepsThePictureOfItsWindow) {
  ASSERT_TRUE(test::runOnProgramThread([] {
    t_InitWindow(2, 24, false, 320, 200, 10, 12, t_Font{}, true);
    t_WindowFront(2);
  }));
  NativeView* view = t_AppDelegate().t_View02;
  // Shown means drawn once, as a window system does when a window comes up.
  ASSERT_TRUE(test::pumpUntil([&] { return view->drawCount > 0; }));
  EXPECT_EQ(platform::viewFrame(view).width, 320);
  EXPECT_EQ(platform::viewFrame(view).height, 200);
  // The frame holds the 200 rows of the picture, a border of 12 above and below, and the title
  // bar: 224 plus t_TitleBarHeight.
  EXPECT_EQ(platform::windowFrame(windowNumber(2)).height, 200 + 2 * 12 + t_TitleBarHeight);
  // Taken before the update, so that the wait below needs a further drawing and is not met by the
  // one that showed the window.
  const int64_t before = view->drawCount;
  ASSERT_TRUE(test::runOnProgramThread([] { t_WindowUpdate(2, false); }));
  EXPECT_TRUE(test::pumpUntil([&] { return view->drawCount > before; }));
  // Asserted rather than expected, because the next lines read through the pointer.
  ASSERT_TRUE(view->picture);
  EXPECT_EQ(view->picture->Width, 320);
  EXPECT_EQ(view->picture->Height, 200);
  EXPECT_EQ(view->picture->Pixels.size(), std::size_t(320 * 200));
}

TEST(HeadlessDriver, AHiddenViewIsNotDrawn) {
  NativeView* view = t_AppDelegate().t_View06;
  // Asks in both ways, by marking the view and by drawing it directly; neither may draw while its
  // window is hidden.
  platform::setViewNeedsDisplay(view);
  platform::displayView(view);
  // Gives a drawing that was merely put off the time to happen, since the count would otherwise be
  // checked too early to mean anything.
  test::pump(20);
  EXPECT_EQ(view->drawCount, 0);
  EXPECT_EQ(view->picture, nullptr);
}

TEST(HeadlessDriver, PasteboardHoldsTextOrAPictureInMemory) {
  platform::pasteboardClear();
  // An empty pasteboard has no string at all, which differs from holding an empty one: the last
  // case below writes "" and must read "" rather than "none".
  EXPECT_FALSE(platform::pasteboardString().has_value());
  struct Case {
    const char* written;
    const char* read;
  };
  // Line ends are read back as \n. A pair \r\n counts as one end and a lone \r as another, so
  // \r\r\n\n splits into \r, \r\n and \n and gives three.
  for (const Case& c : {Case{"Zeile 1\nZeile 2 äö", "Zeile 1\nZeile 2 äö"}, Case{"a\r\nb\rc\r", "a\nb\nc\n"},
                        Case{"\r\r\n\n", "\n\n\n"}, Case{"", ""}}) {
    platform::pasteboardSetString(c.written);
    EXPECT_EQ(platform::pasteboardString().value_or("none"), c.read) << c.written;
  }
  t_Image picture;
  picture.Width = 2;
  picture.Height = 1;
  picture.Pixels = {0xFF000000u, 0xFFFFFFFFu};
  platform::pasteboardWriteImage(picture);
  // Writing a picture replaces the text, so the two are not held side by side.
  EXPECT_FALSE(platform::pasteboardString().has_value());
  // A picture too small for its size is refused and leaves the pasteboard as it was.
  platform::pasteboardSetString("bleibt");
  // Leaves one pixel for a size of 2 x 1, which needs two.
  picture.Pixels.pop_back();
  platform::pasteboardWriteImage(picture);
  EXPECT_EQ(platform::pasteboardString().value_or("none"), "bleibt");
  std::string fromThread;
  ASSERT_TRUE(test::runOnProgramThread([&] { fromThread = platform::pasteboardString().value_or(""); }));
  EXPECT_EQ(fromThread, "bleibt");
}

TEST(HeadlessDriver, SoundsAreSilentAndDialogsCancelled) {
  NativeSound* click = platform::soundNamed("click.aif");
  ASSERT_NE(click, nullptr);
  // Asking again for a name gives the same object, so sounds can be compared by pointer.
  EXPECT_EQ(platform::soundNamed("click.aif"), click);
  EXPECT_EQ(platform::soundNamed("missing.aif"), nullptr);
  EXPECT_EQ(platform::soundNamed("../../../../etc/passwd-not-here"), nullptr);
  platform::soundPlay(click);
  // Playing has no lasting effect here: the sound does not count as playing even directly after
  // the call.
  EXPECT_FALSE(platform::soundIsPlaying(click));
  // A null sound, as a missing name gives, is accepted and does nothing.
  platform::soundPlay(nullptr);
  platform::beep();

  EXPECT_FALSE(platform::runOpenPanel({}).has_value());
  EXPECT_FALSE(platform::runSavePanel({}).has_value());
  // Both results start out filled, so the checks below show that a cancelled dialog really
  // returned an empty list and an empty string.
  std::vector<std::string> chosen{"x"};
  std::string saved = "x";
  ASSERT_TRUE(test::runOnProgramThread([&] {
    chosen = openpanel("Titel", "Nachricht", "txt", false, true, false);
    saved = savepanel("a.txt", "Titel", "Nachricht", "txt");
  }));
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(saved, "");
}

// The records follow the interface description as the Qt driver does: the same windows in the
// same places (frames from the screen's bottom-left), the same menus and items in order.
TEST(HeadlessDriver, BuildsTheInterfaceDescription) {
  for (int n = 0; n < platform::kWindowCount; ++n) {
    const platform::WindowDescription d = platform::describedWindow(n);
    ASSERT_NE(windowNumber(n), nullptr) << n;
    EXPECT_EQ(windowNumber(n)->title, d.Title) << n;
    const platform::Rect f = windowNumber(n)->frame;
    EXPECT_EQ(f.x, d.X) << n;
    EXPECT_EQ(f.width, d.Width) << n;
    // The description gives the height of the content; the frame adds the bar on top of it.
    EXPECT_EQ(f.height, d.Height + platform::headless::kMenuBarHeight) << n;
    // The description measures Top from the upper edge of the screen, the frame its y from the
    // lower one. On a screen 1000 high, a frame at y 600 with height 300 has a Top of 100.
    EXPECT_EQ(platform::headless::kScreen.height - f.y - f.height, d.Top) << n;
  }
  for (const platform::MenuDescription& described : platform::describedMenus()) {
    NativeMenu* menu = platform::menuWithTitle(described.Title);
    ASSERT_NE(menu, nullptr) << described.Title;
    // Asserted before the loop, so that each described index also exists in the menu that was
    // built.
    ASSERT_EQ(platform::menuItemCount(menu), static_cast<int64_t>(described.Items.size()));
    for (std::size_t i = 0; i < described.Items.size(); ++i)
      EXPECT_EQ(platform::menuItemTitleAt(menu, static_cast<int64_t>(i)), described.Items[i].Title);
  }
}

TEST(HeadlessDriver, MenuModelAnswersTheRuntimesLookups) {
  int64_t index = -1;
  std::string title;
  ASSERT_TRUE(test::runOnProgramThread([&] {
    index = t_MenuItemIndex("Bearbeiten", "Text kopieren");
    // Feeds the index just found back into the opposite lookup, so the two must agree on how items
    // are counted.
    title = t_MenuItemTitle("Bearbeiten", index);
  }));
  EXPECT_GE(index, 0);
  EXPECT_EQ(title, "Text kopieren");
  NativeMenu* edit = platform::menuWithTitle("Bearbeiten");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(platform::menuItemTitleAt(edit, 1), "Text kopieren");
  // Separators take up an index of their own and read as an empty title, which keeps positions in
  // step with the description.
  EXPECT_EQ(platform::menuItemTitleAt(platform::menuWithTitle("Datei"), 2), "");  // a separator
  const int64_t count = platform::menuItemCount(edit);
  platform::menuRemoveItemAt(edit, 0);
  EXPECT_EQ(platform::menuItemCount(edit), count - 1);
  // Indexes outside the menu, past the end or negative, are ignored and leave the count as it was.
  platform::menuRemoveItemAt(edit, 99);
  platform::menuRemoveItemAt(edit, -1);
  EXPECT_EQ(platform::menuItemCount(edit), count - 1);
  // The items behind a removed one move up: this title stood at index 1 before.
  EXPECT_EQ(platform::menuItemTitleAt(edit, 0), "Text kopieren");
  EXPECT_EQ(platform::menuWithTitle("Nichts"), nullptr);
}
