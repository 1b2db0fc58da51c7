/*
 * Captures the program's output and keeps the main thread's events running while a test waits.
 * OutputCapture gathers text under its mutex, since output may come from other threads; the pump
 * functions process events in short turns, and the two thread helpers rely on such processing to
 * see their threads finish.
 */
#include "support.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/application.h"
#include "platform/main_queue.h"
#include "platform/runtime_lock.h"
#include "platform/threads.h"
#include "tools/log.h"

namespace test {
OutputCapture::OutputCapture() {
  t_SetOutputSink([this](std::string_view s) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_.append(s);
  });
}
OutputCapture::~OutputCapture() { t_SetOutputSink({}); }

// A final newline adds no empty line, but an unfinished last line counts: "a\n\nb" gives "a", ""
// and "b".
std::vector<std::string> OutputCapture::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  std::string cur;
  for (char c : text_) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}
std::string OutputCapture::text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}
bool OutputCapture::contains(const std::string& line) const {
  // lines() takes the mutex itself; holding it here as well would lock it twice.
  for (const auto& l : lines())
    if (l == line) return true;
  return false;
}
void OutputCapture::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.clear();
}

bool pumpUntil(const std::function<bool()>& pred, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return pred();
    platform::processEvents(2);
  }
  return true;
}
void pump(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) platform::processEvents(2);
}

bool runOnProgramThread(const std::function<void()>& body, int timeoutMs) {
  // Shared with the thread, so the flag still exists if the wait times out and body finishes
  // later.
  auto done = std::make_shared<std::atomic<bool>>(false);
  platform::startThread(
      [body, done] {
        {
          // As the application's program thread is.
          t_RuntimeFavoured favoured;
          body();
        }
        done->store(true);
      },
      0x40000000);
  return pumpUntil([&] { return done->load(); }, timeoutMs);
}
int serveAThreadToItsEnd(int count) {
  std::atomic<int> served{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < count; ++i) platform::runOnMain([&] { served.fetch_add(1); }, true);
    done.store(true);
    platform::runOnMain([] {}, false);
  });
  platform::processEventsUntil([&] { return done.load(); });
  // The worker uses this function's locals by reference, so it must have ended before they go.
  worker.join();
  return served.load();
}
}  // namespace test
