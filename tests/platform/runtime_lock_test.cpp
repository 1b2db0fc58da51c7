// The runtime lock with a favoured thread: plain stores for it, a barrier for the others.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/runtime_lock.h"
#include "platform/threads.h"
#include "support.h"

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
