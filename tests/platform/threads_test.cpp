// Thread numbers, names, sleeping with the runtime lock, the clock and the bundle path.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/bundle.h"
#include "platform/clock.h"
#include "platform/runtime_lock.h"
#include "platform/threads.h"
#include "support.h"

// The exact numbers hold only if no program thread was numbered before. The next test expects 2
// again, so each of the two needs a fresh count.
TEST(ThreadNumbers, MainIsOneAndTheFirstStartedThreadIsTwo) {
  EXPECT_TRUE(platform::isMainThread());
  EXPECT_EQ(platform::currentThreadNumber(), 1);
  std::atomic<int64_t> first{-1}, second{-1};
  // Starts as true so that the EXPECT_FALSE below also proves the thread wrote its answer.
  std::atomic<bool> firstIsMain{true};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    first = platform::currentThreadNumber();
    firstIsMain = platform::isMainThread();
  }));
  ASSERT_TRUE(test::runOnProgramThread([&] { second = platform::currentThreadNumber(); }));
  EXPECT_EQ(first.load(), 2);
  EXPECT_FALSE(firstIsMain.load());
  EXPECT_EQ(second.load(), 3);
}

TEST(ThreadNumbers, DetachedThreadsGetNumbersAndForeignThreadsZero) {
  std::atomic<int64_t> detached{-1};
  // The lambda writes to a local of this test, so the test has to wait for the value before it
  // returns.
  platform::startDetached([&] { detached = platform::currentThreadNumber(); });
  ASSERT_TRUE(test::pumpUntil([&] { return detached.load() != -1; }));
  EXPECT_EQ(detached.load(), 2);
  int64_t foreign = -1;
  // A std::thread does not go through platform::startThread or startDetached and so has no number
  // of its own. join() orders the write before the read, which is why a plain int64_t is enough.
  std::thread([&] { foreign = platform::currentThreadNumber(); }).join();
  EXPECT_EQ(foreign, 0);
}

TEST(ThreadNumbers, StartThreadGivesTheStackSize) {
  std::atomic<std::size_t> size{0};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    // pthread_getattr_np fills in the running thread's real attributes, not the defaults for new
    // threads; the filled object has to be destroyed again.
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    std::size_t s = 0;
    pthread_attr_getstacksize(&attr, &s);
    pthread_attr_destroy(&attr);
    size = s;
  }));
  // 0x40000000 bytes are 1 GiB. A larger stack passes too.
  EXPECT_GE(size.load(), std::size_t{0x40000000});
}

// Also from the thread the runtime lock favours: it gives up the lock and the favour.
TEST(ThreadNumbers, ExitThreadEndsTheThreadAndGivesUpTheLock) {
  for (bool favoured : {false, true}) {
    std::atomic<bool> after{false};
    std::atomic<bool> ended{false};
    platform::startThread(
        [&] {
          // Declared first, so destroyed last: once ended is true, both guards and the favour
          // scope are already gone. It also shows that exitThread() unwinds the stack, because
          // otherwise this destructor would not run and the wait below would fail.
          struct Mark {
            std::atomic<bool>& ended;
            ~Mark() { ended = true; }
          } mark{ended};
          // The optional allows the favour to be taken in one round only and still be released by
          // the same unwinding.
          std::optional<t_RuntimeFavoured> scope;
          if (favoured) scope.emplace();
          // Two nested guards, so releasing just one level would leave the lock held.
          t_RuntimeGuard outer;
          t_RuntimeGuard inner;
          platform::exitThread();
          after = true;
        },
        0x100000);
    ASSERT_TRUE(test::pumpUntil([&] { return ended.load(); }));
    EXPECT_FALSE(after.load());
    // The lock is free again: the main thread can take it.
    std::atomic<bool> taken{false};
    // If the ended thread still held the lock, this would hang in join() and not reach the
    // expectation.
    std::thread([&] {
      t_RuntimeGuard guard;
      taken = true;
    }).join();
    EXPECT_TRUE(taken.load());
    // So is the favour: the next thread gets it.
    std::atomic<bool> next{false}, done{false};
    platform::startThread(
        [&] {
          t_RuntimeFavoured scope;
          next = t_RuntimeFavouredByMe();
          done = true;
        },
        0x100000);
    ASSERT_TRUE(test::pumpUntil([&] { return done.load(); }));
    // Where no favour is available the scope cannot grant one, so next is then expected to be
    // false.
    EXPECT_EQ(next.load(), t_RuntimeFavourAvailable()) << "favoured " << favoured;
  }
}

TEST(ThreadNames, LongNamesAreCutToFifteenCharacters) {
  std::string name;
  ASSERT_TRUE(test::runOnProgramThread([&] {
    // Linux allows 16 bytes for a thread name including the closing zero, and pthread_setname_np
    // rejects longer names instead of cutting them. Of these 18 characters the first 15 remain.
    platform::setThreadName("t_WindowAutoUpdate");
    char buffer[64] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    name = buffer;
  }));
  EXPECT_EQ(name, "t_WindowAutoUpd");
}

namespace {
// Reads the name of the process's main thread as the kernel reports it. The kernel ends it with a
// newline, which is kept in the result.
std::string processName() {
  char buffer[64] = {};
  FILE* file = std::fopen("/proc/self/comm", "r");
  if (!file) return "<none>";
  std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  return std::string(buffer, got);
}
}  // namespace

TEST(ThreadNames, TheMainThreadKeepsTheProcessName) {
  const std::string before = processName();
  ASSERT_NE(before, "<none>");
  // On Linux the main thread's name is also what process listings show, so this call must have no
  // effect here.
  platform::setThreadName("AppDelegate");
  EXPECT_EQ(processName(), before);
  EXPECT_NE(processName(), "AppDelegate\n");
}

// Checks the states around the sleep: the sleeper holds the lock again when sleepFor() returns,
// and the lock is free once its guard is gone. The next test covers the time during the sleep.
TEST(SleepConcurrency, SleepReleasesTheRuntimeLock) {
  std::atomic<bool> sleeping{false}, otherGotLock{false}, stillHeldAfter{false};
  ASSERT_TRUE(test::runOnProgramThread([&] {
    t_RuntimeGuard guard;
    sleeping = true;
    platform::sleepFor(0, 200000000);
    stillHeldAfter = t_RuntimeHeldByMe();
  }));
  EXPECT_TRUE(sleeping.load());
  EXPECT_TRUE(stillHeldAfter.load());
  std::thread([&] {
    t_RuntimeGuard guard;
    otherGotLock = true;
  }).join();
  EXPECT_TRUE(otherGotLock.load());
}

TEST(SleepConcurrency, AnotherThreadTakesTheLockWhileOneSleeps) {
  std::atomic<bool> inSleep{false}, taken{false};
  platform::startThread(
      [&] {
        t_RuntimeGuard guard;
        inSleep = true;
        while (!taken.load()) platform::sleepFor(0, 1000000);
      },
      0x100000);
  // Waits until the sleeper holds the lock; otherwise the other thread could take it first and
  // prove nothing.
  ASSERT_TRUE(test::pumpUntil([&] { return inSleep.load(); }));
  // Would hang if the sleeper kept the lock.
  std::thread([&] {
    t_RuntimeGuard guard;
    taken = true;
  }).join();
  EXPECT_TRUE(taken.load());
}

TEST(Clock, AbsoluteTimeCountsFrom2001) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // 978307200 is the number of seconds from the start of 1970 to the start of 2001 in UTC. The
  // nanoseconds are dropped, which makes this a lower bound for the later reading.
  double expected = double(ts.tv_sec) - 978307200.0;
  double t = platform::absoluteTime();
  EXPECT_GE(t, expected);
  EXPECT_LT(t, expected + 60);
  int64_t ms = platform::absoluteMilliseconds();
  int64_t us = platform::absoluteMicroseconds();
  EXPECT_GE(ms, int64_t(expected) * 1000);
  // The microseconds are read after the milliseconds, so cut down to milliseconds they may be
  // equal or later, not earlier.
  EXPECT_GE(us / 1000, ms);
  EXPECT_LT(us / 1000 - ms, 60000);
}

TEST(Clock, RandomNumbersVary) {
  uint32_t first = platform::arc4random();
  bool differs = false;
  // Two equal draws in a row are possible by chance, so up to 16 more are compared and the first
  // different one ends the loop.
  for (int i = 0; i < 16 && !differs; ++i) differs = platform::arc4random() != first;
  EXPECT_TRUE(differs);
}

TEST(Bundle, PathAndResourcesFollowTheSetter) {
  std::string original = platform::bundlePath();
  EXPECT_EQ(original, KOLVANE_TEST_BUNDLE);
  EXPECT_TRUE(std::filesystem::exists(platform::resourcePath("click.aif")));
  platform::setBundlePath("/tmp/Other.app");
  EXPECT_EQ(platform::bundlePath(), "/tmp/Other.app");
  EXPECT_EQ(platform::resourcePath("MenloBold 16x32.font"), "/tmp/Other.app/Contents/Resources/MenloBold 16x32.font");
  // The path is shared by the whole process, so the old value is put back for whatever runs next.
  platform::setBundlePath(original);
}

TEST(Bundle, WithoutASetterTheBundleIsTwoFoldersAboveTheExecutable) {
  std::string original = platform::bundlePath();
  platform::setBundlePath("");
  // This test binary lies in the build folder: its "bundle" is the folder above that.
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
  // The first parent_path() only removes the file name, the other two climb two folders:
  // /a/b/c/test gives /a.
  EXPECT_EQ(platform::bundlePath(), exe.parent_path().parent_path().parent_path().string());
  EXPECT_EQ(std::filesystem::path(KOLVANE_BINARY_DIR).parent_path(), exe.parent_path().parent_path());
  platform::setBundlePath(original);
}
