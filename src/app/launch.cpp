// The program thread, background processes and the main-thread convention.
#include "app/launch.h"

#include "platform/main_queue.h"
#include "platform/threads.h"

std::atomic<bool> t_ProgramStarting{false};

namespace {
// Handed to the next program thread; t_ProgramStarting orders every access to them.
std::function<void()> t_ProgramBody = [] {};
int64_t t_ProgramStackSize = 0;

void startprogramthread() {
  std::function<void()> body = t_ProgramBody;
  // The flag guards only the hand-over, not the life of the program.
  t_ProgramStarting.store(false);
  body();
}
}  // namespace

void startprocess(std::function<void()> body, int64_t stackSize) {
  // Test and set in one step, so that two starters never share one hand-over.
  bool expected = false;
  while (!t_ProgramStarting.compare_exchange_strong(expected, true)) {
    expected = false;
    platform::sleepFor(0, 1000000);
  }
  t_ProgramStackSize = stackSize;
  t_ProgramBody = std::move(body);
  platform::sleepFor(0, 10000000);
  t_OnMainThread([] { platform::startThread(startprogramthread, static_cast<std::size_t>(t_ProgramStackSize)); },
                 true);
}

void startbackgroundprocess(std::function<void()> body) { platform::startDetached(std::move(body)); }

void t_OnMainThread(std::function<void()> work, bool wait) {
  if (platform::isMainThread()) {
    work();
    return;
  }
  platform::runOnMain(std::move(work), wait);
}
