// The main queue: work handed to the main thread with and without waiting, from many threads.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/main_queue.h"
#include "platform/runtime_lock.h"
#include "platform/threads.h"
#include "support.h"

TEST(MainQueueConcurrency, WaitFormRunsOnTheMainThreadAndReturnsItsResult) {
  int result = 0;
  bool ranOnMain = false;
  ASSERT_TRUE(test::runOnProgramThread([&] {
    platform::runOnMain(
        [&] {
          ranOnMain = platform::isMainThread();
          result = 42;
        },
        true);
    // Written by the main thread, read here after the wait.
    EXPECT_EQ(result, 42);
  }));
  EXPECT_TRUE(ranOnMain);
  EXPECT_EQ(result, 42);
}

TEST(MainQueueConcurrency, WaitFormOnTheMainThreadRunsDirectly) {
  bool ran = false;
  platform::runOnMain([&] { ran = true; }, true);
  EXPECT_TRUE(ran);
}

TEST(MainQueueConcurrency, NoWaitFormReturnsAtOnce) {
  std::atomic<bool> returned{false}, ran{false};
  platform::startThread(
      [&] {
        platform::runOnMain([&] { ran = true; }, false);
        returned = true;
      },
      0x100000);
  // The main thread serves nothing meanwhile, so the caller cannot have waited for the work.
  while (!returned.load()) std::this_thread::yield();
  EXPECT_FALSE(ran.load());
  ASSERT_TRUE(test::pumpUntil([&] { return ran.load(); }));
}

TEST(MainQueueConcurrency, NoWaitFormOnTheMainThreadRunsLater) {
  bool ran = false;
  platform::runOnMain([&] { ran = true; }, false);
  EXPECT_FALSE(ran);
  ASSERT_TRUE(test::pumpUntil([&] { return ran; }));
}

TEST(MainQueueConcurrency, WaitingReleasesTheRuntimeLock) {
  std::atomic<bool> mainGotLock{false}, heldAfter{false};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    t_RuntimeGuard guard;
    t_RuntimeGuard again;
    platform::runOnMain(
        [&] {
          t_RuntimeGuard onMain;
          mainGotLock = true;
        },
        true);
    heldAfter = t_RuntimeHeldByMe();
  }));
  EXPECT_TRUE(mainGotLock.load());
  EXPECT_TRUE(heldAfter.load());
}

TEST(MainQueueConcurrency, ManyItemsFromSeveralThreadsAllRunInOrderPerThread) {
  constexpr int kThreads = 6, kItems = 300;
  std::mutex mutex;
  std::map<int, std::vector<int>> seen;  // touched on the main thread only, read at the end
  std::atomic<int> finished{0};
  for (int t = 0; t < kThreads; ++t) {
    platform::startThread(
        [&, t] {
          for (int i = 0; i < kItems; ++i) {
            bool wait = i % 3 == 0;  // mix both forms
            platform::runOnMain(
                [&, t, i] {
                  std::lock_guard<std::mutex> lock(mutex);
                  seen[t].push_back(i);
                },
                wait);
          }
          // A last wait: everything this thread queued before has run.
          platform::runOnMain([] {}, true);
          finished++;
        },
        0x100000);
  }
  ASSERT_TRUE(test::pumpUntil([&] { return finished.load() == kThreads; }, 30000));
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(seen.size(), std::size_t(kThreads));
  for (auto& [t, items] : seen) {
    ASSERT_EQ(items.size(), std::size_t(kItems)) << "thread " << t;
    for (int i = 0; i < kItems; ++i) ASSERT_EQ(items[i], i) << "thread " << t;
  }
}

TEST(MainQueueConcurrency, WorkCanQueueMoreWorkAndWaitInsideANestedLoop) {
  std::atomic<bool> inner{false}, outer{false};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    platform::runOnMain(
        [&] {
          // A second thread's waiting item is served while this item runs a loop of its own.
          std::atomic<bool> helperDone{false};
          platform::startThread(
              [&] {
                platform::runOnMain([&] { inner = true; }, true);
                helperDone = true;
              },
              0x100000);
          test::pumpUntil([&] { return helperDone.load(); });
          outer = true;
        },
        true);
  }));
  EXPECT_TRUE(inner.load());
  EXPECT_TRUE(outer.load());
}
