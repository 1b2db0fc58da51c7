// The interface description's windows: frames in screen coordinates, style, ordering, close
// requests, the content area and the graphic views with their pictures and clicks.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <mutex>

#include "app/delegate.h"
#include "app/lookups.h"
#include "app/placement.h"
#include "events/event.h"
#include "events/mouse.h"
#include "platform/interface.h"
#include "platform/qt/native.h"
#include "platform/runtime_lock.h"
#include "platform/textviews.h"
#include "platform/threads.h"
#include "platform/windows.h"
#include "support.h"
#include "text/print.h"
#include "tools/tables.h"
#include "video/image.h"
#include "video/initwindow.h"
#include "video/memory.h"

using platform::Rect;
using platform::qt::g_windows;

namespace {
// Qt's y just past the primary screen's last row, the pivot for turning Qt's downward y into the
// platform's upward one: upward y = screenBottom() - top - height. QRect::bottom() would give one
// less, so the sum is taken by hand.
int screenBottom() {
  QRect g = QGuiApplication::primaryScreen()->geometry();
  return g.y() + g.height();
}

// Compares exactly, without tolerance, and goes on after a mismatch, so one failure shows all four
// values. The reported line lies in here, not in the calling test.
void expectRect(const Rect& r, double x, double y, double w, double h) {
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(r.y, y);
  EXPECT_EQ(r.width, w);
  EXPECT_EQ(r.height, h);
}

// Window 0 with 40 x 12 cells of 16 x 32 and a 16-point border (640 x 384), shown and centred
// on the offscreen screen (800 x 800).
void showWindowZero() {
  // The tests of a run share one process, so the tools are set up only if no earlier test has done
  // it.
  if (!toolsready) initzebtools();
  t_TitleBarHeight = platform::qt::menuBarHeight();  // as the launch measures it
  t_InitWindow(0, 24, 40, 12, 16, "MenloBold 16x32.font");
  t_WindowFront(0);
  t_WindowCenter(0);
}
}  // namespace

// Holds only while no earlier test in the process has shown a window: g_windows is shared, and
// hiding the last visible window brings up window 12.
TEST(Interface, ThirteenWindowsHiddenAtLaunchWithTheirOutlets) {
  const char* titles[13] = {"Grafikfenster 0",    "Grafikfenster 1",    "Grafikfenster 2", "Grafikfenster 3",
                            "Grafikfenster 4",    "Grafikfenster 5",    "Grafikfenster 6", "Grafikfenster 7",
                            "Zwischenablage",     "Virtueller Drucker", "Systemkonsole",   "Einstellungen",
                            "Kolvane – Übersicht"};
  for (int n = 0; n < 13; ++n) {
    ASSERT_NE(g_windows[n], nullptr) << n;
    EXPECT_EQ(platform::windowTitle(g_windows[n]), titles[n]);
    EXPECT_FALSE(platform::isWindowVisible(g_windows[n])) << n;
    // The two lookups must be inverse to each other for every number from 0 to 12.
    EXPECT_EQ(t_NativeWindow(n), g_windows[n]) << n;
    EXPECT_EQ(t_WindowNumber(g_windows[n]), n);
  }
  AppDelegate& d = t_AppDelegate();
  NativeView* views[8] = {d.t_View00, d.t_View01, d.t_View02, d.t_View03,
                          d.t_View04, d.t_View05, d.t_View06, d.t_View07};
  // Only windows 0 to 7 carry a graphic view; 8 to 12 are reached through their own outlets below.
  for (int n = 0; n < 8; ++n) {
    ASSERT_NE(views[n], nullptr);
    EXPECT_EQ(platform::windowOfView(views[n]), g_windows[n]);
    // StrongFocus lets a view take the keyboard by click as well as by Tab.
    EXPECT_EQ(views[n]->focusPolicy(), Qt::StrongFocus);
  }
  ASSERT_NE(d.PasteboardTextView, nullptr);
  EXPECT_EQ(platform::enclosingScrollView(d.PasteboardTextView), d.PasteboardScrollView);
  EXPECT_TRUE(d.PasteboardTextView->isReadOnly());  // a viewer: typing there would change nothing
  ASSERT_NE(d.VirtualPrinterTextView, nullptr);
  EXPECT_TRUE(d.VirtualPrinterTextView->isReadOnly());
  EXPECT_TRUE(d.SystemConsoleTextView->isReadOnly());
  EXPECT_NE(d.VirtualPrinterRuler, nullptr);
  EXPECT_NE(d.SystemConsoleRuler, nullptr);
  EXPECT_EQ(d.VirtualPrinterWindow, g_windows[9]);
  EXPECT_EQ(d.SystemConsoleWindow, g_windows[10]);
  EXPECT_EQ(d.PreferencesWindow, g_windows[11]);
  EXPECT_EQ(d.MainWindow, g_windows[12]);
}

// Every window stands where the interface description places it, its menu bar added above.
TEST(Interface, WindowsStandWhereTheDescriptionPlacesThem) {
  // Compared in Qt's coordinates, so Top counts downward from the screen's top edge. The windows
  // must not have been moved yet, which the frame tests further down do.
  for (int n = 0; n < platform::kWindowCount; ++n) {
    const platform::WindowDescription d = platform::describedWindow(n);
    ASSERT_FALSE(d.Title.empty()) << n;
    EXPECT_EQ(platform::windowTitle(g_windows[n]), d.Title) << n;
    EXPECT_EQ(g_windows[n]->geometry(), QRect(d.X, d.Top, d.Width, d.Height + platform::qt::menuBarHeight())) << n;
  }
  // An empty title is the answer for a number outside the range, on either side; that is why the
  // loop insists on a title before it compares anything else.
  EXPECT_TRUE(platform::describedWindow(platform::kWindowCount).Title.empty());
  EXPECT_TRUE(platform::describedWindow(-1).Title.empty());
}

TEST(Interface, TitleBarHeightMeasuredOnThePasteboardIsTheMenuBar) {
  AppDelegate& d = t_AppDelegate();
  Rect frame = platform::windowFrame(d.PasteboardWindow);
  Rect scroll = platform::scrollViewFrame(d.PasteboardScrollView);
  // The 20 is the scroll view's margin of 10 below and 10 above. With a menu bar of 25, a window
  // 400 high holds a scroll view of 355, and 400 - 355 - 20 gives 25 again.
  int64_t measured = static_cast<int64_t>(frame.height - scroll.height - 20);
  EXPECT_GT(measured, 0);
  EXPECT_EQ(measured, platform::qt::menuBarHeight());
  EXPECT_EQ(scroll.x, 10);
  EXPECT_EQ(scroll.y, 10);
  EXPECT_EQ(scroll.width, frame.width - 20);
  // Printer and console: 20 points of margin, 35 free below the menu bar.
  for (NativeWindow* w : {g_windows[9], g_windows[10]}) {
    Rect f = platform::windowFrame(w);
    NativeTextView* text = w == g_windows[9] ? d.VirtualPrinterTextView : d.SystemConsoleTextView;
    NativeTextField* ruler = w == g_windows[9] ? d.VirtualPrinterRuler : d.SystemConsoleRuler;
    // From the height go 20 below the text and 20 + 15 = 35 between it and the menu bar; the ruler
    // has to fit into those 35.
    expectRect(platform::scrollViewFrame(platform::enclosingScrollView(text)), 20, 20, f.width - 40,
               f.height - 40 - measured - 15);
    Rect r = platform::textFieldFrame(ruler);
    EXPECT_EQ(r.width, f.width - 48);
    EXPECT_EQ(r.height, 19);
    // y counts upward, so this puts the ruler's lower edge above the text's top, and the next
    // check keeps its upper edge from reaching into the menu bar.
    EXPECT_GT(r.y, f.height - measured - 35);
    EXPECT_LE(r.y + r.height, f.height - measured);
  }
}

TEST(WindowFrames, RoundTripInScreenCoordinates) {
  NativeWindow* w = g_windows[3];
  // y is the distance from the screen's bottom to the window's lower edge. On a screen 800 high
  // this frame has its top at 800 - 200 - 300 = 300 for Qt.
  platform::setWindowFrame(w, {100, 200, 500, 300});
  expectRect(platform::windowFrame(w), 100, 200, 500, 300);
  // Qt's top edge: the screen's height minus y minus the height.
  EXPECT_EQ(w->geometry().y(), screenBottom() - 200 - 300);
  EXPECT_EQ(w->geometry().x(), 100);
  // The first frame was set while hidden, the second is set while shown. Qt holds back a hidden
  // widget's resize event until it is shown, so the content area is checked only after this.
  platform::orderFront(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  platform::setWindowFrame(w, {40, 60, 320, 240});
  expectRect(platform::windowFrame(w), 40, 60, 320, 240);
  // The content area lies below the menu bar.
  EXPECT_EQ(w->content->geometry(), QRect(0, platform::qt::menuBarHeight(), 320, 240 - platform::qt::menuBarHeight()));
  // If no other window is shown, this makes the main window appear. Tests that depend on which
  // windows are visible therefore hide them all first.
  platform::orderOut(w);
}

TEST(WindowFrames, ScreenFrameAndWindowsOffEveryScreen) {
  NativeWindow* w = g_windows[4];
  QRect s = QGuiApplication::primaryScreen()->geometry();
  platform::setWindowFrame(w, {10, 10, 200, 100});
  // The whole screen is expected here, not the available area that placement and centring go by.
  std::optional<Rect> screen = platform::screenFrame(w);
  ASSERT_TRUE(screen.has_value());
  expectRect(*screen, 0, 0, s.width(), s.height());
  // A placement off every screen is brought back to the nearest corner of the available area.
  platform::setWindowFrame(w, {-5000, -5000, 200, 100});
  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // y = -5000 lies below the screen, so the nearest corner is the lower left one. Only the
  // position is corrected; the size stays 200 x 100.
  expectRect(platform::windowFrame(w), area.x(), screenBottom() - area.y() - area.height(), 200, 100);
  // Moved off every screen by other means, the window lies on none.
  w->move(-5000, 5000);
  // QWidget::move takes Qt's coordinates and bypasses the correction in setWindowFrame. The frame
  // is still reported as it is: on a screen 800 high, y = 800 - 5000 - 100 = -4300.
  EXPECT_FALSE(platform::screenFrame(w).has_value());
  expectRect(platform::windowFrame(w), -5000, screenBottom() - 5000 - 100, 200, 100);
}

TEST(WindowFrames, CenterIsHorizontallyCentredAndAboveTheMiddle) {
  NativeWindow* w = g_windows[5];
  platform::setWindowFrame(w, {0, 0, 300, 200});
  platform::centerWindow(w);
  Rect f = platform::windowFrame(w);
  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(f.width, 300);
  EXPECT_EQ(f.height, 200);
  // Window positions are whole pixels, so an odd difference in width may be rounded either way;
  // hence the tolerance of 1.
  EXPECT_NEAR(f.x, area.x() + (area.width() - 300) / 2.0, 1);
  double middleOfWindow = f.y + f.height / 2;
  // The available area's middle is turned into upward coordinates, so the greater value is the
  // higher one.
  double middleOfScreen = screenBottom() - (area.y() + area.height() / 2.0);
  EXPECT_GT(middleOfWindow, middleOfScreen);
}

TEST(WindowStyle, MaskZeroHidesTheMenuBarAndSevenShowsIt) {
  NativeWindow* w = g_windows[2];
  platform::setWindowFrame(w, {50, 50, 400, 300});
  // A child widget counts as visible only while its window is shown, so the menu bar checks need
  // the window on screen.
  platform::orderFront(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_EQ(platform::windowStyleMask(w), 7);
  EXPECT_TRUE(w->menuBar->isVisible());
  // Qt hides a window when its flags change. The visibility checks after both changes prove that
  // it is shown again.
  platform::setWindowStyleMask(w, 0);
  EXPECT_EQ(platform::windowStyleMask(w), 0);
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(platform::isWindowVisible(w));
  EXPECT_FALSE(w->menuBar->isVisible());
  // The content area takes over the menu bar's space while the outer frame stays 400 x 300.
  EXPECT_EQ(w->content->geometry(), QRect(0, 0, 400, 300));
  expectRect(platform::windowFrame(w), 50, 50, 400, 300);
  platform::setWindowStyleMask(w, 7);
  EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->menuBar->isVisible());
  EXPECT_TRUE(platform::isWindowVisible(w));
  EXPECT_EQ(w->content->y(), platform::qt::menuBarHeight());
  platform::orderOut(w);
}

TEST(WindowOrdering, CloseRequestIsRefusedAndHandedToTheRuntime) {
  test::OutputCapture output;
  NativeWindow* w = g_windows[6];
  platform::orderFront(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  // close() returns false when the close event is refused. Refusing alone would leave the window
  // on screen, so its disappearance shows that the request was handled.
  EXPECT_FALSE(w->close());
  // The runtime hid the window; the window object and its view stay.
  EXPECT_FALSE(platform::isWindowVisible(w));
  EXPECT_TRUE(output.contains("t_MouseEventPostCloseBoxClick: Window = 6"));
  EXPECT_EQ(t_NativeWindow(6), w);
  platform::orderFront(w);
  EXPECT_TRUE(platform::isWindowVisible(w));
  platform::orderOut(w);
}

TEST(WindowOrdering, HidingTheLastVisibleWindowShowsTheMainWindow) {
  NativeWindow* w = g_windows[1];
  // Hidden directly through Qt: orderOut on the last visible window would bring the main window
  // back and spoil the starting state.
  for (NativeWindow* other : g_windows) other->hide();
  platform::orderFront(w);
  EXPECT_FALSE(platform::isWindowVisible(g_windows[12]));
  platform::orderOut(w);
  EXPECT_FALSE(platform::isWindowVisible(w));
  EXPECT_TRUE(platform::isWindowVisible(g_windows[12]));
  // With another window still shown, hiding one leaves the main window alone.
  g_windows[12]->hide();
  platform::orderFront(g_windows[8]);
  platform::orderFront(w);
  platform::orderOut(w);
  // Window 8 is still shown at this point; only hiding that one too makes the main window step in.
  EXPECT_FALSE(platform::isWindowVisible(g_windows[12]));
  platform::orderOut(g_windows[8]);
  EXPECT_TRUE(platform::isWindowVisible(g_windows[12]));
  // The main window as the last one shown stays shown when asked to hide; with another
  // window shown it hides.
  platform::orderOut(g_windows[12]);
  EXPECT_TRUE(platform::isWindowVisible(g_windows[12]));
  platform::orderFront(w);
  platform::orderOut(g_windows[12]);
  EXPECT_FALSE(platform::isWindowVisible(g_windows[12]));
  EXPECT_TRUE(platform::isWindowVisible(w));
  platform::orderOut(w);
}

TEST(WindowOrdering, MakeKeyActivatesAndFocusesTheView) {
  NativeWindow* w = g_windows[7];
  platform::makeKeyAndOrderFront(w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  EXPECT_EQ(platform::mainWindow(), w);
  EXPECT_EQ(t_MainWindowNumber(), 7);
  EXPECT_TRUE(w->view->hasFocus());
  platform::makeKeyAndOrderFront(g_windows[9]);
  ASSERT_TRUE(QTest::qWaitForWindowActive(g_windows[9]));
  EXPECT_EQ(platform::mainWindow(), g_windows[9]);
  for (NativeWindow* other : g_windows) other->hide();
  // Qt reports the loss of activation through the event loop, so the answer may turn null only
  // after some events are handled.
  EXPECT_TRUE(test::pumpUntil([] { return platform::mainWindow() == nullptr; }));
}

TEST(WindowContent, BackgroundColourFillsTheContentArea) {
  NativeWindow* w = g_windows[3];
  platform::setWindowFrame(w, {100, 100, 200, 150});
  platform::setViewFrame(w->view, {20, 20, 100, 50});
  platform::setWindowBackgroundColor(w, 1.0, 0.0, 0.0, 1.0);
  QImage picture = w->content->grab().toImage();
  // Both samples lie outside the view, which covers x from 20 to 120: one in the upper left
  // corner, one 3 pixels inside the lower right.
  EXPECT_EQ(QColor(picture.pixel(2, 2)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(picture.pixel(picture.width() - 3, picture.height() - 3)), QColor(255, 0, 0));
}

TEST(WindowContent, ViewFramesCountFromTheBottomLeft) {
  NativeWindow* w = g_windows[3];
  // The menu bar's height is added so that the content area is exactly 200 high; the view's top is
  // then 200 - 10 - 60 = 130, and 190 once the area is 260 high.
  platform::setWindowFrame(w, {100, 100, 300, 200.0 + platform::qt::menuBarHeight()});
  platform::setViewFrame(w->view, {16, 10, 120, 60});
  expectRect(platform::viewFrame(w->view), 16, 10, 120, 60);
  EXPECT_EQ(w->view->geometry(), QRect(16, 200 - 10 - 60, 120, 60));
  // A taller window keeps the view's distance from the bottom.
  platform::setWindowFrame(w, {100, 100, 300, 260.0 + platform::qt::menuBarHeight()});
  platform::orderFront(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_EQ(w->view->geometry(), QRect(16, 260 - 10 - 60, 120, 60));
  expectRect(platform::viewFrame(w->view), 16, 10, 120, 60);
  platform::orderOut(w);
}

TEST(GraphicViews, ThePictureIsDrawnCrispAtFullSizeAndSmoothWhenHalved) {
  showWindowZero();
  ASSERT_TRUE(t_MemoryReady);
  t_Print(0, "Hallo Welt");
  NativeView* view = t_NativeView(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(platform::windowOfView(view)));
  t_ImageRef image = t_WindowImage(0);
  ASSERT_TRUE(image);
  // The comparison below is pixel by pixel, so it makes sense only if view and picture have the
  // same size.
  ASSERT_EQ(view->width(), image->Width);
  ASSERT_EQ(view->height(), image->Height);
  // Pixels are stored row by row from the top, Width to a row. The top byte is forced to opaque on
  // both sides, so only colours are compared.
  auto source = [&](int x, int y) { return image->Pixels[y * image->Width + x] | 0xFF000000u; };
  // At full size the view shows the picture pixel for pixel, first row at the top.
  QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.width(), image->Width);
  // Counted rather than expected one by one, since 640 x 384 pixels could otherwise give 245760
  // failure messages.
  int differing = 0;
  for (int y = 0; y < image->Height; ++y)
    for (int x = 0; x < image->Width; ++x) differing += (shown.pixel(x, y) | 0xFF000000u) != source(x, y);
  EXPECT_EQ(differing, 0);
  // At half the size each shown pixel lies within its four source pixels, channel by channel,
  // and blends them where they differ: shrinking smooths.
  platform::setViewFrame(view, {16, 16, double(image->Width / 2), double(image->Height / 2)});
  QImage half = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(half.width(), image->Width / 2);
  int outside = 0, blended = 0;
  for (int y = 0; y < half.height(); ++y)
    for (int x = 0; x < half.width(); ++x) {
      uint32_t pixel = half.pixel(x, y);
      // within must hold for all three channels, while a single clearly mixed channel is enough
      // for fromSource.
      bool fromSource = false, within = true;
      for (int shift : {0, 8, 16}) {
        int low = 255, high = 0, v = (pixel >> shift) & 255;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            // Shown pixel (3, 5) stands for source columns 6 and 7 in rows 10 and 11.
            int s = (source(2 * x + dx, 2 * y + dy) >> shift) & 255;
            low = std::min(low, s);
            high = std::max(high, s);
          }
        // One step either way is allowed for rounding.
        within &= v >= low - 1 && v <= high + 1;
        // Counts only values well between the extremes: of 0 and 255, 128 is a blend and 250 is
        // not. Merely picking one of two colours would pass the range check but never count here.
        fromSource |= low < high && v > low + 8 && v < high - 8;
      }
      outside += !within;
      blended += fromSource;
    }
  EXPECT_EQ(outside, 0);
  // Even areas have low equal to high and cannot blend, so only the edges of the glyphs
  // contribute.
  EXPECT_GT(blended, 50);
}

TEST(GraphicViews, ClicksArriveInContentCoordinatesFromTheBottomLeft) {
  showWindowZero();
  NativeView* view = t_NativeView(0);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(platform::windowOfView(view)));
  {
    // Clicks left over from earlier tests would shift the indices checked below.
    std::lock_guard<std::mutex> lock(t_MouseEventQueueLock);
    t_MouseEventQueue.clear();
  }
  int64_t border, height;
  {
    // Held for the two reads only and released before the clicks, which QTest delivers in this
    // same thread.
    t_RuntimeGuard guard;
    border = t_Windows[0].BorderHeight;
    height = t_Windows[0].Height;
  }
  // (0, 0) would mean the centre to QTest.
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(1, 1));
  QTest::mouseClick(view, Qt::RightButton, Qt::ShiftModifier, QPoint(37, 21));
  std::vector<t_Event> events;
  {
    std::lock_guard<std::mutex> lock(t_MouseEventQueueLock);
    events.assign(t_MouseEventQueue.begin(), t_MouseEventQueue.end());
  }
  // One event for each click, although each consists of a press and a release. The indexing below
  // depends on this count.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].WindowX, 17);
  // WindowX and WindowY include the border and count from the content's lower left: 16 + 1 = 17
  // across, and 16 + 384 - 1 = 399 up. ClickX and ClickY stay relative to the view's upper left.
  EXPECT_EQ(events[0].WindowY, border + height - 1);
  EXPECT_EQ(events[0].ClickX, 1);
  EXPECT_EQ(events[0].ClickY, 1);
  EXPECT_EQ(events[0].Index, 1);  // left button
  EXPECT_EQ(events[1].ClickX, 37);
  EXPECT_EQ(events[1].ClickY, 21);
  EXPECT_EQ(events[1].Index, 2);  // right button
  EXPECT_TRUE(events[1].ShiftPressed);
  // The releases must have cleared both button states again.
  EXPECT_FALSE(t_MouseLeftPressed);
  EXPECT_FALSE(t_MouseRightPressed);
}

TEST(GraphicViews, DisplayDrawsAtOnceAndTheFrameFollowsTheRecord) {
  showWindowZero();
  NativeView* view = t_NativeView(0);
  NativeWindow* window = platform::windowOfView(view);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  Rect frame = platform::windowFrame(window);
  EXPECT_EQ(frame.width, 640 + 32);
  EXPECT_EQ(frame.height, 384 + 32 + platform::qt::menuBarHeight());
  expectRect(platform::viewFrame(view), 16, 16, 640, 384);
  // The border is 16 on every side, so the view also starts 16 below the menu bar when measured
  // from the top.
  EXPECT_EQ(view->mapTo(window, QPoint(0, 0)), QPoint(16, platform::qt::menuBarHeight() + 16));
  // Drawing through the runtime: its picture-taking marks the window's update time.
  int64_t before;
  {
    t_RuntimeGuard guard;
    before = t_Windows[0].UpdateFinished;
  }
  // The check below is strict: without a pause, two readings of a coarse clock could be equal.
  platform::sleepFor(0, 5000000);
  // No events are handled between this call and the check, so a drawing merely scheduled for later
  // would not pass.
  platform::displayView(view);
  t_RuntimeGuard guard;
  EXPECT_GT(t_Windows[0].UpdateFinished, before);
}
TEST(WindowFrames, ZeroSizesRoundTrip) {
  // One text window and one graphic window, since their contents differ.
  for (NativeWindow* w : {g_windows[9], g_windows[1]}) {
    platform::setWindowFrame(w, {30, 40, 0, 120});
    expectRect(platform::windowFrame(w), 30, 40, 0, 120);
    platform::setWindowFrame(w, {30, 40, 200, 0});
    // A height of 0 is less than the menu bar alone takes, yet the frame must come back unchanged.
    expectRect(platform::windowFrame(w), 30, 40, 200, 0);
    // Also while shown (a window without area is never exposed, so do not wait for it).
    platform::orderFront(w);
    platform::setWindowFrame(w, {30, 40, 0, 100});
    expectRect(platform::windowFrame(w), 30, 40, 0, 100);
    platform::orderOut(w);
  }
}
