// The headless application: no window system. The thread that boots it is the main thread; its
// loop serves the main queue and draws the views that need it.
#include <poll.h>

#include <chrono>

#include "platform/application.h"
#include "platform/entry_points.h"
#include "platform/headless/native.h"
#include "platform/main_queue.h"
#include "platform/process.h"
#include "platform/threads.h"

namespace platform {
namespace {
bool g_booted = false;

// Waits at most ms milliseconds (-1: without end) for queued work, then serves it.
void serve(int ms) {
  pollfd wake{mainQueueWakeFd(), POLLIN, 0};
  if (ms != 0) poll(&wake, 1, ms);
  drainMainQueue();
  headless::drawViews();
}
}  // namespace

void bootApplication(int&, char**) {
  if (g_booted) return;
  g_booted = true;
  markMainThread();
  headless::buildInterface();
}

int runApplication(int argc, char** argv) {
  prepareProcessEdges();
  bootApplication(argc, argv);
  finishLaunching();
  applicationDidBecomeActive();
  // Nothing ends the loop: the process ends when the program calls for it.
  for (;;) serve(-1);
}

void finishLaunching() {
  applicationWillFinishLaunching();
  applicationDidFinishLaunching();
}

void processEvents(int ms) {
  if (!g_booted) return;
  serve(0);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    serve(static_cast<int>(left));
  }
}

void processEventsUntil(const std::function<bool()>& done) {
  if (!g_booted) return;
  serve(0);
  while (!done()) serve(-1);
}
}  // namespace platform
