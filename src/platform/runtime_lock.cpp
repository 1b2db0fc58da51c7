// A re-entrant monitor whose depth can be released and restored at blocking points.
// Every runtime call takes it, most of them many times over for one cell of text, so the paths
// are short: the depth is the thread's own; the favoured thread takes and gives it with plain
// stores, every other thread with one atomic step on the lock word; only a thread that finds it
// taken sleeps in the kernel.
#include "platform/runtime_lock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace runtime_lock_detail {
constinit thread_local int tl_depth = 0;
constinit thread_local bool tl_favoured = false;
constinit thread_local bool tl_heldFavoured = false;
constinit thread_local int tl_waitsEntered = 0;
constinit thread_local unsigned tl_yieldTick = 0;
constinit thread_local bool tl_entryCellsOnly = false;
std::atomic<int> g_favouredHold{0};
std::atomic<int> g_wanting{0};
}  // namespace runtime_lock_detail

using namespace runtime_lock_detail;

namespace {
// 0 free, 1 taken, 2 taken with sleepers that must be woken when it is given back.
std::atomic<int> g_word{0};

// The favoured thread (the program's) takes and gives the lock with plain stores: every locked
// instruction waits for the stores before it to drain, and drawing a cell makes many. The other
// threads pay instead: one that wants the lock raises g_wanting, and before it goes in it
// makes every running thread of the process pass a full barrier (membarrier), so that either it
// sees the favoured hold or the favoured thread sees it wanting and steps aside to the word.
// g_favouredHold: 0 free, 1 held or being tried by the favoured thread, 2 held with another
// thread asleep on it. g_wanting: other threads that want or hold the lock. Both are declared in
// the header, whose inline paths are the favoured thread's uncontended take and give.
bool g_favouredExists = false;  // under the word
bool g_wantingSeen = false;     // under the word: a barrier was passed since g_wanting rose from 0
bool g_favouredAway = false;    // under the word: the favoured thread waits at a blocking point
std::atomic<bool> g_favourAllowed{true};
// Timed takes that try for the word: they cannot sleep on it, so a yielding holder looks here.
std::atomic<int> g_asking{0};

using Clock = std::chrono::steady_clock;

bool barrierRegistered() {
#if defined(__linux__) && defined(SYS_membarrier)
  static const bool registered = [] {
    const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    return commands >= 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
           syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
  }();
  return registered;
#else
  return false;
#endif
}

void barrierOnEveryThread() {
#if defined(__linux__) && defined(SYS_membarrier)
  syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
#endif
}

void lockWord() {
  int expected = 0;
  if (g_word.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) return;
  // Taken: mark it as having sleepers and wait until it is free.
  while (g_word.exchange(2, std::memory_order_acquire) != 0) g_word.wait(2, std::memory_order_relaxed);
}

void unlockWord() {
  if (g_word.exchange(0, std::memory_order_release) == 2) g_word.notify_one();
}

// Every other thread's way in, and the favoured thread's while others want the lock.
void takeByWord() {
  if (tl_favoured) return lockWord();
  g_wanting.fetch_add(1, std::memory_order_seq_cst);
  lockWord();
  if (g_favouredExists && !g_favouredAway && !g_wantingSeen) {
    barrierOnEveryThread();
    g_wantingSeen = true;
  }
  // From here on the favoured thread's tries fail; wait for a hold it has to give back.
  int hold = g_favouredHold.load(std::memory_order_acquire);
  while (hold != 0) {
    if (hold == 1 && !g_favouredHold.compare_exchange_weak(hold, 2, std::memory_order_acquire)) continue;
    g_favouredHold.wait(2, std::memory_order_acquire);
    hold = g_favouredHold.load(std::memory_order_acquire);
  }
}

// Tries until done() or the deadline; first on the processor, then in short sleeps.
template <class Done>
bool pollUntil(Clock::time_point deadline, const Done& done) {
  for (int tries = 0;; ++tries) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    if (tries < 64) {
      std::this_thread::yield();
    } else {
      const timespec pause{0, 50000};
      nanosleep(&pause, nullptr);
    }
  }
}

// takeOther with a deadline, for a thread that is not favoured; nothing is held when it fails.
// It wants the lock (g_wanting) only once it has the word, so that giving up never leaves
// g_wantingSeen to a thread without the word.
bool takeOtherBy(Clock::time_point deadline) {
  g_asking.fetch_add(1, std::memory_order_seq_cst);
  const bool word = pollUntil(deadline, [] {
    int expected = 0;
    return g_word.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
  });
  bool held = false;
  if (word) {
    g_wanting.fetch_add(1, std::memory_order_seq_cst);
    if (g_favouredExists && !g_favouredAway && !g_wantingSeen) {
      barrierOnEveryThread();
      g_wantingSeen = true;
    }
    held = pollUntil(deadline, [] { return g_favouredHold.load(std::memory_order_acquire) == 0; });
    if (!held) giveByWord();
  }
  g_asking.fetch_sub(1, std::memory_order_release);
  return held;
}
}  // namespace

namespace runtime_lock_detail {
void giveByWord() {
  if (!tl_favoured && g_wanting.fetch_sub(1, std::memory_order_release) == 1) g_wantingSeen = false;
  unlockWord();
}

// A favoured try that found others wanting steps aside to the word; away, the others may be
// inside without having passed the barrier: the word it is.
void acquireSlowly(int depth, bool cellsOnly) {
  if (tl_favoured && tl_waitsEntered == 0 && g_favouredHold.exchange(0, std::memory_order_release) == 2)
    g_favouredHold.notify_all();
  tl_heldFavoured = false;
  takeByWord();
  entered(depth, cellsOnly);
}

// A thread that saw the hold may sleep on it; the give's store may have overwritten its mark.
void wakeFavouredHoldWaiters() { g_favouredHold.notify_all(); }

void yieldIfWanted() {
  if (tl_depth <= 0) return;
  // A holder that is not favoured counts itself among the wanting.
  const int mine = tl_favoured ? 0 : 1;
  const bool sleepers = g_word.load(std::memory_order_relaxed) == 2;
  const auto othersWant = [mine] {
    return g_wanting.load(std::memory_order_relaxed) > mine || g_asking.load(std::memory_order_relaxed) > 0;
  };
  if (!sleepers && !othersWant()) return;
  const int depth = tl_depth;
  const bool cellsOnly = tl_entryCellsOnly;
  tl_depth = 0;
  give();
  // The word is not fair: a woken sleeper or a polling taker needs a moment to come in before
  // this thread takes it back.
  const auto until = Clock::now() + std::chrono::milliseconds(1);
  while (g_word.load(std::memory_order_relaxed) == 0 &&
         (sleepers || g_wanting.load(std::memory_order_relaxed) > 0 || g_asking.load(std::memory_order_relaxed) > 0) &&
         Clock::now() < until)
    std::this_thread::yield();
  acquire(depth, cellsOnly);
}
}  // namespace runtime_lock_detail

namespace {
// While the favoured thread waits (at the prompt, in the game's pauses), the others take the
// lock without the barrier: it cannot come in without taking the word first.
void setFavouredAway(bool away) {
  if (!tl_favoured || (away ? tl_waitsEntered++ : --tl_waitsEntered) != 0) return;
  lockWord();
  g_favouredAway = away;
  unlockWord();
}
}  // namespace

t_RuntimeFavoured::t_RuntimeFavoured() {
  if (tl_depth > 0 || tl_favoured || !g_favourAllowed.load() || !barrierRegistered()) return;
  takeByWord();
  if (!g_favouredExists) g_favouredExists = favoured_ = true;
  giveByWord();
  tl_favoured = favoured_;
}

t_RuntimeFavoured::~t_RuntimeFavoured() {
  if (!favoured_) return;
  t_RuntimeReleaseAll();
  tl_favoured = false;
  takeByWord();
  g_favouredExists = g_favouredAway = false;
  giveByWord();
}

bool t_RuntimeFavouredByMe() { return tl_favoured; }
bool t_RuntimeFavourAvailable() { return barrierRegistered(); }

bool t_RuntimeFavourAllowed(bool allowed) { return g_favourAllowed.exchange(allowed); }

int t_RuntimeReleaseAll() {
  if (tl_depth <= 0) return 0;
  const int depth = tl_depth;
  tl_depth = 0;
  give();
  return depth;
}

// The favoured thread takes it as always: it is the program's, and never draws.
t_RuntimeTimedGuard::t_RuntimeTimedGuard(long long microseconds) {
  if (tl_depth > 0 || tl_favoured) {
    acquire(1, false);
    held_ = true;
    return;
  }
  held_ = takeOtherBy(Clock::now() + std::chrono::microseconds(microseconds));
  if (held_) entered(1, false);
}

t_RuntimeTimedGuard::~t_RuntimeTimedGuard() {
  if (!held_ || tl_depth <= 0) return;
  if (--tl_depth == 0) give();
}

t_RuntimeUnlocked::t_RuntimeUnlocked() : depth_(t_RuntimeReleaseAll()) { setFavouredAway(true); }
t_RuntimeUnlocked::~t_RuntimeUnlocked() {
  setFavouredAway(false);
  acquire(depth_, false);
}
