// The program thread, background processes and the main-thread convention.
#include "app/launch.h"

#include "platform/main_queue.h"
#include "platform/threads.h"

std::atomic<bool> t_ProgramStarting{false};

void startprocess(std::function<void()> body, int64_t stackSize) {
  platform::startThread(std::move(body), static_cast<std::size_t>(stackSize));
}
void startbackgroundprocess(std::function<void()> body) { platform::startDetached(std::move(body)); }
void t_OnMainThread(std::function<void()> work, bool wait) { platform::runOnMain(std::move(work), wait); }
