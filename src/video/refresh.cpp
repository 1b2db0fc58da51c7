// The refresh process and explicit redraws.
#include "video/refresh.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/launch.h"
#include "app/lookups.h"
#include "platform/clock.h"
#include "platform/runtime_lock.h"
#include "platform/threads.h"
#include "platform/windows.h"
#include "tools/log.h"
#include "tools/tables.h"
#include "video/changes.h"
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
  t_RuntimeEntriesUncounted();
  if (t_MemoryReady.load()) {
    while (t_MemoryReady.load() && t_AutoUpdateRunning.load()) {
      bool marked = false;
      for (uint8_t k = 0; k < 8; ++k) {
        {
          t_RuntimeGuard guard;
          if (!due(k)) continue;
        }
        NativeView* view = t_NativeView(k);
        if (!view) {
          t_WriteLine("t_WindowAutoUpdateProcess: Window #" + std::to_string(k) + " view is nil, resource undefined.");
          continue;
        }
        std::vector<t_Rows> rows;
        int64_t width = 0, height = 0;
        {
          t_RuntimeGuard guard;
          t_Window& w = t_Windows[k];
          w.UpdateStarted = platform::absoluteMilliseconds();
          // Only what changed since the view's last picture is repainted.
          rows = t_RowsToShow(k, w);
          width = w.Width;
          height = w.Height;
        }
        if (rows.empty()) continue;
        t_OnMainThread(
            [view, &rows, width, height] {
              if (rows.size() == 1 && rows[0].First == 0 && rows[0].Last == height - 1) {
                platform::setViewNeedsDisplay(view);
                return;
              }
              for (const t_Rows& band : rows)
                platform::setViewNeedsDisplayInRect(
                    view, {0, double(band.First), double(width), double(band.Last - band.First + 1)});
            },
            true);
        marked = true;
      }
      if (!marked) sleepUntilDue();
    }
  }
  t_AutoUpdateRunning.store(false);
  t_WriteLine("t_WindowAutoUpdateProcess: End.");
}

void t_WindowUpdate(uint8_t window, bool deferred) {
  if (!t_MemoryReady.load()) return;
  if (window > 7) {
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
