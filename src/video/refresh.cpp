// The refresh process and explicit redraws.
#include "video/refresh.h"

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
// Whether window k is due for a refresh now.
bool due(uint8_t k) {
  const t_Window& w = t_Windows[k];
  if (!w.Initialized || !w.AutoUpdate || !w.VerticalBlank) return false;
  const int64_t interval = w.RefreshRate != 0 ? 1000 / w.RefreshRate : 0;
  return platform::absoluteMilliseconds() - w.UpdateStarted >= interval;
}
}  // namespace

void t_WindowAutoUpdateProcess() {
  t_WriteLine("t_WindowAutoUpdateProcess: Start.");
  if (t_ThreadNumber() >= 3) platform::setThreadName("t_WindowAutoUpdate");
  t_AutoUpdateRunning.store(true);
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
      if (!marked) platform::sleepFor(0, 1000000);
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
