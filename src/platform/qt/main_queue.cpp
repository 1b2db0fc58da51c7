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
  std::shared_ptr<bool> done;  // set under queue().mutex once run; none for the no-wait form
};

// Never destroyed: threads may still wait on it while the process ends, and destroying a
// condition variable with waiters blocks.
struct Queue {
  std::mutex mutex;
  std::condition_variable ran;
  std::deque<Item> items;
  bool wakePending = false;
};
Queue& queue() {
  static Queue* q = new Queue;
  return *q;
}

// Under queue().mutex: ask the main thread's loop for one drain unless one is already on its way.
void wakeLocked() {
  if (queue().wakePending) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;  // the boot drains what came before the application existed
  queue().wakePending = true;
  QMetaObject::invokeMethod(app, [] { platform::qt::drainMainQueue(); }, Qt::QueuedConnection);
}
}  // namespace

namespace platform::qt {
void drainMainQueue() {
  {
    std::lock_guard<std::mutex> lock(queue().mutex);
    // Items queued from now on (also by work that runs a nested loop) wake the loop again.
    queue().wakePending = false;
  }
  for (;;) {
    Item item;
    {
      std::lock_guard<std::mutex> lock(queue().mutex);
      if (queue().items.empty()) return;
      item = std::move(queue().items.front());
      queue().items.pop_front();
    }
    item.work();
    item.work = nullptr;
    if (item.done) {
      std::lock_guard<std::mutex> lock(queue().mutex);
      *item.done = true;
      queue().ran.notify_all();
    }
  }
}

void scheduleDrain() {
  std::lock_guard<std::mutex> lock(queue().mutex);
  if (!queue().items.empty()) wakeLocked();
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
    std::lock_guard<std::mutex> lock(queue().mutex);
    queue().items.push_back(Item{std::move(work), done});
    wakeLocked();
  }
  if (!wait) return;
  t_RuntimeUnlocked unlocked;
  std::unique_lock<std::mutex> lock(queue().mutex);
  queue().ran.wait(lock, [&] { return *done; });
}
}  // namespace platform
