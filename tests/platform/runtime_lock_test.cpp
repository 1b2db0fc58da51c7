// The runtime lock with a favoured thread: plain stores for it, a barrier for the others.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/runtime_lock.h"
#include "platform/threads.h"
#include "support.h"
#include "video/tracking.h"

namespace {
// What the threads do under the lock: a count that only mutual exclusion keeps exact, and a
// mark that sees two holders at once.
struct Shared {
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::atomic<bool> inside{false};
  std::atomic<int> overlaps{0};
  long count = 0;  // under the lock
};

void work(Shared& s, int rounds, int thread) {
  // All start together, so that they really contend.
  s.ready.fetch_add(1);
  while (!s.go.load()) std::atomic_signal_fence(std::memory_order_seq_cst);
  for (int i = 0; i < rounds; ++i) {
    t_RuntimeGuard guard;
    if (s.inside.exchange(true, std::memory_order_relaxed)) s.overlaps.fetch_add(1);
    {
      t_RuntimeGuard again;  // re-entered: no second take
      const long before = s.count;
      // A few steps between the read and the write, for another holder to slip into; now and
      // then many, so that other threads come to want the lock while it is held.
      const int steps = (i + thread) % 7 + (i % 16 == 0 ? 3000 : 0);
      for (int spin = 0; spin < steps; ++spin) std::atomic_signal_fence(std::memory_order_seq_cst);
      s.count = before + 1;
    }
    s.inside.store(false, std::memory_order_relaxed);
    // Now and then a blocking point inside the hold: the lock is given and taken back.
    if (i % 997 == thread) {
      platform::sleepFor(0, 20000);
      {
        // A hold taken while the lock is given up for a wait.
        t_RuntimeUnlocked waiting;
        t_RuntimeGuard meanwhile;
        if (s.inside.exchange(true, std::memory_order_relaxed)) s.overlaps.fetch_add(1);
        ++s.count;
        s.inside.store(false, std::memory_order_relaxed);
      }
      t_RuntimeGuard after;
      if (s.inside.exchange(true, std::memory_order_relaxed)) s.overlaps.fetch_add(1);
      ++s.count;
      s.inside.store(false, std::memory_order_relaxed);
    }
  }
}

int blockingPoints(int rounds, int thread) {
  int n = 0;
  for (int i = 0; i < rounds; ++i) n += 2 * (i % 997 == thread);
  return n;
}
}  // namespace

// One favoured thread and three others (and the main thread) hammer the lock; with favouring
// allowed and not. No two ever hold it at once, and not one increment is lost.
TEST(LockConcurrency, FavouredAndOtherThreadsNeverHoldTheLockTogether) {
  for (bool allowed : {true, false}) {
    const bool previous = t_RuntimeFavourAllowed(allowed);
    auto shared = std::make_shared<Shared>();
    constexpr int kRounds = 50000, kOthers = 3;
    std::atomic<int> ended{0};
    std::atomic<bool> favoured{false};
    platform::startThread(
        [&, shared] {
          {
            t_RuntimeFavoured scope;
            favoured = t_RuntimeFavouredByMe();
            work(*shared, kRounds, 0);
          }
          ended.fetch_add(1);
        },
        0x100000);
    for (int t = 1; t <= kOthers; ++t)
      platform::startThread(
          [&, shared, t] {
            work(*shared, kRounds, t);
            ended.fetch_add(1);
          },
          0x100000);
    while (shared->ready.load() != kOthers + 1) platform::sleepFor(0, 100000);
    shared->go = true;
    work(*shared, kRounds, kOthers + 1);
    ASSERT_TRUE(test::pumpUntil([&] { return ended.load() == kOthers + 1; }, 60000));
    t_RuntimeFavourAllowed(previous);
    EXPECT_EQ(favoured.load(), allowed && t_RuntimeFavourAvailable()) << "allowed " << allowed;
    EXPECT_EQ(shared->overlaps.load(), 0) << "allowed " << allowed;
    long want = 0;
    for (int t = 0; t <= kOthers + 1; ++t) want += kRounds + blockingPoints(kRounds, t);
    t_RuntimeGuard guard;
    EXPECT_EQ(shared->count, want) << "allowed " << allowed;
  }
}

// Holds that the favoured thread takes inside a wait (where the others leave the barrier out)
// exclude the others all the same.
TEST(LockConcurrency, HoldsTakenWhileWaitingExcludeTheOthers) {
  if (!t_RuntimeFavourAvailable()) GTEST_SKIP() << "no membarrier here: no thread is ever favoured";
  auto shared = std::make_shared<Shared>();
  constexpr int kRounds = 20000, kOthers = 3;
  std::atomic<int> ended{0};
  auto hold = [](Shared& s) {
    if (s.inside.exchange(true, std::memory_order_relaxed)) s.overlaps.fetch_add(1);
    const long before = s.count;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    s.count = before + 1;
    s.inside.store(false, std::memory_order_relaxed);
  };
  platform::startThread(
      [&, shared] {
        {
          t_RuntimeFavoured scope;
          shared->ready.fetch_add(1);
          while (!shared->go.load()) std::atomic_signal_fence(std::memory_order_seq_cst);
          for (int i = 0; i < kRounds; ++i) {
            t_RuntimeUnlocked waiting;
            t_RuntimeGuard guard;
            hold(*shared);
          }
        }
        ended.fetch_add(1);
      },
      0x100000);
  for (int t = 1; t <= kOthers; ++t)
    platform::startThread(
        [&, shared] {
          shared->ready.fetch_add(1);
          while (!shared->go.load()) std::atomic_signal_fence(std::memory_order_seq_cst);
          for (int i = 0; i < kRounds; ++i) {
            t_RuntimeGuard guard;
            hold(*shared);
          }
          ended.fetch_add(1);
        },
        0x100000);
  while (shared->ready.load() != kOthers + 1) platform::sleepFor(0, 100000);
  shared->go = true;
  ASSERT_TRUE(test::pumpUntil([&] { return ended.load() == kOthers + 1; }, 60000));
  EXPECT_EQ(shared->overlaps.load(), 0);
  t_RuntimeGuard guard;
  EXPECT_EQ(shared->count, long(kRounds) * (kOthers + 1));
}

// Only one thread is favoured at a time; when its scope ends the next one can be. A scope made
// while holding the lock favours nobody.
TEST(LockConcurrency, OneThreadAtATimeIsFavoured) {
  if (!t_RuntimeFavourAvailable()) GTEST_SKIP() << "no membarrier here: no thread is ever favoured";
  std::atomic<int> stage{0};
  std::atomic<bool> firstFavoured{false}, secondFavoured{false}, secondLater{false};
  platform::startThread(
      [&] {
        {
          t_RuntimeFavoured scope;
          firstFavoured = t_RuntimeFavouredByMe();
          stage = 1;
          while (stage.load() != 2) platform::sleepFor(0, 1000000);
        }
        stage = 3;
      },
      0x100000);
  ASSERT_TRUE(test::pumpUntil([&] { return stage.load() == 1; }));
  platform::startThread(
      [&] {
        {
          t_RuntimeFavoured scope;
          secondFavoured = t_RuntimeFavouredByMe();
        }
        stage = 2;
        while (stage.load() != 3) platform::sleepFor(0, 1000000);
        t_RuntimeFavoured scope;
        secondLater = t_RuntimeFavouredByMe();
        {
          t_RuntimeGuard guard;
          t_RuntimeFavoured inside;  // already favoured: changes nothing
        }
        EXPECT_TRUE(t_RuntimeFavouredByMe());
        stage = 4;
      },
      0x100000);
  ASSERT_TRUE(test::pumpUntil([&] { return stage.load() == 4; }));
  EXPECT_TRUE(firstFavoured.load());
  EXPECT_FALSE(secondFavoured.load());
  EXPECT_TRUE(secondLater.load());
  std::atomic<bool> held{false};
  platform::startThread(
      [&] {
        t_RuntimeGuard guard;
        t_RuntimeFavoured scope;
        held = !t_RuntimeFavouredByMe();
      },
      0x100000);
  ASSERT_TRUE(test::pumpUntil([&] { return held.load(); }));
}

// The favoured thread takes and gives the lock as fast as it can, with holds of a few steps,
// while other threads come in one at a time now and then: each of their takes meets a favoured
// take in flight, whose hold only the barrier makes them see in time. Not one increment is lost.
TEST(LockConcurrency, SparseTakesBesideABusyFavouredThreadLoseNoIncrement) {
  if (!t_RuntimeFavourAvailable()) GTEST_SKIP() << "no membarrier here: no thread is ever favoured";
  constexpr long kOtherRounds = 100000;
  constexpr int kOthers = 2;
  struct Count {
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<int> ended{0};
    std::atomic<bool> favoured{false};
    std::atomic<long> favouredRounds{0};
    long value = 0;  // under the lock
  };
  auto count = std::make_shared<Count>();
  auto add = [](Count& c) {
    const long before = c.value;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    c.value = before + 1;
  };
  platform::startThread(
      [count, add] {
        {
          t_RuntimeFavoured scope;
          count->favoured = t_RuntimeFavouredByMe();
          count->ready.fetch_add(1);
          while (!count->go.load()) std::atomic_signal_fence(std::memory_order_seq_cst);
          // Until the others are done, so that every one of their takes meets it.
          long rounds = 0;
          for (; count->ended.load(std::memory_order_relaxed) != kOthers; ++rounds) {
            t_RuntimeGuard guard;
            add(*count);
          }
          count->favouredRounds = rounds;
        }
        count->ended.fetch_add(1);
      },
      0x100000);
  for (int t = 0; t < kOthers; ++t)
    platform::startThread(
        [count, add, t] {
          count->ready.fetch_add(1);
          while (!count->go.load()) std::atomic_signal_fence(std::memory_order_seq_cst);
          unsigned spin = 12345u + unsigned(t);
          for (long i = 0; i < kOtherRounds; ++i) {
            // A pause of varying length outside the lock, so that the takes fall anywhere in the
            // favoured thread's loop.
            spin = spin * 1103515245u + 12345u;
            for (unsigned k = 0, n = (spin >> 16) % 512; k < n; ++k)
              std::atomic_signal_fence(std::memory_order_seq_cst);
            t_RuntimeGuard guard;
            add(*count);
          }
          count->ended.fetch_add(1);
        },
        0x100000);
  while (count->ready.load() != kOthers + 1) platform::sleepFor(0, 100000);
  count->go = true;
  ASSERT_TRUE(test::pumpUntil([&] { return count->ended.load() == kOthers + 1; }, 120000));
  EXPECT_TRUE(count->favoured.load());
  t_RuntimeGuard guard;
  EXPECT_EQ(count->value, count->favouredRounds.load() + kOthers * kOtherRounds);
}

namespace {
// A thread that holds the lock and loops until told to stop, passing a yield point in every
// step when asked to (as the long operations do), favoured or not.
struct LongHold {
  std::atomic<bool> holding{false}, stop{false}, ended{false};
  std::atomic<long> steps{0};
  void start(bool favoured, bool yields) {
    platform::startThread(
        [this, favoured, yields] {
          {
            std::unique_ptr<t_RuntimeFavoured> scope;
            if (favoured) scope = std::make_unique<t_RuntimeFavoured>();
            t_RuntimeGuard guard{t_CellsOnly{}};
            holding = true;
            while (!stop.load(std::memory_order_relaxed)) {
              if (yields) t_RuntimeYield();
              steps.fetch_add(1, std::memory_order_relaxed);
            }
            // The hold is the one taken at the start, of the same kind, after every yield.
            EXPECT_TRUE(t_RuntimeHeldByMe());
            EXPECT_NE(t_CellRecordStamp(), 0u);
          }
          ended = true;
        },
        0x100000);
    ASSERT_TRUE(test::pumpUntil([&] { return holding.load(); }));
  }
  ~LongHold() {
    stop = true;
    test::pumpUntil([&] { return ended.load(); }, 60000);
  }
};
}  // namespace

// Another thread's plain take and a timed one both get in while a long hold passes yield points,
// however often they come; the holder goes on after each.
TEST(LockYieldConcurrency, OthersGetInWhileALongHoldYields) {
  for (bool favoured : {true, false}) {
    SCOPED_TRACE(favoured);
    const bool previous = t_RuntimeFavourAllowed(favoured);
    std::atomic<int> plain{0}, timed{0}, timedFailed{0};
    std::atomic<bool> done{false};
    {
      LongHold hold;
      hold.start(favoured, true);
      platform::startThread(
          [&] {
            for (int i = 0; i < 200; ++i) {
              { t_RuntimeGuard guard; }
              ++plain;
              t_RuntimeTimedGuard guard(10000000);  // ten seconds: a yield comes long before
              if (guard)
                ++timed;
              else
                ++timedFailed;
            }
            done = true;
          },
          0x100000);
      EXPECT_TRUE(test::pumpUntil([&] { return done.load(); }, 60000));
      const long before = hold.steps.load();
      EXPECT_TRUE(test::pumpUntil([&] { return hold.steps.load() > before + 1000; }));
    }
    // Without yields the others come in only once the hold has ended.
    ASSERT_TRUE(test::pumpUntil([&] { return done.load(); }, 60000));
    EXPECT_EQ(plain.load(), 200);
    EXPECT_EQ(timed.load(), 200);
    EXPECT_EQ(timedFailed.load(), 0);
    t_RuntimeFavourAllowed(previous);
  }
}

// Against a hold that never yields, a timed take gives up, holds nothing and leaves the lock
// whole: the holder gives it as usual and the next takes get in.
TEST(LockYieldConcurrency, ATimedTakeGivesUpOnAHoldThatDoesNotYield) {
  for (bool favoured : {true, false}) {
    SCOPED_TRACE(favoured);
    const bool previous = t_RuntimeFavourAllowed(favoured);
    {
      LongHold hold;
      hold.start(favoured, false);
      for (int i = 0; i < 3; ++i) {
        t_RuntimeTimedGuard guard(2000);
        EXPECT_FALSE(guard);
        EXPECT_FALSE(t_RuntimeHeldByMe());
      }
      // The holder is not held up by the failed tries.
      const long before = hold.steps.load();
      EXPECT_TRUE(test::pumpUntil([&] { return hold.steps.load() > before + 1000; }));
    }
    std::atomic<bool> other{false};
    {
      t_RuntimeTimedGuard guard(10000000);
      EXPECT_TRUE(guard);
      EXPECT_TRUE(t_RuntimeHeldByMe());
      platform::startThread(
          [&] {
            t_RuntimeGuard g;
            other = true;
          },
          0x100000);
      // Not while this thread holds it.
      test::pump(50);
      EXPECT_FALSE(other.load());
    }
    EXPECT_TRUE(test::pumpUntil([&] { return other.load(); }));
    t_RuntimeFavourAllowed(previous);
  }
}
