// The refresh process and explicit redraws.
#include "video/refresh.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/delegate.h"
#include "app/lookups.h"
#include "platform/clock.h"
#include "platform/dispatch.h"
#include "platform/runtime_lock.h"
#include "platform/threads.h"
#include "platform/windows.h"
#include "tools/log.h"
#include "tools/tables.h"
#include "video/tracking.h"
#include "video/memory.h"

std::atomic<bool> t_AutoUpdateRunning{false};

namespace {
int64_t interval(const t_Window& w) { return w.RefreshRate != 0 ? 1000 / w.RefreshRate : 0; }

// Whether window k is due for a refresh now.
bool due(uint8_t k) {
  const t_Window& w = t_Windows[k];
  if (!w.Initialized || !w.AutoUpdate || !w.VerticalBlank) return false;
  return platform::absoluteMilliseconds() - w.UpdateStarted >= interval(w);
}

// A pass that finds nothing due sleeps until the next window is: polling the records every
// millisecond would be a thousand wake-ups a second for nothing. A window waiting for its
// VerticalBlank is looked at every millisecond, and a new window wakes the process at once; a
// record changed behind the runtime's back is seen within one interval of the usual rate.
constexpr int64_t kLongestSleep = 1000 / 30;

int64_t millisecondsUntilDue() {
  t_RuntimeGuard guard;
  const int64_t now = platform::absoluteMilliseconds();
  int64_t wait = kLongestSleep;
  for (const t_Window& w : t_Windows) {
    if (!w.Initialized || !w.AutoUpdate) continue;
    wait = std::min(wait, w.VerticalBlank ? w.UpdateStarted + interval(w) - now : 1);
  }
  return std::max<int64_t>(wait, 1);
}

enum class Served { NoView, Served };

// Whether the last look-up of each window's view found one.
std::atomic<bool> g_viewFound[t_GraphicWindowCount] = {};

// One due refresh of window k: the view is looked up, the update time set and, when something
// may have changed, the changes drawn, all in one visit to the main thread.
Served serve(uint8_t k, bool possible) {
  if (!possible) {
    // Nothing to draw: the time is set here, where taking the lock counts as no change, and a
    // view found before is not looked up again, so an idle window costs the main thread nothing.
    if (!g_viewFound[k].load(std::memory_order_relaxed) && !t_NativeView(k)) return Served::NoView;
    g_viewFound[k].store(true, std::memory_order_relaxed);
    t_RuntimeGuard guard;
    t_Windows[k].UpdateStarted = platform::absoluteMilliseconds();
    return Served::Served;
  }
  Served served = Served::Served;
  t_OnMainThread(
      [k, &served] {
        NativeView* view = t_NativeView(k);
        if (!view) {
          served = Served::NoView;
          return;
        }
        // Taking the changes, handing the picture over, drawing and the bookkeeping after it
        // change no memory: counted as entries, they would make the next refresh compare the
        // memory again for nothing.
        const t_EntriesOnlyReadScope onlyReads;
        // The view draws the picture just brought up to date, without comparing again; it is
        // handed over, so that the program does not wait for the drawing itself.
        t_Changes changes;
        t_ImageRef picture;
        {
          t_RuntimeGuard guard;
          t_Window& w = t_Windows[k];
          w.UpdateStarted = platform::absoluteMilliseconds();
          changes = t_TakeChanges(k, w);
          if (!changes.Whole && !changes.Rects.empty()) picture = t_ChangedPicture(k, w);
        }
        if (changes.Whole) {
          platform::displayView(view);
        } else if (picture) {
          t_PresentPicture(k, std::move(picture));
          platform::displayViewInRects(view, changes.Rects);
          t_PresentPicture(k, nullptr);  // not drawn (hidden, or no size yet)
        }
        t_RuntimeGuard guard;
        t_ChangesShown(k, changes);
      },
      true);
  g_viewFound[k].store(served == Served::Served, std::memory_order_relaxed);
  return served;
}

std::mutex g_wakeMutex;
std::condition_variable g_wake;
bool g_woken = false;

void sleepUntilDue() {
  const auto wait = std::chrono::milliseconds(millisecondsUntilDue());  // before the lock: never both
  std::unique_lock<std::mutex> lock(g_wakeMutex);
  g_wake.wait_for(lock, wait, [] { return g_woken; });
  g_woken = false;
}
}  // namespace

void t_WakeRefreshProcess() {
  {
    std::lock_guard<std::mutex> lock(g_wakeMutex);
    g_woken = true;
  }
  g_wake.notify_one();
}

void t_WindowAutoUpdateProcess() {
  t_WriteLine("t_WindowAutoUpdateProcess: Start.");
  if (t_ThreadNumber() >= 3) platform::setThreadName("t_WindowAutoUpdate");
  t_AutoUpdateRunning.store(true);
  // Its looks at the records and the memory are no changes to them.
  t_EntriesOnlyRead();
  if (t_MemoryReady.load()) {
    while (t_MemoryReady.load() && t_AutoUpdateRunning.load()) {
      bool marked = false;
      for (uint8_t k = 0; k < t_GraphicWindowCount; ++k) {
        bool possible = false;
        {
          t_RuntimeGuard guard;
          if (!due(k)) continue;
          // Only what changed since the view's last picture is drawn.
          possible = t_ChangesPossible(k, t_Windows[k]);
        }
        if (serve(k, possible) == Served::NoView) {
          t_WriteLine("t_WindowAutoUpdateProcess: Window #" + std::to_string(k) + " view is nil, resource undefined.");
          continue;
        }
        marked = marked || possible;
      }
      if (!marked) sleepUntilDue();
    }
  }
  t_AutoUpdateRunning.store(false);
  t_WriteLine("t_WindowAutoUpdateProcess: End.");
}

void t_WindowUpdate(uint8_t window, bool deferred) {
  if (!t_MemoryReady.load()) return;
  if (window >= t_GraphicWindowCount) {
    t_WriteLine("t_WindowUpdate: Window is not a graphic window.");
    return;
  }
  NativeView* view = t_NativeView(window);
  if (!view) {
    t_WriteLine("t_WindowUpdate: Window #" + std::to_string(window) + " view is nil, resource undefined.");
    return;
  }
  t_OnMainThread(
      [view, deferred] {
        if (deferred)
          platform::setViewNeedsDisplay(view);
        else
          platform::displayView(view);
      },
      true);
}
