// The one writer of standard output.
//
// Callers never wait for the reader of standard output: their text goes, in call order, into a
// bounded buffer that one writer thread hands to the descriptor. A reader that stops reading
// (a pipe nobody empties) stalls only that thread; what no longer fits into the buffer is dropped
// whole and counted, and one line in the place of the lost ones says how many there were, as
// soon as the buffer has room again. A failed write (the reader has gone) drops its text.
#include "tools/log.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {
// Far more than a burst of diagnostics, small enough that a stalled reader costs little memory.
std::size_t g_limit = std::size_t{1} << 20;

struct Output {
  std::mutex mutex;
  std::condition_variable wake;     // the writer: there is something to write
  std::condition_variable drained;  // waiters: everything handed over so far is written
  std::string pending;              // text not yet taken by the writer
  uint64_t dropped = 0;             // writes lost since the last notice
  bool writing = false;             // the writer holds a piece outside the lock
  bool started = false;             // the writer thread runs (or could not be started)
  bool direct = false;              // no writer thread: write in the caller
  std::function<void(std::string_view)> sink;
};

// Never destroyed: the writer thread may still use it while the process exits.
Output& output() {
  static Output* o = new Output;
  return *o;
}

void writeAll(const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the reader has gone or the descriptor is unusable: drop the rest
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

std::string droppedNotice(uint64_t count) {
  return "t_WriteLine: " + std::to_string(count) + " lines dropped, standard output was not read.\n";
}

void* writerLoop(void*) {
  Output& o = output();
  std::unique_lock<std::mutex> lock(o.mutex);
  for (;;) {
    o.wake.wait(lock, [&] { return !o.pending.empty() || o.dropped > 0; });
    if (o.pending.empty()) {
      // Everything before the loss is out: say so now.
      o.pending = droppedNotice(o.dropped);
      o.dropped = 0;
    }
    std::string piece;
    piece.swap(o.pending);
    o.writing = true;
    lock.unlock();
    writeAll(piece);
    lock.lock();
    o.writing = false;
    if (o.pending.empty() && o.dropped == 0) o.drained.notify_all();
  }
  return nullptr;
}

void forkPrepare() { output().mutex.lock(); }
void forkParent() { output().mutex.unlock(); }
// The child has no writer thread: it starts its own at its first write.
void forkChild() {
  Output& o = output();
  o.started = false;
  o.direct = false;
  o.writing = false;
  o.mutex.unlock();
}

// With the lock held. The writer blocks every signal, so that a broken pipe only fails its write
// and asynchronous signals go to the runtime's own threads; its stack is small.
void startWriter(Output& o) {
  if (o.started) return;
  o.started = true;
  static std::once_flag atFork;
  std::call_once(atFork, [] {
    pthread_atfork(forkPrepare, forkParent, forkChild);
    // A normal exit lets a reader that keeps up see the last lines; a stalled one cannot hold it.
    std::atexit([] { t_FlushOutput(500); });
  });
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  o.direct = pthread_create(&thread, &attr, writerLoop, nullptr) != 0;
  pthread_attr_destroy(&attr);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (!o.direct) pthread_setname_np(thread, "t_WriteLine");
}

void put(std::string_view text) {
  Output& o = output();
  std::lock_guard<std::mutex> lock(o.mutex);
  if (o.sink) o.sink(text);
  startWriter(o);
  if (o.direct) {
    writeAll(std::string(text));
    return;
  }
  const std::size_t notice = o.dropped > 0 ? droppedNotice(o.dropped).size() : 0;
  if (o.pending.size() + notice + text.size() > g_limit) {
    ++o.dropped;
    return;
  }
  if (notice > 0) {
    o.pending += droppedNotice(o.dropped);
    o.dropped = 0;
  }
  o.pending.append(text);
  o.wake.notify_one();
}
}  // namespace

void t_WriteLine(std::string_view line) {
  std::string whole;
  whole.reserve(line.size() + 1);
  whole.append(line);
  whole.push_back('\n');
  put(whole);
}

void t_WriteText(std::string_view text) { put(text); }

void t_SetOutputSink(std::function<void(std::string_view)> sink) {
  Output& o = output();
  std::lock_guard<std::mutex> lock(o.mutex);
  o.sink = std::move(sink);
}

bool t_FlushOutput(int64_t milliseconds) {
  Output& o = output();
  std::unique_lock<std::mutex> lock(o.mutex);
  return o.drained.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
    return o.direct || !o.started || (o.pending.empty() && !o.writing && o.dropped == 0);
  });
}

void t_SetOutputLimit(std::size_t bytes) {
  Output& o = output();
  std::lock_guard<std::mutex> lock(o.mutex);
  g_limit = bytes;
}
