// The runtime lock: guards the window records, the video memory and the other runtime tables.
//
// Race-freedom of t_Windows and t_Memory: every operation that reads or writes them holds this
// lock for the duration of its access (a monitor, re-entrant on one thread). Picture building
// holds it for one whole conversion, so it stays vectorisable. Blocking
// never happens while it is held: the layer's two blocking points, a wait for the main thread
// and a sleep, release it completely and take it back afterwards, so the main thread, the
// refresh process and the program thread never deadlock on it.
#pragma once

#include <atomic>

// Tags an entry whose only writes of the video memory are cells drawn by t_PrintSymbol (with
// their text-plane bytes) and scrolls of cells; video/tracking.h says what that allows.
struct t_CellsOnly {};

class t_RuntimeGuard {
 public:
  inline t_RuntimeGuard();
  inline explicit t_RuntimeGuard(t_CellsOnly);
  inline ~t_RuntimeGuard();
  t_RuntimeGuard(const t_RuntimeGuard&) = delete;
  t_RuntimeGuard& operator=(const t_RuntimeGuard&) = delete;
};

// Takes the lock unless another thread keeps it longer than the given time; a failed try holds
// nothing. For the main thread's drawing, which shows its last picture rather than wait.
class t_RuntimeTimedGuard {
 public:
  explicit t_RuntimeTimedGuard(long long microseconds);
  ~t_RuntimeTimedGuard();
  t_RuntimeTimedGuard(const t_RuntimeTimedGuard&) = delete;
  t_RuntimeTimedGuard& operator=(const t_RuntimeTimedGuard&) = delete;
  explicit operator bool() const { return held_; }

 private:
  bool held_ = false;
};

// A point in a long operation (a loop over a count the caller chose) where the lock goes, for a
// moment, to a thread that wants it: so one call cannot keep the others out for its whole loop.
// Cheap while nobody wants it. Called with the lock held, where the tables are consistent; the
// caller reads again what another thread may have changed meanwhile.
inline void t_RuntimeYield();

// Releases the lock completely while alive when the calling thread holds it; takes it back after.
class t_RuntimeUnlocked {
 public:
  t_RuntimeUnlocked();
  ~t_RuntimeUnlocked();
  t_RuntimeUnlocked(const t_RuntimeUnlocked&) = delete;
  t_RuntimeUnlocked& operator=(const t_RuntimeUnlocked&) = delete;

 private:
  int depth_;
};

// The hook on every outermost entry, with the entry's kind: the change tracking
// (video/tracking.cpp) counts it. Re-entries and takes back after a blocking point of a
// t_CellsOnly entry count as entries of unknown kind.
void t_RuntimeEntered(bool cellsOnly);

// While alive, the calling thread (the program's) is the favoured one, if no other thread is and
// the system has the barrier it needs: its uncontended takes and gives are plain stores, and
// another thread's take costs a system call instead. Made outside the lock, on the thread's
// outermost level; a thread that ends while favoured must end inside its scope.
class t_RuntimeFavoured {
 public:
  t_RuntimeFavoured();
  ~t_RuntimeFavoured();
  t_RuntimeFavoured(const t_RuntimeFavoured&) = delete;
  t_RuntimeFavoured& operator=(const t_RuntimeFavoured&) = delete;

 private:
  bool favoured_ = false;
};
bool t_RuntimeFavouredByMe();
// Whether the system has the barrier that favouring needs (Linux's membarrier).
bool t_RuntimeFavourAvailable();
// Test hook: false keeps threads from becoming favoured from now on; answers the previous setting.
bool t_RuntimeFavourAllowed(bool allowed);

// Gives the lock up for good on this thread (before the thread ends); returns the depth held.
int t_RuntimeReleaseAll();
inline bool t_RuntimeHeldByMe();

// ---- The inline paths: a re-entry, and the favoured thread's take and give while nobody else
// wants the lock (runtime_lock.cpp says why they are exclusive). Nothing else uses this state.
namespace runtime_lock_detail {
extern constinit thread_local int tl_depth;
extern constinit thread_local bool tl_favoured;
extern constinit thread_local bool tl_heldFavoured;    // the outermost entry took the favoured hold
extern constinit thread_local int tl_waitsEntered;     // the favoured thread's blocking points entered
extern constinit thread_local unsigned tl_yieldTick;   // calls of t_RuntimeYield
extern constinit thread_local bool tl_entryCellsOnly;  // the outermost entry is a t_CellsOnly one
extern std::atomic<int> g_favouredHold, g_wanting;
void acquireSlowly(int depth, bool cellsOnly);
void giveByWord();
void wakeFavouredHoldWaiters();
void yieldIfWanted();

inline void entered(int depth, bool cellsOnly) {
  tl_depth = depth;
  tl_entryCellsOnly = cellsOnly;
  t_RuntimeEntered(cellsOnly);
}

inline void acquire(int depth, bool cellsOnly) {
  if (depth <= 0) return;
  if (tl_depth > 0) {
    tl_depth += depth;
    return;
  }
  if (tl_favoured && tl_waitsEntered == 0) {
    // The fence only keeps the compiler from moving the load before the store; the processor's
    // order is the barrier's work.
    g_favouredHold.store(1, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (g_wanting.load(std::memory_order_acquire) == 0) {
      tl_heldFavoured = true;
      entered(depth, cellsOnly);
      return;
    }
  }
  acquireSlowly(depth, cellsOnly);
}

inline void give() {
  if (!tl_heldFavoured) return giveByWord();
  tl_heldFavoured = false;
  g_favouredHold.store(0, std::memory_order_release);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (g_wanting.load(std::memory_order_relaxed) != 0) wakeFavouredHoldWaiters();
}
}  // namespace runtime_lock_detail

t_RuntimeGuard::t_RuntimeGuard() { runtime_lock_detail::acquire(1, false); }
t_RuntimeGuard::t_RuntimeGuard(t_CellsOnly) { runtime_lock_detail::acquire(1, true); }

// A guard whose thread gave the lock up (thread exit unwinding) must not unlock it again.
t_RuntimeGuard::~t_RuntimeGuard() {
  using namespace runtime_lock_detail;
  if (tl_depth <= 0) return;
  if (--tl_depth == 0) give();
}

bool t_RuntimeHeldByMe() { return runtime_lock_detail::tl_depth > 0; }

// Looks at the others only every so many steps: a step may be as short as one cell.
void t_RuntimeYield() {
  using namespace runtime_lock_detail;
  if ((++tl_yieldTick & 63u) == 0) yieldIfWanted();
}
