// The delegate's window and action callbacks: a close box hides its window, a resize lays out
// the text windows, menu items reach the menu commands, buttons do nothing.
#include <gtest/gtest.h>

#include <QWidget>

#include "../events/fixture.h"
#include "app/delegate.h"
#include "app/lookups.h"
#include "app/placement.h"
#include "app/textwindows.h"
#include "platform/textviews.h"
#include "platform/windows.h"
#include "support.h"
#include "video/memory.h"

namespace {
bool shown(uint8_t window) { return platform::isWindowVisible(t_NativeWindow(window)); }
}  // namespace

TEST(DelegateTest, OneDelegateWithEveryOutletConnected) {
  const AppDelegate& d = t_AppDelegate();
  // Both calls must return the same object by reference, so equal addresses prove that there is
  // one delegate and not a copy for each caller.
  EXPECT_EQ(&d, &t_AppDelegate());
  const void* outlets[] = {d.t_View00,
                           d.t_View01,
                           d.t_View02,
                           d.t_View03,
                           d.t_View04,
                           d.t_View05,
                           d.t_View06,
                           d.t_View07,
                           d.VirtualPrinterWindow,
                           d.VirtualPrinterScrollView,
                           d.VirtualPrinterTextView,
                           d.VirtualPrinterRuler,
                           d.SystemConsoleWindow,
                           d.SystemConsoleScrollView,
                           d.SystemConsoleTextView,
                           d.SystemConsoleRuler,
                           d.PasteboardWindow,
                           d.PasteboardScrollView,
                           d.PasteboardTextView,
                           d.MainWindow,
                           d.PreferencesWindow};
  for (const void* outlet : outlets) EXPECT_NE(outlet, nullptr);
}

TEST(DelegateTest, TheCloseBoxHidesTheWindowAndKeepsIt) {
  for (uint8_t n : {uint8_t(9), uint8_t(3)}) {
    SCOPED_TRACE(int(n));
    NativeWindow* window = t_NativeWindow(n);
    NativeView* view = t_NativeView(n);
    // With window 11 shown too, window n is not the last one left when its close box hides it.
    t_WindowVisible(11, true);
    t_WindowFront(n);
    ASSERT_TRUE(shown(n));
    // The capture starts only after the window is shown, so the line looked for below can come
    // only from the close request.
    test::OutputCapture out;
    // The answer false keeps the window system from closing the window itself; by then the
    // callback has already hidden it.
    EXPECT_FALSE(windowShouldClose(window));
    EXPECT_FALSE(shown(n));
    EXPECT_TRUE(out.contains("t_MouseEventPostCloseBoxClick: Window = " + std::to_string(n)));
    // A real close request from the window system goes the same way.
    t_WindowFront(n);
    // The direct call above has left the same line in the capture. Without clearing it, the wait
    // below would succeed at once and prove nothing.
    out.clear();
    // The cast goes through void* because the two pointer types are not related here; it holds
    // only as long as the window handle is the address of the QWidget itself.
    static_cast<QWidget*>(static_cast<void*>(window))->close();
    EXPECT_TRUE(
        test::pumpUntil([&] { return out.contains("t_MouseEventPostCloseBoxClick: Window = " + std::to_string(n)); }));
    EXPECT_FALSE(shown(n));
    // Shown again, it is the same window with the same view.
    t_WindowVisible(n, true);
    EXPECT_TRUE(shown(n));
    // Both pointers were taken before the first close, so equality shows that closing only hid the
    // window and did not destroy and rebuild it.
    EXPECT_EQ(t_NativeWindow(n), window);
    EXPECT_EQ(t_NativeView(n), view);
  }
}

TEST(DelegateTest, WindowWillCloseAndButtonsDoNothing) {
  test::OutputCapture out;
  // The capture is already running here, so showing the window must write no line either, or the
  // last check fails.
  t_WindowVisible(10, true);
  windowWillClose(t_NativeWindow(10));
  ButtonHandler();
  EXPECT_TRUE(shown(10));
  EXPECT_TRUE(out.lines().empty());
}

TEST(DelegateTest, MenuItemsReachTheMenuCommands) {
  // The built-in commands are bound to their tags with the memory.
  ASSERT_TRUE(test::runOnProgramThread([] { t_EnsureMemory(); }));
  QAction* const show = eventtest::itemWithTag(209);
  QAction* const hide = eventtest::itemWithTag(210);
  ASSERT_NE(show, nullptr);
  ASSERT_NE(hide, nullptr);
  EXPECT_EQ(show->text().toStdString(), "Virtueller Drucker zeigen");
  show->trigger();
  // The window must be seen open before the hide item is triggered. Otherwise the second wait
  // could be met by a window that was never shown.
  EXPECT_TRUE(test::pumpUntil([] { return shown(9); }));
  hide->trigger();
  EXPECT_TRUE(test::pumpUntil([] { return !shown(9); }));
}

TEST(DelegateTest, ResizingTheMainTextWindowLaysItOut) {
  t_WindowFront(8);
  ASSERT_TRUE(test::pumpUntil([] { return t_MainWindowNumber() == 8; }));
  NativeScrollView* scroll = t_AppDelegate().PasteboardScrollView;
  // A frame that the layout does not produce: x moves from 1 to 10 only when the resize has really
  // led to a new layout.
  platform::setScrollViewFrame(scroll, {1, 1, 1, 1});
  // The window system reports a resize (here not made by the runtime) through windowDidResize.
  platform::setWindowFrame(t_NativeWindow(8), {40, 40, 600, 360});
  EXPECT_TRUE(test::pumpUntil([&] { return platform::scrollViewFrame(scroll).x == 10; }));
  // The frame is read back instead of taking 600 by 360 for granted. If it is unchanged and the
  // title bar is 24 high, the scroll view must be 580 wide and 360 - 20 - 24 = 316 high.
  const platform::Rect f = platform::windowFrame(t_NativeWindow(8));
  const platform::Rect s = platform::scrollViewFrame(scroll);
  EXPECT_EQ(s.x, 10);
  EXPECT_EQ(s.y, 10);
  EXPECT_EQ(s.width, f.width - 20);
  EXPECT_EQ(s.height, f.height - 20 - t_TitleBarHeight);
}
