// Runtime threads on pthreads: numbering (main 1, then one number per started thread), names, sleep.
#include "platform/threads.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <memory>

#include "platform/runtime_lock.h"

namespace platform {
namespace {
std::atomic<int64_t> g_nextNumber{2};
std::atomic<pthread_t> g_mainThread{};
std::atomic<bool> g_mainMarked{false};
thread_local int64_t t_number = 0;

struct StartRecord {
  std::function<void()> body;
  int64_t number;
};

void* threadEntry(void* arg) {
  std::unique_ptr<StartRecord> start(static_cast<StartRecord*>(arg));
  t_number = start->number;
  std::function<void()> body = std::move(start->body);
  start.reset();
  body();
  return nullptr;
}

// Detached: nobody joins runtime threads, they end on their own. Stack size 0 keeps the default.
// 0 when the thread runs, else the error that kept it from starting.
int launch(std::function<void()> body, std::size_t stackSize) {
  auto* start = new StartRecord{std::move(body), 0};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int error = stackSize > 0 ? pthread_attr_setstacksize(&attr, stackSize) : 0;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  start->number = g_nextNumber.fetch_add(1);
  pthread_t thread;
  if (error == 0) error = pthread_create(&thread, &attr, threadEntry, start);
  if (error != 0) delete start;
  pthread_attr_destroy(&attr);
  return error;
}
}  // namespace

void markMainThread() {
  g_mainThread.store(pthread_self());
  g_mainMarked.store(true);
  t_number = 1;
}

bool isMainThread() { return g_mainMarked.load() && pthread_equal(g_mainThread.load(), pthread_self()); }

int startThread(std::function<void()> body, std::size_t stackSize) { return launch(std::move(body), stackSize); }

void startDetached(std::function<void()> body) { launch(std::move(body), 0); }

void exitThread() {
  t_RuntimeReleaseAll();
  pthread_exit(nullptr);
}

int64_t currentThreadNumber() { return t_number; }

void setThreadName(const std::string& name) {
  // On Linux the main thread's name is the process's name in ps, top and pgrep: it stays "kolvane".
  if (isMainThread()) return;
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

void sleepFor(int64_t seconds, int64_t nanoseconds) {
  t_RuntimeUnlocked unlocked;
  timespec want{static_cast<time_t>(seconds), static_cast<long>(nanoseconds)};
  timespec rest{};
  while (nanosleep(&want, &rest) != 0 && errno == EINTR) want = rest;
}
}  // namespace platform
