// Shared test helpers: reading what the runtime wrote, serving the main thread, program threads.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace test {
// Collects every line written through the diagnostic writer while alive.
class OutputCapture {
 public:
  OutputCapture();
  ~OutputCapture();
  std::vector<std::string> lines() const;  // whole lines, without '\n'
  std::string text() const;                // everything, as written
  bool contains(const std::string& line) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

// Serves the main thread's queue and events until pred holds or timeoutMs passes; returns pred().
bool pumpUntil(const std::function<bool()>& pred, int timeoutMs = 5000);
void pump(int ms);
// Runs body on a new runtime thread (as a program thread) and serves the main thread until it
// has ended; returns false when it did not end in time.
bool runOnProgramThread(const std::function<void()>& body, int timeoutMs = 10000);
// The main thread in platform::processEventsUntil while another thread has count items run on
// it, waiting for each, then ends and wakes the loop; returns how many ran.
int serveAThreadToItsEnd(int count);
}  // namespace test
