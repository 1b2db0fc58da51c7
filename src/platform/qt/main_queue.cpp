// The main queue: our own mutex-protected list of work for the main thread, woken by a queued
// Qt call. The mutex and condition variable give every hand-over an edge that ThreadSanitizer sees.
#include "platform/main_queue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/qt/native.h"
#include "platform/runtime_lock.h"
#include "platform/threads.h"

namespace {
struct Item {
  std::function<void()> work;
  std::shared_ptr<bool> done;  // set under g_mutex once run; none for the no-wait form
};

std::mutex g_mutex;
std::condition_variable g_ran;
std::deque<Item> g_items;
bool g_wakePending = false;

// Under g_mutex: ask the main thread's loop for one drain unless one is already on its way.
void wakeLocked() {
  if (g_wakePending) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;  // the boot drains what came before the application existed
  g_wakePending = true;
  QMetaObject::invokeMethod(app, [] { platform::qt::drainMainQueue(); }, Qt::QueuedConnection);
}
}  // namespace

namespace platform::qt {
void drainMainQueue() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Items queued from now on (also by work that runs a nested loop) wake the loop again.
    g_wakePending = false;
  }
  for (;;) {
    Item item;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      if (g_items.empty()) return;
      item = std::move(g_items.front());
      g_items.pop_front();
    }
    item.work();
    item.work = nullptr;
    if (item.done) {
      std::lock_guard<std::mutex> lock(g_mutex);
      *item.done = true;
      g_ran.notify_all();
    }
  }
}

void scheduleDrain() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_items.empty()) wakeLocked();
}
}  // namespace platform::qt

namespace platform {
void runOnMain(std::function<void()> work, bool wait) {
  if (wait && isMainThread()) {
    work();
    return;
  }
  std::shared_ptr<bool> done = wait ? std::make_shared<bool>(false) : nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_items.push_back(Item{std::move(work), done});
    wakeLocked();
  }
  if (!wait) return;
  t_RuntimeUnlocked unlocked;
  std::unique_lock<std::mutex> lock(g_mutex);
  g_ran.wait(lock, [&] { return *done; });
}
}  // namespace platform
