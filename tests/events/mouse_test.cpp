// Clicks into the graphic views and the close box.
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>

#include "app/lookups.h"
#include "app/placement.h"
#include "app/textwindows.h"
#include "events/mouse.h"
#include "fixture.h"
#include "mouse.h"
#include "platform/threads.h"
#include "platform/windows.h"
#include "support.h"

using namespace eventtest;

namespace {
// Raised by the mouse routine on a worker thread, hence atomic. It is not set back between tests,
// and one test expects exactly 0.
std::atomic<int> g_routineCalls{0};

// Starts each test with window 0 initialised, its view in w, a counting mouse routine and an empty
// event queue. A failed ASSERT in SetUp keeps the test body from running, so tests may use w
// unchecked.
class MouseEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    initWindowZero();
    ASSERT_TRUE(t_MemoryReady);
    w = view(0);
    ASSERT_NE(w, nullptr);
    {
      std::lock_guard<std::mutex> lock(t_HandlerLock);
      t_MouseHandler = [] { ++g_routineCalls; };
    }
    takeMouseEvents();
  }
  QWidget* w = nullptr;
};

// Builds the input for calling the handler directly, without a real click. The default buttons
// value 1 gives an event with Index 1, the left button.
t_MouseInput at(double x, double y, uint64_t mods = 0, uint64_t buttons = 1) {
  t_MouseInput in;
  in.X = x;
  in.Y = y;
  in.ModifierFlags = mods;
  in.PressedButtons = buttons;
  return in;
}
}  // namespace

TEST_F(MouseEvents, PositionsInTheDrawingArea) {
  struct Case {
    double X, Y;
    int64_t WindowX, WindowY, ClickX, ClickY;
  };
  // Window positions are cut to whole numbers and count upwards from the bottom; click positions
  // count downwards from the top of the picture. Inside it, ClickX = WindowX - 16 and ClickY = 816
  // - WindowY, so 1295 and 17 give 1279 and 799. Left of or above the picture the result is -1,
  // right of or below it -2. The input -0.5 is cut to 0, which is still left of the picture.
  const Case cases[] = {
      {16.7, 815.2, 16, 815, 0, 1},        {10, 100, 10, 100, -1, 716},     {1296, 10, 1296, 10, -2, -2},
      {1295.9, 17.0, 1295, 17, 1279, 799}, {300.5, 900, 300, 900, 284, -1}, {-0.5, 816, 0, 816, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + ", " + std::to_string(c.Y));
    test::OutputCapture out;
    t_MouseEventHandler(0, at(c.X, c.Y), c.X, c.Y);
    const auto events = takeMouseEvents();
    ASSERT_EQ(events.size(), 1u);
    const t_Event& e = events[0];
    EXPECT_EQ(e.Kind, 2);
    EXPECT_EQ(e.Index, 1);
    EXPECT_EQ(e.Value, 0);
    EXPECT_EQ(e.Description, "");
    EXPECT_EQ(e.WindowX, c.WindowX);
    EXPECT_EQ(e.WindowY, c.WindowY);
    EXPECT_EQ(e.ClickX, c.ClickX);
    EXPECT_EQ(e.ClickY, c.ClickY);
    EXPECT_EQ(e.Window, 0);
    EXPECT_GT(e.Time, 0);
    const auto lines = ownLines(out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "t_MouseEventHandler: Graphic #0 window, X = " + std::to_string(c.ClickX) +
                            ", Y = " + std::to_string(c.ClickY));
    EXPECT_EQ(lines[1], "t_MouseEventHandler: Calling program mouse handler asynchronously.");
  }
  // The handler only starts the routine, so the six runs may finish after the loop and have to be
  // waited for.
  EXPECT_TRUE(test::pumpUntil([] { return g_routineCalls >= 6; }));
}

TEST_F(MouseEvents, ModifiersAndTheFnKey) {
  const uint64_t mods = (1ull << 17) | (1ull << 19) | (1ull << 23);
  t_MouseEventHandler(0, at(100, 100, mods), 100, 100);
  const auto events = takeMouseEvents();
  ASSERT_EQ(events.size(), 1u);
  // The flags are stored shifted down by 16 bits: bits 17, 19 and 23 become 2 + 8 + 128 = 138.
  EXPECT_EQ(events[0].Mods, static_cast<int64_t>(mods >> 16));
  EXPECT_TRUE(events[0].ShiftPressed);
  EXPECT_TRUE(events[0].OptionPressed);
  EXPECT_FALSE(events[0].ControlPressed);
  // Bit 23 is reported as FunctionKeyPressed, while FnPressed stays false for a click.
  EXPECT_TRUE(events[0].FunctionKeyPressed);
  EXPECT_FALSE(events[0].FnPressed);
  EXPECT_FALSE(events[0].CursorKeyPressed);
  EXPECT_FALSE(t_EventAvailable);  // key queue untouched
}

TEST_F(MouseEvents, RealClicksOnTheView) {
  // The picture is 1280 x 800 in the runtime's units, shown at whatever scale fits the screen.
  const platform::Rect frame = platform::viewFrame(t_NativeView(0));
  ASSERT_EQ(frame.width, 1280);
  ASSERT_EQ(frame.height, 800);
  // Converts a picture pixel to a position in the scaled widget. The added half aims at the middle
  // of the pixel, so that rounding does not land on its neighbour: at half size, pixel 37 is hit
  // at 18.75.
  auto centre = [&](int x, int y) { return QPointF((x + 0.5) * w->width() / 1280, (y + 0.5) * w->height() / 800); };
  test::OutputCapture out;
  test::mousePressAt(w, centre(37, 21), Qt::LeftButton);
  EXPECT_TRUE(t_MouseLeftPressed);
  EXPECT_FALSE(t_MouseRightPressed);
  test::mouseReleaseAt(w, centre(37, 21), Qt::LeftButton);
  EXPECT_FALSE(t_MouseLeftPressed);

  test::mousePressAt(w, centre(1279, 799), Qt::RightButton);
  EXPECT_FALSE(t_MouseLeftPressed);
  EXPECT_TRUE(t_MouseRightPressed);
  test::mouseReleaseAt(w, centre(1279, 799), Qt::RightButton);
  EXPECT_FALSE(t_MouseRightPressed);

  const auto events = takeMouseEvents();
  // Two presses and two releases give two events, since a release just clears its flag.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].ClickX, 37);
  EXPECT_EQ(events[0].ClickY, 21);
  EXPECT_EQ(events[0].WindowX, 16 + 37);
  // 816 - 21 = 795, the upward count that belongs to ClickY 21.
  EXPECT_EQ(events[0].WindowY, 16 + 800 - 21);
  EXPECT_EQ(events[0].Index, 1);
  EXPECT_EQ(events[1].ClickX, 1279);
  EXPECT_EQ(events[1].ClickY, 799);
  EXPECT_EQ(events[1].Index, 2);
  // The Kind is the same for both buttons; Index tells them apart.
  EXPECT_EQ(events[0].Kind, events[1].Kind);
  EXPECT_TRUE(out.contains("t_MouseEventHandler: Graphic #0 window, X = 37, Y = 21"));
  EXPECT_TRUE(test::pumpUntil([] { return g_routineCalls >= 2; }));
}

TEST_F(MouseEvents, IgnoredWindowOnlySetsTheFlags) {
  // An ignored window still tracks the pressed buttons, but it queues no event, writes nothing and
  // starts no routine.
  setIgnoreEvents(0, true);
  test::OutputCapture out;
  QTest::mousePress(w, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_TRUE(t_MouseRightPressed);
  EXPECT_FALSE(t_MouseLeftPressed);
  QTest::mouseRelease(w, Qt::RightButton, {}, QPoint(5, 5));
  test::pump(50);
  EXPECT_TRUE(takeMouseEvents().empty());
  EXPECT_FALSE(t_MouseEventAvailable);
  EXPECT_TRUE(ownLines(out).empty());
  EXPECT_EQ(g_routineCalls, 0);
}

TEST_F(MouseEvents, UninitialisedAndUnknownWindows) {
  test::OutputCapture out;
  // A real click on an uninitialised window ends in the view with a single line. The direct calls
  // below skip that check and reach the handler's own messages.
  QTest::mousePress(view(1), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(view(1), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(t_MouseEventAvailable == false);
  EXPECT_EQ(ownLines(out), std::vector<std::string>{"viewMouseDown: Graphic window (1) not initialized."});

  out.clear();
  // With no usable window the handler reports -3 for both coordinates and an empty window name.
  // Window 9 is unknown to it and also gets the cut position, 20 and 30.
  t_MouseEventHandler(1, at(20.9, 30.2), 20.9, 30.2);
  t_MouseEventHandler(9, at(20.9, 30.2), 20.9, 30.2);
  const std::vector<std::string> expected{
      "t_MouseEventHandler: Window #1 not initialized.",
      "t_MouseEventHandler:  window, X = -3, Y = -3",
      "t_MouseEventHandler: Calling program mouse handler asynchronously.",
      "t_MouseEventHandler: Unknown window, AbsX = 20, AbsY = 30",
      "t_MouseEventHandler:  window, X = -3, Y = -3",
      "t_MouseEventHandler: Calling program mouse handler asynchronously.",
  };
  EXPECT_EQ(ownLines(out), expected);
  EXPECT_TRUE(takeMouseEvents().empty());
  // The program's routine runs even for clicks that give no event.
  EXPECT_TRUE(test::pumpUntil([] { return g_routineCalls >= 2; }));
}

TEST_F(MouseEvents, ProgramRoutineRunsOnANamedWorker) {
  // Static, so that the handler lambda needs no capture. The mutex guards the two values, which
  // the worker writes and the test reads.
  static std::mutex mutex;
  static std::string name;
  // Starts as true, so the final check can pass only if the routine really stored a value.
  static bool onMain = true;
  {
    std::lock_guard<std::mutex> lock(t_HandlerLock);
    t_MouseHandler = [] {
      char buffer[32] = {};
      pthread_getname_np(pthread_self(), buffer, sizeof buffer);
      // Name and thread flag are stored under one lock, so a waiter that sees a name also sees the
      // matching flag.
      std::lock_guard<std::mutex> lock(mutex);
      name = buffer;
      onMain = platform::isMainThread();
    };
  }
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_TRUE(test::pumpUntil([] {
    // Locks for each check only. Holding the mutex while pumping would block the worker that is to
    // fill in the name.
    std::lock_guard<std::mutex> lock(mutex);
    return !name.empty();
  }));
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(name, "t_EventMouse");
  EXPECT_FALSE(onMain);
}

// Uses plain TEST because the fixture would initialise the runtime. It needs a process in which
// that has not happened yet, which the first check enforces.
TEST(MouseBeforeMemory, ClickOnlySetsTheFlags) {
  ASSERT_FALSE(t_MemoryReady);
  test::OutputCapture out;
  QTest::mousePress(view(0), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(t_MouseLeftPressed);
  QTest::mouseRelease(view(0), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(ownLines(out).empty());
  EXPECT_TRUE(takeMouseEvents().empty());
}

TEST_F(MouseEvents, CloseBoxHidesAndFrontBringsBackTheSameWindow) {
  t_WindowFront(0);
  // Kept to show by pointer comparison that closing merely hides the window: bringing it to the
  // front must return the same native window and view.
  QWidget* win = nativeWindow(0);
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE(test::pumpUntil([&] { return win->isVisible(); }));
  test::OutputCapture out;
  win->close();
  EXPECT_TRUE(test::pumpUntil([&] { return !win->isVisible(); }));
  EXPECT_TRUE(out.contains("t_MouseEventPostCloseBoxClick: Window = 0"));
  // The close box is logged but is not a click for the program, so nothing is queued.
  EXPECT_TRUE(takeMouseEvents().empty());
  {
    // The window table is read under the guard, which is released before t_WindowFront is called
    // again.
    t_RuntimeGuard guard;
    EXPECT_FALSE(t_Windows[0].Visible);
  }
  t_WindowFront(0);
  EXPECT_TRUE(test::pumpUntil([&] { return win->isVisible(); }));
  EXPECT_EQ(nativeWindow(0), win);
  EXPECT_EQ(view(0), w);
  EXPECT_EQ(w->window(), win);
}

TEST_F(MouseEvents, CloseBoxOfNoKnownWindow) {
  test::OutputCapture out;
  // No window has the number 255. The failed attempt to hide it is reported, and the close box
  // line is written nevertheless.
  t_MouseEventPostCloseBoxClick(255);
  EXPECT_TRUE(out.contains("t_WindowVisible: Window does not exist."));
  EXPECT_TRUE(out.contains("t_MouseEventPostCloseBoxClick: Window = 255"));
}
