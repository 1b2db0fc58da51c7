// A re-entrant monitor over std::mutex whose depth can be released and restored at blocking points.
#include "platform/runtime_lock.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {
std::mutex g_mutex;
std::atomic<std::thread::id> g_owner{};
int g_depth = 0;                   // only touched by the owner
unsigned long long g_entries = 0;  // changed and read under the lock
thread_local bool tl_uncounted = false;

void acquire(int depth) {
  if (depth <= 0) return;
  if (g_owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
    g_depth += depth;
    return;
  }
  g_mutex.lock();
  g_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  g_depth = depth;
  if (!tl_uncounted) ++g_entries;
}
}  // namespace

bool t_RuntimeHeldByMe() { return g_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

int t_RuntimeReleaseAll() {
  if (!t_RuntimeHeldByMe()) return 0;
  int depth = g_depth;
  g_depth = 0;
  g_owner.store(std::thread::id{}, std::memory_order_relaxed);
  g_mutex.unlock();
  return depth;
}

t_RuntimeGuard::t_RuntimeGuard() { acquire(1); }

// A guard whose thread gave the lock up (thread exit unwinding) must not unlock it again.
t_RuntimeGuard::~t_RuntimeGuard() {
  if (!t_RuntimeHeldByMe()) return;
  if (--g_depth == 0) {
    g_owner.store(std::thread::id{}, std::memory_order_relaxed);
    g_mutex.unlock();
  }
}

t_RuntimeUnlocked::t_RuntimeUnlocked() : depth_(t_RuntimeReleaseAll()) {}
t_RuntimeUnlocked::~t_RuntimeUnlocked() { acquire(depth_); }

unsigned long long t_RuntimeEntries() { return g_entries; }

void t_RuntimeEntriesUncounted() { tl_uncounted = true; }
