// The one writer of standard output.
//
// Callers never wait for the reader of standard output: their text goes, in call order, into a
// bounded buffer that one writer thread hands to the descriptor. A reader that stops reading
// (a pipe nobody empties) stalls only that thread; what no longer fits into the buffer is dropped
// whole and counted, and one line in the place of the lost ones says how many there were, as
// soon as the buffer has room again. A failed write (the reader has gone) drops its text.
//
// Lines of one kind (equal but for their numbers, as one call's line per cell is) pass at most
// 100 times a second; the others are left out and counted, and one line in their place says how
// many there were and quotes the last, once that second is over (or at a flush):
//   t_WriteLine: 4107 more lines like „t_PrintSymbol: Window #0 illegal coordinates (x = 4207, y = 3).“ left out.
// The sink of the tests sees every line.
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
#include <unordered_map>

namespace {
// Far more than a burst of diagnostics, small enough that a stalled reader costs little memory.
std::size_t g_limit = std::size_t{1} << 20;

using Clock = std::chrono::steady_clock;
int64_t g_repeats = 100;  // lines of one kind per second; 0: no limit

// One kind of line within its current second.
struct Kind {
  Clock::time_point start;
  int64_t written = 0;
  uint64_t left = 0;  // left out since the last summary
  std::string last;   // the last line left out
};
constexpr std::size_t kMostKinds = 4096;  // beyond, a new kind passes uncounted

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
  std::unordered_map<std::string, Kind> kinds;
  Clock::time_point nextSummary = Clock::time_point::max();  // when a left-out count is due
  Clock::time_point nextSweep{};                             // when kinds past their second go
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

std::string summary(const Kind& k) {
  return "t_WriteLine: " + std::to_string(k.left) + " more lines like \u201E" + k.last + "\u201C left out.\n";
}

// The line with each run of digits as one '#'.
std::string kindOf(std::string_view line) {
  std::string key;
  key.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (!digit)
      key.push_back(line[i]);
    else if (i == 0 || line[i - 1] < '0' || line[i - 1] > '9')
      key.push_back('#');
  }
  return key;
}

void append(Output& o, std::string_view text);

// With the lock held: the counts of left-out lines whose second is over (all of them when
// everything is due) go out, and kinds whose second is over are forgotten.
void summarise(Output& o, bool everything) {
  const Clock::time_point now = Clock::now();
  o.nextSummary = Clock::time_point::max();
  for (auto it = o.kinds.begin(); it != o.kinds.end();) {
    Kind& k = it->second;
    const bool over = now - k.start >= std::chrono::seconds(1);
    if (k.left > 0 && (over || everything)) {
      append(o, summary(k));
      k.left = 0;
      k.last.clear();
    }
    if (over && k.left == 0) {
      it = o.kinds.erase(it);
      continue;
    }
    if (k.left > 0) o.nextSummary = std::min(o.nextSummary, k.start + std::chrono::seconds(1));
    ++it;
  }
}

// With the lock held: whether the line goes out, or is left out and counted.
bool admit(Output& o, std::string_view line) {
  if (g_repeats <= 0) return true;
  const Clock::time_point now = Clock::now();
  if (now >= o.nextSummary || now >= o.nextSweep) {
    summarise(o, false);
    o.nextSweep = now + std::chrono::seconds(1);
  }
  std::string key = kindOf(line);
  auto it = o.kinds.find(key);
  if (it == o.kinds.end()) {
    if (o.kinds.size() >= kMostKinds) return true;
    it = o.kinds.emplace(std::move(key), Kind{now, 0, 0, {}}).first;
  }
  Kind& k = it->second;
  if (now - k.start >= std::chrono::seconds(1)) {
    if (k.left > 0) append(o, summary(k));
    k = Kind{now, 0, 0, {}};
  }
  if (k.written < g_repeats) {
    ++k.written;
    return true;
  }
  if (k.left++ == 0) {
    o.nextSummary = std::min(o.nextSummary, k.start + std::chrono::seconds(1));
    o.wake.notify_one();  // the writer says so once the second is over
  }
  k.last.assign(line);
  return false;
}

void* writerLoop(void*) {
  Output& o = output();
  std::unique_lock<std::mutex> lock(o.mutex);
  for (;;) {
    // The deadline may come nearer while it waits: each wake-up looks again.
    while (o.pending.empty() && o.dropped == 0 && Clock::now() < o.nextSummary) {
      if (o.nextSummary == Clock::time_point::max())
        o.wake.wait(lock);
      else
        o.wake.wait_until(lock, o.nextSummary);
    }
    if (Clock::now() >= o.nextSummary) summarise(o, false);
    if (o.pending.empty() && o.dropped == 0) continue;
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

// With the lock held: text into the buffer, or counted when it does not fit.
void append(Output& o, std::string_view text) {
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

void put(std::string_view text, bool line) {
  Output& o = output();
  std::lock_guard<std::mutex> lock(o.mutex);
  if (o.sink) o.sink(text);
  if (line && !admit(o, text.substr(0, text.size() - 1))) return;
  append(o, text);
}
}  // namespace

void t_WriteLine(std::string_view line) {
  std::string whole;
  whole.reserve(line.size() + 1);
  whole.append(line);
  whole.push_back('\n');
  put(whole, true);
}

void t_WriteText(std::string_view text) { put(text, false); }

void t_SetOutputSink(std::function<void(std::string_view)> sink) {
  Output& o = output();
  std::lock_guard<std::mutex> lock(o.mutex);
  o.sink = std::move(sink);
}

bool t_FlushOutput(int64_t milliseconds) {
  Output& o = output();
  std::unique_lock<std::mutex> lock(o.mutex);
  summarise(o, true);
  return o.drained.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
    return o.direct || !o.started || (o.pending.empty() && !o.writing && o.dropped == 0);
  });
}

void t_SetOutputLimit(std::size_t bytes) {
  Output& o = output();
  std::lock_guard<std::mutex> lock(o.mutex);
  g_limit = bytes;
}

void t_SetRepeatLimit(int64_t linesPerSecond) {
  Output& o = output();
  std::lock_guard<std::mutex> lock(o.mutex);
  g_repeats = linesPerSecond;
}
