// The main queue: our own mutex-protected list of work for the main thread. Other threads wake
// the main thread through an eventfd that the driver's event loop watches, so that no thread but
// the main one ever touches the window system; the mutex and condition variable give every
// hand-over an edge that ThreadSanitizer sees.
#include "platform/main_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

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

// Under the queue's mutex: one wake-up on its way is enough for any number of items, and while
// one is pending the eventfd stays readable.
void wakeLocked() {
  Queue& q = queue();
  if (q.wakePending) return;
  q.wakePending = true;
  uint64_t one = 1;
  ssize_t written = write(q.wakeFd, &one, sizeof one);
  (void)written;  // the counter cannot overflow with one write per drain
}
}  // namespace

namespace platform {
int mainQueueWakeFd() { return queue().wakeFd; }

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
