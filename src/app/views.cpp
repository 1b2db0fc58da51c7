// The graphic views' logic: what they draw, and what their key and mouse releases change.
// View 0 lowers its window's VerticalBlank while it takes the picture, which the refresh
// process waits for. The main thread waits for the runtime lock no longer than about a frame
// while drawing: a view that cannot have it keeps what it shows and asks again.
#include "app/delegate.h"

#include <atomic>
#include <utility>

#include "events/keyboard.h"
#include "events/mouse.h"
#include "platform/runtime_lock.h"
#include "video/tracking.h"
#include "video/image.h"
#include "video/memory.h"

namespace {
void setVerticalBlank(int n, bool value) {
  if (n != 0) return;
  t_RuntimeGuard guard;
  if (!t_Windows.empty()) t_Windows[0].VerticalBlank = value;
}

// A picture the refresh process has just brought up to date, for the repaint it asks for next;
// read and written under the runtime lock.
t_ImageRef g_presented[t_GraphicWindowCount];

// Each of a drawing's two looks at the runtime waits at most this long for the lock.
constexpr long long kLongestWaitMicroseconds = 25000;
std::atomic<bool> g_late[t_GraphicWindowCount];  // a drawing found the lock taken

t_ImageRef takePicture(int n) {
  t_RuntimeTimedGuard outer(kLongestWaitMicroseconds);
  if (!outer) {
    g_late[n] = true;
    return nullptr;
  }
  setVerticalBlank(n, false);
  t_ImageRef picture;
  {
    t_RuntimeGuard guard;
    picture = std::move(g_presented[n]);
  }
  if (!picture) picture = t_WindowImage(static_cast<uint8_t>(n));
  {
    t_RuntimeGuard guard;
    t_ViewDrew(static_cast<uint8_t>(n));
  }
  setVerticalBlank(n, true);
  return picture;
}
}  // namespace

void t_PresentPicture(uint8_t window, t_ImageRef picture) {
  if (window >= t_GraphicWindowCount) return;
  t_ImageRef old;
  t_RuntimeGuard guard;
  old = std::exchange(g_presented[window], std::move(picture));
}

bool viewAcceptsFirstResponder(int) { return true; }

void viewKeyUp(int) { t_KeyPressed = false; }

void viewFlagsChanged(const t_KeyInput& event) { t_ModifierEventHandler(event); }

// Releasing either button ends every press.
void viewMouseUp(int) {
  t_MouseLeftPressed = false;
  t_MouseRightPressed = false;
}

bool viewWantsUpdateLayer(int n) {
  if (!t_MemoryReady || n < 0 || n >= t_GraphicWindowCount) return false;
  t_RuntimeTimedGuard guard(kLongestWaitMicroseconds);
  if (!guard) return false;  // the drawing that follows tries once more
  if (static_cast<size_t>(n) >= t_Windows.size()) return false;
  const t_Window& w = t_Windows[n];
  return w.Initialized && w.QuickUpdate;
}

t_ImageRef viewUpdateLayer(int n) {
  if (!t_MemoryReady || n < 0 || n >= t_GraphicWindowCount) return nullptr;
  return takePicture(n);
}

t_ImageRef viewDrawRect(int n, bool& superclassDraws) {
  superclassDraws = !t_MemoryReady;
  if (superclassDraws || n < 0 || n >= t_GraphicWindowCount) return nullptr;
  return takePicture(n);
}

bool viewPictureLate(int n) { return n >= 0 && n < t_GraphicWindowCount && g_late[n].exchange(false); }
