// Clicks into the graphic views become mouse events; the close box hides its window.
#include "events/mouse.h"

#include <string>

#include "events/event.h"
#include "events/viewgate.h"
#include "platform/clock.h"
#include "platform/dispatch.h"
#include "platform/runtime_lock.h"
#include "tools/log.h"
#include "video/memory.h"

// Turns a click at a window position into a queued event and starts the program's mouse routine.
// viewMouseDown asks the view gate first, then t_MouseEventHandler copies the window's geometry
// under the runtime guard, maps the point into the drawing area and appends the event to the mouse
// queue. The two flags hold which button went down last.
std::atomic<bool> t_MouseLeftPressed{false};
std::atomic<bool> t_MouseRightPressed{false};

namespace {
// The drawing area's coordinate: -1 before it, -2 beyond it.
int64_t areaCoordinate(int64_t v, int64_t size) {
  if (v < 0) return -1;
  if (v >= size) return -2;
  return v;
}
}  // namespace

void t_MouseEventHandler(uint8_t window, const t_MouseInput& event, double x, double y) {
  const uint64_t buttons = event.PressedButtons;
  const int64_t x0 = static_cast<int64_t>(x);  // truncated toward zero
  const int64_t y0 = static_cast<int64_t>(y);
  const uint64_t m = event.ModifierFlags;
  const int64_t time = platform::absoluteMilliseconds();

  std::string label;
  int64_t clickX = -3;
  int64_t clickY = -3;
  if (window >= t_GraphicWindowCount) {
    t_WriteLine("t_MouseEventHandler: Unknown window, AbsX = " + std::to_string(x0) + ", AbsY = " + std::to_string(y0));
  } else {
    bool initialized = false;
    int64_t borderWidth = 0, borderHeight = 0, width = 0, height = 0;
    // The geometry is copied out, so the guard is given back before the logging and the queue's
    // own lock.
    if (t_MemoryReady) {
      t_RuntimeGuard guard;
      if (window < t_Windows.size() && t_Windows[window].Initialized) {
        const t_Window& w = t_Windows[window];
        initialized = true;
        borderWidth = w.BorderWidth;
        borderHeight = w.BorderHeight;
        width = w.Width;
        height = w.Height;
      }
    }
    if (!initialized) {
      t_WriteLine("t_MouseEventHandler: Window #" + std::to_string(window) + " not initialized.");
    } else {
      clickX = areaCoordinate(x0 - borderWidth, width);
      // With a border of 20 and a height of 100, y0 = 120 gives 0, y0 = 21 gives 99 and y0 = 121
      // gives -1.
      clickY = areaCoordinate(borderHeight + height - y0, height);  // counted from the top edge
      label = "Graphic #" + std::to_string(window);

      t_Event e;
      e.Kind = 2;
      e.Index = static_cast<int64_t>(buttons);
      e.WindowX = x0;
      e.WindowY = y0;
      e.ClickX = clickX;
      e.ClickY = clickY;
      e.Window = window;
      e.Time = time;
      t_SetModifierFields(e, m);
      e.FunctionKeyPressed = (m & kFnBit) != 0;  // the Fn state travels here for clicks
      t_AppendMouseEvent(e);
    }
  }
  t_WriteLine("t_MouseEventHandler: " + label + " window, X = " + std::to_string(clickX) +
              ", Y = " + std::to_string(clickY));
  {
    std::lock_guard<std::mutex> lock(t_MouseEventQueueLock);
    // Read afresh under the queue's lock, since another thread may have taken the event after the
    // append.
    t_MouseEventAvailable = !t_MouseEventQueue.empty();
  }
  // The routine gets a thread of its own, so a slow one doesn't hold up the caller; it starts even
  // when no event was queued.
  startbackgroundprocess(t_EventMouse);
  t_WriteLine("t_MouseEventHandler: Calling program mouse handler asynchronously.");
}

void viewMouseDown(uint8_t window, const t_MouseInput& event, bool rightButton) {
  if (t_ViewDeliversEvent("viewMouseDown", window)) t_MouseEventHandler(window, event, event.X, event.Y);
  // Both flags change on each press, also when the gate held the event back.
  t_MouseLeftPressed = !rightButton;
  t_MouseRightPressed = rightButton;
}

void t_MouseEventPostCloseBoxClick(uint8_t window) {
  t_WindowVisible(window, false);
  t_WriteLine("t_MouseEventPostCloseBoxClick: Window = " + std::to_string(window));
}
