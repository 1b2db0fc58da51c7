// The runtime lock: guards the window records, the video memory and the other runtime tables.
//
// Race-freedom of t_Windows and t_Memory: every operation that reads or writes them holds this
// lock for the duration of its access (a monitor, re-entrant on one thread). Picture building
// holds it for one whole conversion (about a millisecond), so it stays vectorisable. Blocking
// never happens while it is held: the layer's two blocking points, a wait for the main thread
// and a sleep, release it completely and take it back afterwards, so the main thread, the
// refresh process and the program thread never deadlock on it.
#pragma once

#include <atomic>

// Marks an entry whose only writes of the video memory are cells drawn by t_PrintSymbol (and the
// text plane's bytes): such entries leave the count of t_RuntimeCellsOnlyStamp as it was.
struct t_CellsOnly {};

class t_RuntimeGuard {
 public:
  inline t_RuntimeGuard();
  inline explicit t_RuntimeGuard(t_CellsOnly);
  inline ~t_RuntimeGuard();
  t_RuntimeGuard(const t_RuntimeGuard&) = delete;
  t_RuntimeGuard& operator=(const t_RuntimeGuard&) = delete;
};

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

// How often threads have taken the lock (re-entries not counted), read with it held: while the
// count stays, no counted thread can have touched the memory or the table.
unsigned long long t_RuntimeEntries();
// The count that a look at the memory made now stands for: without the calling thread's own
// entry when that was counted, as the entry may still write the memory after the look.
inline unsigned long long t_RuntimeEntriesSeen();
// The calling thread's own entries are left out from now on (a watcher that only reads memory).
void t_RuntimeEntriesUncounted();

// While alive, the calling thread's entries are not counted either: for a stretch that only
// reads the memory and the table, or writes no more than bookkeeping fields.
class t_RuntimeEntriesUncountedScope {
 public:
  t_RuntimeEntriesUncountedScope();
  ~t_RuntimeEntriesUncountedScope();
  t_RuntimeEntriesUncountedScope(const t_RuntimeEntriesUncountedScope&) = delete;
  t_RuntimeEntriesUncountedScope& operator=(const t_RuntimeEntriesUncountedScope&) = delete;

 private:
  bool previous_;
};

// Counted entries of every other kind, by every thread (re-entries not counted), plus one, while
// the calling thread's outermost entry is a t_CellsOnly one; 0 in any other entry. While the
// count stays, the memory holds what t_PrintSymbol last drew into each cell.
inline unsigned long long t_RuntimeCellsOnlyStamp();
// Counted entries of every other kind than t_CellsOnly, and writes counted as such, read with the
// lock held: while the count stays, the memory changed only through t_PrintSymbol's cells. The
// Seen form leaves out the calling thread's own entry when it is of that kind, as it may still
// write the memory after a look made now.
inline unsigned long long t_RuntimeForeignEntries();
inline unsigned long long t_RuntimeForeignEntriesSeen();
// Counted as a foreign entry: the caller, holding the lock, writes the memory otherwise than
// through t_PrintSymbol (t_MoveMemory does, for every scroll).
void t_RuntimeOtherWrite();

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
bool t_RuntimeHeldByMe();

// ---- The inline paths: a re-entry, and the favoured thread's take and give while nobody else
// wants the lock (runtime_lock.cpp says why they are exclusive). Nothing else uses this state.
namespace runtime_lock_detail {
extern unsigned long long g_entries, g_foreign;  // under the lock
extern constinit thread_local int tl_depth;
extern constinit thread_local bool tl_uncounted, tl_cellsOnly;
extern constinit thread_local bool tl_counted;  // the outermost entry was counted
extern constinit thread_local bool tl_favoured;
extern constinit thread_local bool tl_heldFavoured;  // the outermost entry took the favoured hold
extern constinit thread_local int tl_away;           // the favoured thread's blocking points entered
extern std::atomic<int> g_favouredHold, g_wanting;
void acquireSlowly(int depth, bool cellsOnly);
void giveOther();
void wakeFavouredHoldWaiters();

inline void entered(int depth, bool cellsOnly) {
  tl_depth = depth;
  tl_counted = !tl_uncounted;
  if (tl_counted) ++g_entries;
  tl_cellsOnly = cellsOnly;
  // An uncounted entry writes no more than bookkeeping fields, no memory.
  if (tl_counted && !cellsOnly) ++g_foreign;
}

inline void acquire(int depth, bool cellsOnly) {
  if (depth <= 0) return;
  if (tl_depth > 0) {
    tl_depth += depth;
    return;
  }
  if (tl_favoured && tl_away == 0) {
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
  if (!tl_heldFavoured) return giveOther();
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

unsigned long long t_RuntimeCellsOnlyStamp() {
  using namespace runtime_lock_detail;
  return tl_depth > 0 && tl_cellsOnly ? g_foreign + 1 : 0;
}

unsigned long long t_RuntimeEntriesSeen() {
  using namespace runtime_lock_detail;
  return g_entries - (tl_depth > 0 && tl_counted ? 1 : 0);
}

unsigned long long t_RuntimeForeignEntries() { return runtime_lock_detail::g_foreign; }

unsigned long long t_RuntimeForeignEntriesSeen() {
  using namespace runtime_lock_detail;
  return g_foreign - (tl_depth > 0 && tl_counted && !tl_cellsOnly ? 1 : 0);
}
