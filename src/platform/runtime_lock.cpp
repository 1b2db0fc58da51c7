// A re-entrant monitor whose depth can be released and restored at blocking points.
// Every runtime call takes it, most of them many times over for one cell of text, so the paths
// are short: the depth is the thread's own, and an uncontended take or give is one atomic step
// on the lock word; only a thread that finds it taken sleeps in the kernel.
#include "platform/runtime_lock.h"

#include <atomic>

namespace {
// 0 free, 1 taken, 2 taken with sleepers that must be woken when it is given back.
std::atomic<int> g_word{0};
unsigned long long g_entries = 0;  // changed and read under the lock
unsigned long long g_foreign = 0;  // likewise
thread_local int tl_depth = 0;
thread_local bool tl_uncounted = false;
thread_local bool tl_cellsOnly = false;

void lockWord() {
  int expected = 0;
  if (g_word.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) return;
  // Taken: mark it as having sleepers and wait until it is free.
  while (g_word.exchange(2, std::memory_order_acquire) != 0) g_word.wait(2, std::memory_order_relaxed);
}

void unlockWord() {
  if (g_word.exchange(0, std::memory_order_release) == 2) g_word.notify_one();
}

void acquire(int depth, bool cellsOnly = false) {
  if (depth <= 0) return;
  if (tl_depth > 0) {
    tl_depth += depth;
    return;
  }
  lockWord();
  tl_depth = depth;
  if (!tl_uncounted) ++g_entries;
  tl_cellsOnly = cellsOnly;
  // An uncounted entry writes no more than bookkeeping fields, no memory.
  if (!cellsOnly && !tl_uncounted) ++g_foreign;
}
}  // namespace

bool t_RuntimeHeldByMe() { return tl_depth > 0; }

int t_RuntimeReleaseAll() {
  if (tl_depth <= 0) return 0;
  const int depth = tl_depth;
  tl_depth = 0;
  unlockWord();
  return depth;
}

t_RuntimeGuard::t_RuntimeGuard() { acquire(1); }
t_RuntimeGuard::t_RuntimeGuard(t_CellsOnly) { acquire(1, true); }

// A guard whose thread gave the lock up (thread exit unwinding) must not unlock it again.
t_RuntimeGuard::~t_RuntimeGuard() {
  if (tl_depth <= 0) return;
  if (--tl_depth == 0) unlockWord();
}

t_RuntimeUnlocked::t_RuntimeUnlocked() : depth_(t_RuntimeReleaseAll()) {}
t_RuntimeUnlocked::~t_RuntimeUnlocked() { acquire(depth_); }

unsigned long long t_RuntimeEntries() { return g_entries; }

unsigned long long t_RuntimeCellsOnlyStamp() { return tl_depth > 0 && tl_cellsOnly ? g_foreign + 1 : 0; }
void t_RuntimeOtherWrite() { ++g_foreign; }

void t_RuntimeEntriesUncounted() { tl_uncounted = true; }

t_RuntimeEntriesUncountedScope::t_RuntimeEntriesUncountedScope() : previous_(tl_uncounted) { tl_uncounted = true; }
t_RuntimeEntriesUncountedScope::~t_RuntimeEntriesUncountedScope() { tl_uncounted = previous_; }
