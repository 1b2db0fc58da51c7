// The main queue: our own mutex-protected list of work for the main thread. Other threads wake
// the main thread's Qt loop through an eventfd watched by a socket notifier, so that no thread
// but the main one ever touches Qt; the mutex and condition variable give every hand-over an
// edge that ThreadSanitizer sees.
#include "platform/main_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/qt/native.h"
#include "platform/runtime_lock.h"
#include "platform/threads.h"

namespace {
struct Item {
  std::function<void()> work;
  std::shared_ptr<bool> done;  // set under the queue's mutex once run; none for the no-wait form
};

// Never destroyed: threads may still wait on it while the process ends, and destroying a
// condition variable with waiters blocks.
struct Queue {
  std::mutex mutex;
  std::condition_variable ran;
  std::deque<Item> items;
  bool wakePending = false;
  int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
};
Queue& queue() {
  static Queue* q = new Queue;
  return *q;
}

// Under the queue's mutex: one wake-up on its way is enough for any number of items.
void wakeLocked() {
  Queue& q = queue();
  if (q.wakePending) return;
  q.wakePending = true;
  uint64_t one = 1;
  ssize_t written = write(q.wakeFd, &one, sizeof one);
  (void)written;  // the counter cannot overflow with one write per drain
}
}  // namespace

namespace platform::qt {
void drainMainQueue() {
  Queue& q = queue();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    uint64_t count = 0;
    ssize_t got = read(q.wakeFd, &count, sizeof count);
    (void)got;
    // Items queued from now on (also by work that runs a nested loop) wake the loop again.
    q.wakePending = false;
  }
  for (;;) {
    Item item;
    {
      std::lock_guard<std::mutex> lock(q.mutex);
      if (q.items.empty()) return;
      item = std::move(q.items.front());
      q.items.pop_front();
    }
    item.work();
    item.work = nullptr;
    if (item.done) {
      std::lock_guard<std::mutex> lock(q.mutex);
      *item.done = true;
      q.ran.notify_all();
    }
  }
}

// On the main thread once the application exists: its loop watches the wake-up.
void scheduleDrain() {
  static QSocketNotifier* notifier = nullptr;
  if (!notifier && QCoreApplication::instance()) {
    notifier = new QSocketNotifier(queue().wakeFd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { drainMainQueue(); });
  }
  std::lock_guard<std::mutex> lock(queue().mutex);
  if (!queue().items.empty()) {
    queue().wakePending = false;
    wakeLocked();
  }
}
}  // namespace platform::qt

namespace platform {
void runOnMain(std::function<void()> work, bool wait) {
  if (wait && isMainThread()) {
    work();
    return;
  }
  Queue& q = queue();
  std::shared_ptr<bool> done = wait ? std::make_shared<bool>(false) : nullptr;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.items.push_back(Item{std::move(work), done});
    wakeLocked();
  }
  if (!wait) return;
  t_RuntimeUnlocked unlocked;
  std::unique_lock<std::mutex> lock(q.mutex);
  q.ran.wait(lock, [&] { return *done; });
}
}  // namespace platform
